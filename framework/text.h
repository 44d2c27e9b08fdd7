// Text rules of the framework: equality and searching ignore case, positions
// and lengths count characters (UTF-8), numbers are plain decimal.
#pragma once

#include <cstdint>
#include <string>

namespace fw {

// Whole-text equality, ignoring case.
bool TextEquals(const std::string& a, const std::string& b);

// 0-based character position of the first `find` in `text`, ignoring case;
// -1 when absent.
int IndexOf(const std::string& text, const std::string& find);

// The first `count` characters; the empty text for a count of 0 or less.
std::string Left(const std::string& text, int count);

// The characters from 0-based position `start` on.
std::string Mid(const std::string& text, int start);

// Number of characters.
int Len(const std::string& text);

// Every occurrence of `find` (exact case) replaced by `with`.
std::string ReplaceAll(const std::string& text, const std::string& find, const std::string& with);

// Decimal text of a number, with a minus sign before a negative one.
std::string Str(std::int64_t value);

// The number at the start of the text (after leading blanks), 0 when there is
// none: "2.5 min" gives 2.5, "abc" gives 0.
double Val(const std::string& text);

}  // namespace fw
