// The command runner: runs one command line with /bin/sh.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>

namespace fw {

class Shell {
 public:
  enum ExecuteModes { Synchronous = 0, Asynchronous = 1 };

  Shell() = default;
  virtual ~Shell() = default;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  int ExecuteMode = Synchronous;
  // The longest a synchronous command may run, in milliseconds; 0 (the
  // default) lets every command run to its end. A command still running when
  // its time is up is ended with its whole process group at once (SIGKILL:
  // it gets no chance to tidy up), and TimedOut tells. What the command moved
  // into a group or session of its own is not reached. An asynchronous start
  // has no limit.
  int TimeOut = 0;

  // Runs the command line with /bin/sh -c in the program's working directory
  // and environment, standard input empty, standard output and error the
  // program's. A line that begins with "#" runs nothing and gives 0.
  // Synchronous: returns when the command has finished; meanwhile every window
  // keeps repainting but takes no clicks or keys, no timer tick is delivered,
  // and once the program has been busy for a moment (150 ms) every window
  // shows the busy cursor, so that short commands do not make the pointer
  // flicker. The commands that one handler runs one after another count as one
  // busy spell, which ends when the program is back in an event loop (its own,
  // or a modal box's) with no command running.
  // Asynchronous: returns as soon as the command has started.
  // The child gets every signal at its default, none blocked, and none of the
  // program's open files but standard output and error. Each command runs in
  // a process group of its own (the shell leads it, and whatever it starts is
  // in it), so that the whole command can be ended at once.
  void Execute(const std::string& command);

  // Exit status of the last command (128 + the signal when a signal ended it;
  // 127 when it could not be started). ErrorCode is the same number; for an
  // asynchronous start both are 0 when it started (the child is reaped when it
  // ends).
  int ExitCode() const { return exitCode_; }
  int ErrorCode() const { return errorCode_; }
  // The last command was still running when its TimeOut was up, and was
  // ended (its exit status is then 128 + 9, unless it ended by itself in that
  // very moment).
  bool TimedOut() const { return timedOut_; }

  // Settings for the commands of this runner only.
  void SetUmask(mode_t mask) { umask_ = mask; }
  void SetEnvironmentVariable(const std::string& name, const std::string& value) {
    environment_[name] = value;
  }
  // Runs the commands in this folder instead of the program's working
  // directory; a folder that cannot be entered makes the command fail (127).
  // An empty path: the program's working directory again.
  void SetWorkingDirectory(const std::string& path) {
    workingDirectory_ = path.empty() ? std::nullopt : std::optional<std::string>(path);
  }

 private:
  int exitCode_ = 0;
  int errorCode_ = 0;
  bool timedOut_ = false;
  std::optional<mode_t> umask_;
  std::map<std::string, std::string> environment_;
  std::optional<std::string> workingDirectory_;
};

// The text as one word of a command line, taken literally by /bin/sh: in
// single quotes, each single quote in it written as '\'' (the quoting of
// g_shell_quote). "Bob's" gives 'Bob'\''s'.
std::string ShellQuote(const std::string& text);

}  // namespace fw
