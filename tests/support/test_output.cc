#include "tests/support/test_output.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "framework/unique_fd.h"

namespace testing_support {

namespace {

using ::testing::TestEventListener;
using ::testing::TestInfo;
using ::testing::TestPartResult;
using ::testing::TestSuite;
using ::testing::UnitTest;

void Write(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Points file descriptors 1 and 2 elsewhere, after what the process itself
// has buffered for the old place went there.
void PointStandardOutput(int out, int err) {
  std::fflush(stdout);
  std::fflush(stderr);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(err, STDERR_FILENO);
}

// A copy of a descriptor that the commands the tests start do not inherit.
fw::UniqueFd KeepCopy(int fd) {
  return fw::UniqueFd(::fcntl(fd, F_DUPFD_CLOEXEC, 3));
}

std::string FullName(const TestInfo& test) {
  return std::string(test.test_suite_name()) + "." + test.name();
}

std::string LogName(const TestInfo& test) {
  std::string name = FullName(test);
  // Parameterized tests' names hold slashes.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return name + ".log";
}

// GoogleTest's result printer, printing to the terminal, with the output of
// each test in between going to that test's log.
class PerTestLogs : public TestEventListener {
 public:
  PerTestLogs(std::unique_ptr<TestEventListener> printer, std::filesystem::path folder,
              fw::UniqueFd out, fw::UniqueFd err)
      : printer_(std::move(printer)),
        folder_(std::move(folder)),
        out_(std::move(out)),
        err_(std::move(err)) {}
  ~PerTestLogs() override;

  // Where the sanitizers report.
  int TerminalErrors() const { return err_.Get(); }
  // Names the running test's log on the terminal, for an end of the process
  // that GoogleTest does not see: a sanitizer's finding, a fatal signal.
  void NoteLog() const {
    if (log_.Valid()) Write(err_.Get(), note_);
  }

  void OnTestProgramStart(const UnitTest& unit) override {
    OnTerminal([&] { printer_->OnTestProgramStart(unit); });
  }
  void OnTestIterationStart(const UnitTest& unit, int iteration) override {
    OnTerminal([&] { printer_->OnTestIterationStart(unit, iteration); });
  }
  void OnEnvironmentsSetUpStart(const UnitTest& unit) override {
    OnTerminal([&] { printer_->OnEnvironmentsSetUpStart(unit); });
  }
  void OnEnvironmentsSetUpEnd(const UnitTest& unit) override {
    OnTerminal([&] { printer_->OnEnvironmentsSetUpEnd(unit); });
  }
  void OnTestSuiteStart(const TestSuite& suite) override {
    OnTerminal([&] { printer_->OnTestSuiteStart(suite); });
  }
#ifndef GTEST_REMOVE_LEGACY_TEST_CASEAPI_
  // GoogleTest calls both names, and its printer prints at the old one.
  void OnTestCaseStart(const TestSuite& suite) override {
    OnTerminal([&] { printer_->OnTestCaseStart(suite); });
  }
#endif
  void OnTestStart(const TestInfo& test) override {
    OnTerminal([&] { printer_->OnTestStart(test); });
    OpenLog(test);
  }
  void OnTestDisabled(const TestInfo& test) override {
    OnTerminal([&] { printer_->OnTestDisabled(test); });
  }
  void OnTestPartResult(const TestPartResult& result) override {
    MarkInLog(result);
    OnTerminal([&] { printer_->OnTestPartResult(result); });
  }
  void OnTestEnd(const TestInfo& test) override {
    const bool logged = CloseLog();
    if (logged && test.result()->Failed()) std::fputs(note_.c_str(), stdout);
    printer_->OnTestEnd(test);
  }
  void OnTestSuiteEnd(const TestSuite& suite) override {
    OnTerminal([&] { printer_->OnTestSuiteEnd(suite); });
  }
#ifndef GTEST_REMOVE_LEGACY_TEST_CASEAPI_
  void OnTestCaseEnd(const TestSuite& suite) override {
    OnTerminal([&] { printer_->OnTestCaseEnd(suite); });
  }
#endif
  void OnEnvironmentsTearDownStart(const UnitTest& unit) override {
    OnTerminal([&] { printer_->OnEnvironmentsTearDownStart(unit); });
  }
  void OnEnvironmentsTearDownEnd(const UnitTest& unit) override {
    OnTerminal([&] { printer_->OnEnvironmentsTearDownEnd(unit); });
  }
  void OnTestIterationEnd(const UnitTest& unit, int iteration) override {
    OnTerminal([&] { printer_->OnTestIterationEnd(unit, iteration); });
  }
  void OnTestProgramEnd(const UnitTest& unit) override {
    OnTerminal([&] { printer_->OnTestProgramEnd(unit); });
  }

 private:
  // Runs `print` with descriptors 1 and 2 on the terminal. Between tests they
  // are there already: what the environment's and the suites' set-up print
  // stays in sight.
  template <typename Print>
  void OnTerminal(Print print) {
    if (!log_.Valid()) return print();
    PointStandardOutput(out_.Get(), err_.Get());
    print();
    PointStandardOutput(log_.Get(), log_.Get());
  }

  // The folder is made here, not at start: a build folder under /tmp is only
  // reachable once the environment has bound it into the private /tmp.
  void OpenLog(const TestInfo& test) {
    const std::string path = (folder_ / LogName(test)).string();
    std::error_code ignored;
    std::filesystem::create_directories(folder_, ignored);
    fw::UniqueFd log(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!log.Valid()) {
      Write(err_.Get(), "cannot write " + path + " (" + std::strerror(errno) +
                            "): the test's output stays here\n");
      return;
    }
    note_ = "What " + FullName(test) + "'s commands printed: " + path + "\n";
    log_ = std::move(log);
    PointStandardOutput(log_.Get(), log_.Get());
  }

  // Back to the terminal; whether the test had a log.
  bool CloseLog() {
    if (!log_.Valid()) return false;
    PointStandardOutput(out_.Get(), err_.Get());
    log_.Reset();
    return true;
  }

  // A failure's place among the commands' output, for reading the two
  // together.
  void MarkInLog(const TestPartResult& result) {
    if (!log_.Valid() || !result.failed()) return;
    std::fflush(stdout);
    std::fflush(stderr);
    const std::string place = result.file_name() ? std::string(result.file_name()) + ":" +
                                                       std::to_string(result.line_number())
                                                 : "(unknown place)";
    Write(log_.Get(), "---- the test reported a failure here, at " + place + "\n");
  }

  std::unique_ptr<TestEventListener> printer_;
  std::filesystem::path folder_;
  fw::UniqueFd out_, err_, log_;
  std::string note_;
};

// The listener asked for the note at an unforeseen end. GoogleTest deletes it
// at exit, before LeakSanitizer looks for leaks.
const PerTestLogs* active = nullptr;

PerTestLogs::~PerTestLogs() {
  active = nullptr;
}

// Every sanitizer runtime in the process reports to the terminal and, when a
// finding ends the process, names the running test's log; without a
// sanitizer nothing here exists. GCC loads ASan's and UBSan's runtimes as two
// libraries, each with a report file of its own, so each is told, and each
// gets a copy of the terminal of its own: UBSan's first report sets ASan's
// report file back to standard error, closing what ASan had. The first report
// of either ends the process (halt_on_error), so nothing is reported after it.
void ReportSanitizerFindingsOnTerminal() {
  std::set<void*> told;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        void* library =
            ::dlopen(info->dlpi_name[0] ? info->dlpi_name : nullptr, RTLD_LAZY | RTLD_NOLOAD);
        if (!library) return 0;
        void* setReportFd = ::dlsym(library, "__sanitizer_set_report_fd");
        void* setDeathCallback = ::dlsym(library, "__sanitizer_set_death_callback");
        ::dlclose(library);
        // The program's own handle finds the first library's functions.
        if (!setReportFd || !static_cast<std::set<void*>*>(data)->insert(setReportFd).second) {
          return 0;
        }
        // The runtime keeps the copy to the end.
        const int terminal = KeepCopy(active->TerminalErrors()).Release();
        reinterpret_cast<void (*)(void*)>(setReportFd)(
            reinterpret_cast<void*>(static_cast<std::intptr_t>(terminal)));
        if (setDeathCallback) {
          reinterpret_cast<void (*)(void (*)())>(setDeathCallback)([] {
            if (active) active->NoteLog();
          });
        }
        return 0;
      },
      &told);
}

// A crash (or abort()) names the running test's log too: what the process
// said last, an uncaught exception or GLib's reason for giving up, is there. A
// signal that a sanitizer handles already is left to it.
void NoteLogAtFatalSignals() {
  for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction note {};
    // Once: the signal raised again ends the process as it would have.
    note.sa_flags = SA_RESETHAND;
    sigemptyset(&note.sa_mask);
    note.sa_handler = [](int caught) {
      if (active) active->NoteLog();
      ::raise(caught);
    };
    ::sigaction(signal, &note, nullptr);
  }
}

}  // namespace

void LogEachTestsOutput(const std::string& program) {
  if (const char* where = std::getenv(kTestOutputVariable);
      where && std::string(where) == "terminal") {
    return;
  }
  fw::UniqueFd out = KeepCopy(STDOUT_FILENO), err = KeepCopy(STDERR_FILENO);
  ::testing::TestEventListeners& listeners = UnitTest::GetInstance()->listeners();
  std::unique_ptr<TestEventListener> printer(listeners.Release(listeners.default_result_printer()));
  if (!out.Valid() || !err.Valid() || !printer) {
    if (printer) listeners.Append(printer.release());
    return;
  }
  auto logs =
      std::make_unique<PerTestLogs>(std::move(printer),
                                    std::filesystem::path(KORVANE_BINARY_DIR) / "test-output" /
                                        std::filesystem::path(program).filename(),
                                    std::move(out), std::move(err));
  active = logs.get();
  ReportSanitizerFindingsOnTerminal();
  NoteLogAtFatalSignals();
  listeners.Append(logs.release());
}

}  // namespace testing_support
