/*
 * Lists every process by reading each /proc entry's stat line into pid, name, state, parent and
 * process group.
 */
#include "tests/support/processes.h"

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace testing_support {

std::vector<Process> Processes() {
  std::vector<Process> processes;
  std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), &closedir);
  if (!proc) return processes;
  while (dirent* entry = readdir(proc.get())) {
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid pgrp ...; the name may hold blanks and brackets.
    const std::string::size_type open = line.find('('), close = line.rfind(')');
    // Entries without a readable stat line, or without brackets in it, are skipped.
    if (open == std::string::npos || close == std::string::npos) continue;
    Process p;
    p.pid = static_cast<pid_t>(std::atol(line.c_str()));
    // rfind takes the last ')', so "42 (a) b) S 1 42" gives name "a) b", state S, parent 1, group
    // 42.
    p.name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    rest >> p.state >> p.parent >> p.group;
    processes.push_back(p);
  }
  return processes;
}

}  // namespace testing_support
