// The difference of two listings of a folder, for assertions that a folder
// holds the same names afterwards: a listing of /etc is some 190 names, and a
// failed comparison of two whole listings hides the one name that differs.
#pragma once

#include <string>

namespace testing_support {

// What `after` holds that `before` does not, and the other way round, as
// "added: NAME, NAME; removed: NAME" (either part left out when it has no
// names); "" when both hold the same names. Each listing is a name a line, as
// `ls -A` prints it; the order of the lines and blank lines do not count.
// EXPECT_EQ(ListingChange(before, after), "") prints only the difference.
std::string ListingChange(const std::string& before, const std::string& after);

}  // namespace testing_support
