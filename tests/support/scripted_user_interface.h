// A stand-in for every dialog of the program: it records each text shown, in
// order, and answers each dialog from a queue, so whole handlers run without a
// person.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/dialogs.h"

namespace testing_support {

class ScriptedUserInterface : public fw::UserInterface {
 public:
  // What was shown, in order, one entry each:
  //   "MsgBox: <text>", "MessageBox: <text>",
  //   "Dialog: <message> | <explanation>", "Folder: <title> in <initial folder>",
  //   "URL: <address>".
  std::vector<std::string> shown;

  // Answers for message dialogs and folder dialogs, taken from the front. A
  // dialog without an answer queued fails the test and answers None / nothing.
  std::deque<fw::DialogAnswer> dialogAnswers;
  std::deque<std::optional<std::string>> folderAnswers;

  // Called while each box or dialog is "open", after it was recorded: lets a
  // test act at that moment (for example, let a timer tick arrive).
  std::function<void(const std::string& entry)> whileOpen;

  void ShowBox(fw::BoxKind kind, const std::string& text) override;
  fw::DialogAnswer ShowMessageDialog(const fw::MessageDialogRequest& request) override;
  std::optional<std::string> SelectFolder(const fw::FolderRequest& request) override;
  void ShowURL(const std::string& url) override;

  // The last request of each kind.
  fw::MessageDialogRequest lastDialog;
  fw::FolderRequest lastFolder;

 private:
  void Record(const std::string& entry);
};

// Installs a fresh scripted interface for the current test and gives it; the
// real dialogs come back when the test ends (see ScriptedTest).
ScriptedUserInterface& InstallScriptedUserInterface();

}  // namespace testing_support
