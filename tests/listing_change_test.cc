// The difference of two folder listings that assertions print in place of two
// whole listings: it must name every name that came or went, and nothing when
// only the order differs, or a changed folder would pass unseen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/listing_change.h"
#include "tests/support/sim_pi.h"

namespace {

using testing_support::ListingChange;
using testing_support::SimPi;

TEST(ListingChangeTest, NamesWhatCameAndWentAndNothingElse) {
  struct Case {
    const char* name;
    std::string before, after, change;
  };
  for (const Case& c : std::vector<Case>{
           {.name = "the same", .before = "a\nb\n", .after = "a\nb\n", .change = ""},
           {.name = "another order", .before = "b\na\nc\n", .after = "c\na\nb\n", .change = ""},
           {.name = "both empty", .before = "", .after = "", .change = ""},
           {.name = "the last line unended", .before = "a\nb", .after = "a\nb\n", .change = ""},
           {.name = "one added", .before = "a\nc\n", .after = "a\nb\nc\n", .change = "added: b"},
           {.name = "one removed",
           .before = "a\nb\nc\n",
           .after = "a\nc\n",
           .change = "removed: b"},
           {.name = "added and removed",
           .before = "a\nold\n",
           .after = "new\na\n",
           .change = "added: new; removed: old"},
           {.name = "several, sorted",
           .before = "m\nz\ny\n",
           .after = "m\nb\na\n",
           .change = "added: a, b; removed: y, z"},
           {.name = "into an empty folder", .before = "", .after = "x\n", .change = "added: x"},
           {.name = "a folder emptied",
           .before = "x\n.y\n",
           .after = "",
           .change = "removed: .y, x"},
           {.name = "a name that is a prefix of another",
           .before = "gpsd\n",
           .after = "gpsd.1\n",
           .change = "added: gpsd.1; removed: gpsd"},
           {.name = "blanks belong to the name",
           .before = "a b\n",
           .after = "a b \n",
           .change = "added: a b ; removed: a b"},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ListingChange(c.before, c.after), c.change);
  }
}

// As the assertions use it: `ls -A` of a folder of the simulated Pi before and
// after a file came and a hidden one went.
TEST(ListingChangeTest, ComparesListingsOfAFolderOfThePi) {
  SimPi::Reset();
  const auto listing = [] { return SimPi::ShOutput("ls -A /etc"); };
  ASSERT_EQ(SimPi::Sh("touch /etc/.hidden"), 0);
  const std::string before = listing();
  EXPECT_EQ(ListingChange(before, listing()), "");
  ASSERT_EQ(SimPi::Sh("rm /etc/.hidden && touch /etc/switch.sh.1"), 0);
  EXPECT_EQ(ListingChange(before, listing()), "added: switch.sh.1; removed: .hidden");
}

}  // namespace
