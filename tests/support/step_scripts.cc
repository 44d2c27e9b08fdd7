/*
 * Installs hooks that sim/ctl runs before each "rm /tmp/1.sh", each looking for a marker in the
 * step script about to be removed.
 */
#include "tests/support/step_scripts.h"

#include <glibmm/shell.h>

namespace testing_support {

void ReplaceResultOfStep(const std::string& marker, const std::string& path,
                         const std::string& content) {
  std::string escaped;
  // Newlines become backslash-n so the content stays on one quoted line; printf '%b' turns them
  // back.
  for (const char c : content) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
  const std::string hook = "grep -qF -- " + Glib::shell_quote(marker) +
                           " /tmp/1.sh && printf '%b' " + Glib::shell_quote(escaped) + " > " +
                           path + "; :";
  SimPi::Ctl("before \"rm /tmp/1.sh\" " + Glib::shell_quote(hook));
}

void FailRunOfStep(const std::string& marker, int status) {
  const std::string fail = "fail " + Glib::shell_quote("rm /tmp/1.sh") + " ";
  // -x matches whole lines only; each removal sets the fault anew, to the status or to 0.
  const std::string hook = "if grep -qxF -- " + Glib::shell_quote(marker) + " /tmp/1.sh; then " +
                           SimPi::CtlLine(fail + std::to_string(status)) + "; else " +
                           SimPi::CtlLine(fail + "0") + "; fi";
  SimPi::Ctl("before \"rm /tmp/1.sh\" " + Glib::shell_quote(hook));
}

}  // namespace testing_support
