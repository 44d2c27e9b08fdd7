/*
 * Turns two newline-separated listings into sets of names and reports the names only one of them
 * holds, added part first.
 */
#include "tests/support/listing_change.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <sstream>
#include <vector>

namespace testing_support {

namespace {

std::set<std::string> Names(const std::string& listing) {
  std::set<std::string> names;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    // Blank lines are dropped; the set also drops duplicates and sorts, so line order does not
    // count.
    if (!line.empty()) names.insert(line);
  }
  return names;
}

// "LABEL: A, B" for the names of `from` that `other` lacks; "" when none.
std::string Part(const char* label, const std::set<std::string>& from,
                 const std::set<std::string>& other) {
  std::vector<std::string> only;
  // set_difference needs sorted ranges, which std::set gives, and the names come out sorted.
  std::set_difference(from.begin(), from.end(), other.begin(), other.end(),
                      std::back_inserter(only));
  if (only.empty()) return "";
  std::string part = std::string(label) + ": ";
  for (std::size_t i = 0; i < only.size(); ++i) part += (i ? ", " : "") + only[i];
  return part;
}

}  // namespace

std::string ListingChange(const std::string& before, const std::string& after) {
  const std::set<std::string> was = Names(before), is = Names(after);
  const std::string added = Part("added", is, was), removed = Part("removed", was, is);
  // With one part empty the other is the answer alone, "" when both are; before "a\nb" and after
  // "b\nc" give "added: c; removed: a".
  if (added.empty() || removed.empty()) return added + removed;
  return added + "; " + removed;
}

}  // namespace testing_support
