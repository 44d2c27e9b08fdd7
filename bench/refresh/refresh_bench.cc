// One status refresh of the main window, beside its floor: the same command
// lines, each run with /bin/sh -c from a plain posix_spawn + waitpid loop that
// writes the same step scripts. Runs inside the simulated Pi on an X server of
// its own (see run.sh); the two alternate, and the figures are medians.
//
// Processes are counted as the PIDs allocated in the simulator's PID
// namespace (/proc/sys/kernel/ns_last_pid), where nothing else starts any.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/globalproperties.h"
#include "core/settings.h"
#include "core/work_files.h"
#include "framework/application.h"
#include "framework/dialogs.h"
#include "windows/windowKorvaneUpdater.h"

extern char** environ;

namespace {

// A refresh in this scenario shows nothing; a box would spoil the figures.
class NoDialogs : public fw::UserInterface {
 public:
  void ShowBox(fw::BoxKind, const std::string& text) override { Fail(text); }
  fw::DialogAnswer ShowMessageDialog(const fw::MessageDialogRequest& r) override {
    Fail(r.Message);
    return fw::DialogAnswer::None;
  }
  std::optional<std::string> SelectFolder(const fw::FolderRequest& r) override {
    Fail(r.Title);
    return std::nullopt;
  }
  void ShowURL(const std::string& url) override { Fail(url); }

 private:
  [[noreturn]] static void Fail(const std::string& text) {
    std::cerr << "refresh_bench: the refresh showed \"" << text << "\"\n";
    std::exit(1);
  }
};

long LastPid() {
  std::ifstream in("/proc/sys/kernel/ns_last_pid");
  long pid = 0;
  in >> pid;
  return pid;
}

std::string CommandLog() {
  std::ifstream in("/run/sim/commands.log");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void ClearCommandLog() {
  std::ofstream("/run/sim/commands.log", std::ios::trunc);
}

// --- the floor --------------------------------------------------------------

void Run(const std::string& command) {
  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
    std::perror("posix_spawn");
    std::exit(1);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
}

void WriteScript(const std::vector<std::string>& lines) {
  const int fd = ::open("/tmp/1.sh", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0700);
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    std::perror("/tmp/1.sh");
    std::exit(1);
  }
  ::close(fd);
}

std::string ReadFirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

void RunStep(const std::vector<std::string>& lines, const std::string& runCommand) {
  WriteScript(lines);
  Run("chmod +x /tmp/1.sh");
  Run(runCommand);
  Run("rm /tmp/1.sh");
}

// The command lines of one refresh, in its order.
void FloorRefresh() {
  RunStep({"#!/bin/bash", "rm /tmp/x.txt",
           "if systemctl status gpsd|grep -q \"active (running)\";then echo \"ENABLED\">/tmp/x.txt;"
           "elif systemctl status gpsd|grep -q \"inactive (dead)\";then echo "
           "INSTALLED>/tmp/x.txt;else echo NOTINSTALLED>/tmp/x.txt;fi "},
          "/tmp/1.sh");
  ReadFirstLine("/tmp/x.txt");
  RunStep(
      {"#!/bin/bash",
       "[ -f /etc/switch.sh ] && echo \"ENABLED\" >/tmp/x.txt || echo \"DISABLED\" >/tmp/x.txt "},
      "/tmp/1.sh");
  ReadFirstLine("/tmp/x.txt");
  RunStep({std::string("ping ") + settings::kPingHost +
           " -c1 > /dev/null && echo 'ALIVE' || echo 'DEAD' "},
          "/tmp/1.sh > /tmp/x.txt");
  ReadFirstLine("/tmp/x.txt");
  RunStep({"#!/bin/bash", "rm /tmp/x.txt",
           "if systemctl status hostapd|grep -q \"active (running)\"; then echo "
           "\"ENABLED\">/tmp/x.txt;else echo \"DISABLED\" >/tmp/x.txt;fi ",
           "if systemctl status dnsmasq|grep -q \"active (running)\"; then echo "
           "\"ENABLED\">/tmp/x1.txt;else echo \"DISABLED\" >/tmp/x1.txt;fi "},
          "/tmp/1.sh");
  ReadFirstLine("/tmp/x.txt");
  ReadFirstLine("/tmp/x1.txt");
  Run("rm /tmp/x.txt");
  Run("rm /tmp/x1.txt");
}

// --- measuring --------------------------------------------------------------

struct Sample {
  double ms;
  long processes;
  double cpuMs;  // of this process alone, its children not counted
};

double OwnCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

template <class F>
Sample Measure(F refresh) {
  const long pidBefore = LastPid();
  const double cpuBefore = OwnCpuMs();
  const auto start = std::chrono::steady_clock::now();
  refresh();
  const auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double, std::milli>(end - start).count(), LastPid() - pidBefore,
          OwnCpuMs() - cpuBefore};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  // As the program starts: its private /tmp first.
  if (const auto why = globalproperties::workfiles::UsePrivateTmp()) {
    std::cerr << "refresh_bench: " << *why << "\n";
    return 1;
  }
  if (!fw::InitGui()) {
    std::cerr << "refresh_bench: no display\n";
    return 1;
  }
  ::umask(022);
  fw::SetUserInterface(std::make_unique<NoDialogs>());

  // The window's opening refreshes once: the warm-up of the program. Its
  // timer is stopped so that no tick falls into a measurement.
  auto window = windowKorvaneUpdater::Instance();
  window->Timer1()->SetProperties({fw::Timer::Off, 10000});
  FloorRefresh();

  // Both must ask the simulated Pi the same questions.
  ClearCommandLog();
  globalproperties::check_status();
  const std::string programCalls = CommandLog();
  ClearCommandLog();
  FloorRefresh();
  const std::string floorCalls = CommandLog();
  if (programCalls != floorCalls) {
    std::cerr << "refresh_bench: the floor does not run what the refresh runs\nrefresh:\n"
              << programCalls << "floor:\n"
              << floorCalls;
    return 1;
  }

  std::vector<double> programMs, floorMs, programCpu, floorCpu;
  std::vector<long> programProcesses, floorProcesses;
  for (int i = 0; i < runs; ++i) {
    const Sample p = Measure([] { globalproperties::check_status(); });
    const Sample f = Measure(FloorRefresh);
    programMs.push_back(p.ms);
    floorMs.push_back(f.ms);
    programProcesses.push_back(p.processes);
    programCpu.push_back(p.cpuMs);
    floorCpu.push_back(f.cpuMs);
    floorProcesses.push_back(f.processes);
  }
  const auto minmax = [](const std::vector<long>& v) {
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return *lo == *hi ? std::to_string(*lo) : std::to_string(*lo) + "-" + std::to_string(*hi);
  };
  const double program = Median(programMs), floor = Median(floorMs);
  std::printf("status refresh, %d runs each, medians (stub calls per refresh: %zu)\n", runs,
              static_cast<std::size_t>(std::count(programCalls.begin(), programCalls.end(), '\n')));
  std::printf("  program: %7.2f ms  processes %s  own CPU %.2f ms\n", program,
              minmax(programProcesses).c_str(), Median(programCpu));
  std::printf("  floor:   %7.2f ms  processes %s  own CPU %.2f ms\n", floor,
              minmax(floorProcesses).c_str(), Median(floorCpu));
  std::printf("  ratio:   %7.3f (target 1.05 or less)\n", program / floor);
  window->Close();
  return 0;
}
