/*
 * Reads the local clock through GLib, or a clock a test installed, and formats a DateTime from a
 * date part and a time part chosen by style numbers. Now asks the test clock first. ToString
 * rebuilds a GDateTime from the fields and formats only the parts that have a format.
 */
#include "framework/date_time.h"

#include <glib.h>

#include <memory>

#include "framework/internal.h"

namespace fw {

namespace {

// The function-local static is made on first use, so a test clock can be installed from any point;
// it stays empty until SetClockForTesting fills it.
std::function<DateTime()>& TestClock() {
  static std::function<DateTime()> clock;
  return clock;
}

struct GDateTimeDeleter {
  void operator()(GDateTime* p) const { g_date_time_unref(p); }
};
using GDateTimePtr = std::unique_ptr<GDateTime, GDateTimeDeleter>;

std::string Format(GDateTime* when, const char* format) {
  const internal::GCharPtr text(g_date_time_format(when, format));
  return text ? std::string(text.get()) : std::string();
}

const char* DateFormat(int style) {
  switch (style) {
    case 1:
      return "%x";
    case 2:
      return "%e %b %Y";
    case 3:
      return "%A, %e %B %Y";
    default:
      return nullptr;
  }
}

const char* TimeFormat(int style) {
  switch (style) {
    case 1:
      return "%R";
    case 2:
    case 3:
      return "%X";
    default:
      return nullptr;
  }
}

}  // namespace

DateTime DateTime::Now() {
  if (TestClock()) return TestClock()();
  const GDateTimePtr now(g_date_time_new_now_local());
  DateTime result;
  // If GLib gives no current time, Now returns a DateTime whose fields are all zero.
  if (!now) return result;
  result.Year = g_date_time_get_year(now.get());
  result.Month = g_date_time_get_month(now.get());
  result.Day = g_date_time_get_day_of_month(now.get());
  result.Hour = g_date_time_get_hour(now.get());
  result.Minute = g_date_time_get_minute(now.get());
  result.Second = g_date_time_get_second(now.get());
  return result;
}

std::string DateTime::ToString(int dateStyle, int timeStyle) const {
  // Fields that GLib refuses, such as a default DateTime with Month 0, give no GDateTime, and the
  // text is then empty.
  const GDateTimePtr when(g_date_time_new_local(Year, Month, Day, Hour, Minute, Second));
  if (!when) return "";
  std::string text;
  if (const char* format = DateFormat(dateStyle)) text = Format(when.get(), format);
  if (const char* format = TimeFormat(timeStyle)) {
    if (!text.empty()) text += ' ';
    text += Format(when.get(), format);
  }
  // "%e" pads a one-digit day with a blank.
  return text.size() && text[0] == ' ' ? text.substr(1) : text;
}

void DateTime::SetClockForTesting(std::function<DateTime()> clock) {
  TestClock() = std::move(clock);
}

}  // namespace fw
