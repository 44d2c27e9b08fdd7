/*
 * Gives the framework's text helpers their rules. Input is first repaired into valid UTF-8 by
 * Characters, so positions and lengths count characters rather than bytes, and case-insensitive
 * comparison uses Unicode case folding. IndexOf takes a byte-wise path when both texts are plain
 * ASCII, where byte and character positions coincide. ReplaceAll works on raw bytes with exact
 * case. Val scans a leading decimal number itself and hands exactly that span to the C-locale
 * conversion.
 */
#include "framework/text.h"

#include <glib.h>
#include <glibmm/ustring.h>

#include <memory>

#include "framework/internal.h"

namespace fw {

namespace {

// The text as valid UTF-8: invalid bytes become U+FFFD, so that counting and
// case folding never read past a broken sequence.
Glib::ustring Characters(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    return Glib::ustring(text);
  }
  const internal::GCharPtr valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
  return Glib::ustring(valid.get());
}

Glib::ustring Folded(const Glib::ustring& text) {
  return text.casefold();
}

bool Ascii(const std::string& text) {
  for (const char c : text) {
    // Any byte of 0x80 or more belongs to a multi-byte or invalid sequence, so one such byte sends
    // IndexOf to the character path.
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

bool TextEquals(const std::string& a, const std::string& b) {
  if (a == b) return true;
  // Folding both sides makes "STRASSE" equal "straße", which the byte comparison above misses.
  return Folded(Characters(a)) == Folded(Characters(b));
}

int IndexOf(const std::string& text, const std::string& find) {
  if (Ascii(text) && Ascii(find)) {
    if (find.empty()) return 0;
    // The bound keeps each comparison of find.size() bytes inside text: for "abc" and "BC", starts
    // 0 and 1 are tried, and 1 matches.
    for (std::string::size_type at = 0; at + find.size() <= text.size(); ++at) {
      if (g_ascii_strncasecmp(text.c_str() + at, find.c_str(), find.size()) == 0) {
        return static_cast<int>(at);
      }
    }
    return -1;
  }
  const Glib::ustring chars = Characters(text);
  const Glib::ustring wanted = Folded(Characters(find));
  // As on the ASCII path, an empty find matches at 0, even in an empty text.
  if (wanted.empty()) return 0;
  // Folding may change lengths (ß folds to "ss"), so the match is sought one
  // start character at a time, growing the candidate until it is long enough.
  const Glib::ustring::size_type count = chars.size();
  for (Glib::ustring::size_type start = 0; start < count; ++start) {
    Glib::ustring folded;
    for (Glib::ustring::size_type end = start + 1; end <= count; ++end) {
      folded = Folded(chars.substr(start, end - start));
      if (folded.bytes() >= wanted.bytes()) break;
    }
    // For "Straße" and "SS" (folded "ss", 2 bytes), start 0 grows to "st" and fails, while start 4
    // folds "ß" to "ss" and returns 4.
    if (folded.compare(0, wanted.size(), wanted) == 0 && folded.size() >= wanted.size()) {
      return static_cast<int>(start);
    }
  }
  return -1;
}

std::string Left(const std::string& text, int count) {
  if (count <= 0) return "";
  return Characters(text).substr(0, static_cast<Glib::ustring::size_type>(count));
}

std::string Mid(const std::string& text, int start) {
  const Glib::ustring chars = Characters(text);
  if (start <= 0) return chars;
  // A start at or past the end gives the empty text, so substr only ever gets a start inside the
  // text.
  if (static_cast<Glib::ustring::size_type>(start) >= chars.size()) return "";
  return chars.substr(static_cast<Glib::ustring::size_type>(start));
}

int Len(const std::string& text) {
  return static_cast<int>(Characters(text).size());
}

std::string ReplaceAll(const std::string& text, const std::string& find, const std::string& with) {
  if (find.empty()) return text;
  std::string result;
  std::string::size_type from = 0;
  for (;;) {
    const std::string::size_type at = text.find(find, from);
    if (at == std::string::npos) break;
    result.append(text, from, at - from);
    result += with;
    // Scanning resumes after the match, so inserted text is never rescanned and matches never
    // overlap: "aaa" with "aa" replaced by "b" gives "ba".
    from = at + find.size();
  }
  result.append(text, from, std::string::npos);
  return result;
}

std::string Str(std::int64_t value) {
  return std::to_string(value);
}

double Val(const std::string& text) {
  std::string::size_type i = 0;
  const std::string::size_type n = text.size();
  auto digit = [&](std::string::size_type at) { return at < n && g_ascii_isdigit(text[at]); };
  while (i < n && g_ascii_isspace(text[i])) ++i;
  const std::string::size_type begin = i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false;
  while (digit(i)) ++i, digits = true;
  if (i < n && text[i] == '.') {
    ++i;
    while (digit(i)) ++i, digits = true;
  }
  // Text with no digit before any exponent, such as "." or "-", gives 0.
  if (!digits) return 0;
  // An exponent counts only when digits follow it ("2e" reads as 2).
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::string::size_type e = i + 1;
    if (e < n && (text[e] == '+' || text[e] == '-')) ++e;
    // A sign with no digits after the e, as in "2e-", also leaves i at the e.
    if (digit(e)) {
      while (digit(e)) ++e;
      i = e;
    }
  }
  // The C locale's reading of exactly the characters matched above.
  const std::string number = text.substr(begin, i - begin);
  // For " -.5e3x" this converts "-.5e3", giving -500; begin was set after the leading blanks.
  return g_ascii_strtod(number.c_str(), nullptr);
}

}  // namespace fw
