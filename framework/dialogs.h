// Message boxes, dialogs and the web browser. Every one of them passes through
// one seam, the UserInterface, which tests replace with a scripted one.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/files.h"

namespace fw {

enum class BoxKind { MsgBox, MessageBox };

struct MessageDialogRequest {
  int IconType = 0;
  std::string Message;
  std::string Explanation;
  std::string ActionCaption;
  bool CancelVisible = false;
  std::string CancelCaption;
  bool AlternateVisible = false;
  std::string AlternateCaption;
};

// Which button closed a message dialog; None when it was closed otherwise.
enum class DialogAnswer { Action, Cancel, Alternate, None };

struct FolderRequest {
  std::string Title;
  std::string PromptText;
  std::string ActionButtonCaption;
  std::string InitialFolder;
};

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  // Shows one text in a modal box with an OK button; returns when dismissed.
  virtual void ShowBox(BoxKind kind, const std::string& text) = 0;
  virtual DialogAnswer ShowMessageDialog(const MessageDialogRequest& request) = 0;
  // The chosen folder's path, or nothing when the dialog was cancelled.
  virtual std::optional<std::string> SelectFolder(const FolderRequest& request) = 0;
  virtual void ShowURL(const std::string& url) = 0;
};

// The seam in use: real GTK dialogs unless a test installed its own.
UserInterface& CurrentUserInterface();
// Installs a replacement; nullptr restores the real dialogs.
void SetUserInterface(std::unique_ptr<UserInterface> ui);

// Modal box with one OK button, for ordinary texts.
void MsgBox(const std::string& text);
// Modal box with one OK button, for error texts.
void MessageBox(const std::string& text);
// Hands a web address to the desktop's browser.
void ShowURL(const std::string& url);

class MessageDialogButton {
 public:
  std::string Caption;
  bool Visible = true;
};

class MessageDialog {
 public:
  int IconType = 0;
  std::string Message;
  std::string Explanation;
  MessageDialogButton ActionButton{"OK", true};
  MessageDialogButton CancelButton{"Cancel", false};
  MessageDialogButton AlternateActionButton{"", false};

  // Waits for the user; gives the button pressed, or nullptr when the dialog
  // was closed without one.
  MessageDialogButton* ShowModal();
};

class SelectFolderDialog {
 public:
  std::string Title;
  std::string PromptText;
  std::string ActionButtonCaption;
  std::optional<FolderItem> InitialFolder;

  // The chosen folder, or nothing when the user cancelled.
  std::optional<FolderItem> ShowModal();
};

}  // namespace fw
