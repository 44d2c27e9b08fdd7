// The local date and time.
#pragma once

#include <functional>
#include <string>

namespace fw {

class DateTime {
 public:
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;

  // The current local date and time (or the clock a test installed).
  static DateTime Now();

  // The locale's short (1), medium (2) or long (3) date and time; style 0
  // leaves that part out.
  std::string ToString(int dateStyle, int timeStyle) const;

  // Replaces the clock for tests; an empty function restores the real one.
  static void SetClockForTesting(std::function<DateTime()> clock);
};

}  // namespace fw
