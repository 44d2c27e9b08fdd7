// Where a test binary's output goes. The program's scripts, the simulated
// Pi's stubs and the real tools they call print to the test process's
// standard output and error, hundreds of lines per binary; GoogleTest's
// report between them is hard to find. So each test's share goes to a log of
// its own, and the terminal keeps GoogleTest's report, the sanitizers' reports
// and, for a failed test, the name of its log.
#pragma once

#include <string>

namespace testing_support {

// Set to "terminal", everything stays on the terminal, as it is written.
inline constexpr const char* kTestOutputVariable = "KORVANE_TEST_OUTPUT";

// Unless KORVANE_TEST_OUTPUT is "terminal": from each test's start to its end,
// file descriptors 1 and 2, and so every command the test starts, write to
// test-output/BINARY/SUITE.TEST.log in the build folder, BINARY the file name
// of `program` (the test binary's argv[0]). Replaces GoogleTest's result
// printer by one that prints the same to the terminal; call after
// InitGoogleTest.
void LogEachTestsOutput(const std::string& program);

}  // namespace testing_support
