// The processes the test can see (those of the simulated Pi it runs in).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

struct Process {
  pid_t pid = 0;
  std::string name;  // the command's name, as ps shows it
  char state = 0;    // 'Z' for one that has ended but was not reaped
  pid_t parent = 0;
  pid_t group = 0;
};

// Every process now, read from /proc.
std::vector<Process> Processes();

}  // namespace testing_support
