/*
 * Implements the scripted dialogs: every override records a one-line entry through Record, which
 * also runs whileOpen, and the two dialogs that return a value pop their answer from the front of
 * their queue. InstallScriptedUserInterface hands the object to the framework and keeps a
 * reference for the test.
 */
#include "tests/support/scripted_user_interface.h"

#include <gtest/gtest.h>

#include <memory>

namespace testing_support {

void ScriptedUserInterface::Record(const std::string& entry) {
  shown.push_back(entry);
  // whileOpen runs after the push, so it already finds this entry in shown.
  if (whileOpen) whileOpen(entry);
}

void ScriptedUserInterface::ShowBox(fw::BoxKind kind, const std::string& text) {
  Record((kind == fw::BoxKind::MsgBox ? "MsgBox: " : "MessageBox: ") + text);
}

fw::DialogAnswer ScriptedUserInterface::ShowMessageDialog(const fw::MessageDialogRequest& request) {
  lastDialog = request;
  Record("Dialog: " + request.Message + " | " + request.Explanation);
  // An empty queue fails the test without stopping it: the handler goes on with None.
  if (dialogAnswers.empty()) {
    ADD_FAILURE() << "a message dialog was shown with no answer queued: " << request.Message;
    return fw::DialogAnswer::None;
  }
  fw::DialogAnswer answer = dialogAnswers.front();
  dialogAnswers.pop_front();
  return answer;
}

std::optional<std::string> ScriptedUserInterface::SelectFolder(const fw::FolderRequest& request) {
  lastFolder = request;
  Record("Folder: " + request.Title + " in " + request.InitialFolder);
  if (folderAnswers.empty()) {
    ADD_FAILURE() << "a folder dialog was shown with no answer queued: " << request.Title;
    return std::nullopt;
  }
  std::optional<std::string> answer = folderAnswers.front();
  folderAnswers.pop_front();
  return answer;
}

void ScriptedUserInterface::ShowURL(const std::string& url) {
  Record("URL: " + url);
}

ScriptedUserInterface& InstallScriptedUserInterface() {
  auto ui = std::make_unique<ScriptedUserInterface>();
  // Taken before ownership moves into the framework.
  ScriptedUserInterface& ref = *ui;
  fw::SetUserInterface(std::move(ui));
  return ref;
}

}  // namespace testing_support
