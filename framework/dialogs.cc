/*
 * Provides the GTK versions of the dialog seam, and the free functions and dialog classes that go
 * through it. Each call reaches CurrentUserInterface, which gives a test's installed UserInterface
 * when one is set and otherwise one shared GtkUserInterface. MessageDialog and SelectFolderDialog
 * copy their fields into a request and map the answer back to one of their own buttons or to a
 * FolderItem. Each GTK dialog holds a BusyScope while it runs.
 */
#include "framework/dialogs.h"

#include <glib.h>
#include <gtkmm/filechooserdialog.h>
#include <gtkmm/label.h>
#include <gtkmm/messagedialog.h>
#include <gtkmm/window.h>

#include <memory>

#include "framework/events.h"
#include "framework/internal.h"

namespace fw {

namespace {

// Icon types 1 to 3 pick the warning, error and question icons; any other number, 0 or negative
// included, shows the information icon.
Gtk::MessageType MessageTypeFor(int iconType) {
  switch (iconType) {
    case 1:
      return Gtk::MESSAGE_WARNING;
    case 2:
      return Gtk::MESSAGE_ERROR;
    case 3:
      return Gtk::MESSAGE_QUESTION;
    default:
      return Gtk::MESSAGE_INFO;
  }
}

// These ids are positive, which keeps them apart from GTK's predefined responses, which are
// negative; closing the window gives one of those.
enum Response { kAction = 1, kCancel = 2, kAlternate = 3 };

// Makes the dialog belong to the window in front, so that it opens over it.
void AttachToFrontWindow(Gtk::Window& dialog) {
  // When no window is in front, the dialog is centred on the screen instead.
  if (Gtk::Window* parent = internal::FrontWindow()) {
    dialog.set_transient_for(*parent);
    dialog.set_position(Gtk::WIN_POS_CENTER_ON_PARENT);
  } else {
    dialog.set_position(Gtk::WIN_POS_CENTER);
  }
}

// The real dialogs, drawn by GTK. Each runs modally: the program is busy
// until it is dismissed, so no click or tick reaches a handler meanwhile.
class GtkUserInterface : public UserInterface {
 public:
  void ShowBox(BoxKind kind, const std::string& text) override {
    // The BusyScope is declared before the dialog, so it is destroyed after it, and the program
    // stays busy until the dialog is gone.
    BusyScope busy;
    // MessageBox gets the error icon and MsgBox the information icon.
    Gtk::MessageDialog dialog(text, false,
                              kind == BoxKind::MessageBox ? Gtk::MESSAGE_ERROR : Gtk::MESSAGE_INFO,
                              Gtk::BUTTONS_OK, true);
    AttachToFrontWindow(dialog);
    dialog.run();
  }

  DialogAnswer ShowMessageDialog(const MessageDialogRequest& request) override {
    BusyScope busy;
    Gtk::MessageDialog dialog(request.Message, false, MessageTypeFor(request.IconType),
                              Gtk::BUTTONS_NONE, true);
    if (!request.Explanation.empty()) dialog.set_secondary_text(request.Explanation);
    // From left to right: the alternate action, Cancel, then the action.
    if (request.AlternateVisible) dialog.add_button(request.AlternateCaption, kAlternate);
    if (request.CancelVisible) dialog.add_button(request.CancelCaption, kCancel);
    // An empty action caption falls back to "OK", so the dialog always has a button that answers
    // Action.
    dialog.add_button(request.ActionCaption.empty() ? "OK" : request.ActionCaption, kAction);
    dialog.set_default_response(kAction);
    AttachToFrontWindow(dialog);
    // Any other response, such as closing the window, gives None.
    switch (dialog.run()) {
      case kAction:
        return DialogAnswer::Action;
      case kCancel:
        return DialogAnswer::Cancel;
      case kAlternate:
        return DialogAnswer::Alternate;
      default:
        return DialogAnswer::None;
    }
  }

  std::optional<std::string> SelectFolder(const FolderRequest& request) override {
    BusyScope busy;
    Gtk::FileChooserDialog dialog(request.Title, Gtk::FILE_CHOOSER_ACTION_SELECT_FOLDER);
    dialog.add_button("_Cancel", Gtk::RESPONSE_CANCEL);
    dialog.add_button(request.ActionButtonCaption.empty() ? "_Select" : request.ActionButtonCaption,
                      Gtk::RESPONSE_ACCEPT);
    dialog.set_default_response(Gtk::RESPONSE_ACCEPT);
    // The label is packed only when there is prompt text; reorder_child moves it to the top of the
    // content area, above the chooser.
    Gtk::Label prompt(request.PromptText);
    if (!request.PromptText.empty()) {
      prompt.set_xalign(0);
      prompt.set_margin_start(6);
      prompt.set_margin_top(6);
      dialog.get_content_area()->pack_start(prompt, Gtk::PACK_SHRINK);
      dialog.get_content_area()->reorder_child(prompt, 0);
      prompt.show();
    }
    if (!request.InitialFolder.empty()) dialog.set_current_folder(request.InitialFolder);
    AttachToFrontWindow(dialog);
    // Cancel, a closed window or an empty chosen path all give nothing.
    if (dialog.run() != Gtk::RESPONSE_ACCEPT) return std::nullopt;
    const std::string chosen = dialog.get_filename();
    if (chosen.empty()) return std::nullopt;
    return chosen;
  }

  void ShowURL(const std::string& url) override {
    // The address is one argument of the opener, never a shell text; one that
    // looks like an option is not passed on.
    if (url.empty() || url[0] == '-') {
      internal::ReportToStderr("Not opening the address \"" + url + "\"");
      return;
    }
    // The opener is looked up on PATH; without it, the address is only reported on standard error.
    const internal::GCharPtr opener(g_find_program_in_path("xdg-open"));
    if (!opener) {
      internal::ReportToStderr("No xdg-open to open " + url);
      return;
    }
    // The argument vector ends with nullptr. The url's characters are cast to non-const because
    // g_spawn_async takes gchar pointers.
    gchar* argv[] = {opener.get(), const_cast<gchar*>(url.c_str()), nullptr};
    GPid pid = 0;
    GError* failure = nullptr;
    const auto flags =
        static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDIN_FROM_DEV_NULL);
    // No working directory or environment is given, so the child inherits the program's own.
    // Because the child is not reaped automatically, its pid is handed to ReapWhenDone.
    if (!g_spawn_async(nullptr, argv, nullptr, flags, nullptr, nullptr, &pid, &failure)) {
      const internal::GErrorPtr error(failure);
      internal::ReportToStderr("Could not open " + url + ": " + error->message);
      return;
    }
    internal::ReapWhenDone(pid);
  }
};

// Holds a test's replacement; while it is empty the real dialogs are used.
std::unique_ptr<UserInterface>& Installed() {
  static std::unique_ptr<UserInterface> installed;
  return installed;
}

}  // namespace

UserInterface& CurrentUserInterface() {
  // The real interface is built on the first call, even while a replacement is installed, and
  // lives until the program ends.
  static GtkUserInterface real;
  if (Installed()) return *Installed();
  return real;
}

void SetUserInterface(std::unique_ptr<UserInterface> ui) {
  Installed() = std::move(ui);
}

void MsgBox(const std::string& text) {
  CurrentUserInterface().ShowBox(BoxKind::MsgBox, text);
}

void MessageBox(const std::string& text) {
  CurrentUserInterface().ShowBox(BoxKind::MessageBox, text);
}

void ShowURL(const std::string& url) {
  CurrentUserInterface().ShowURL(url);
}

// The button returned points into this MessageDialog's own members, so it is valid only as long as
// the dialog object is.
MessageDialogButton* MessageDialog::ShowModal() {
  MessageDialogRequest request;
  request.IconType = IconType;
  request.Message = Message;
  request.Explanation = Explanation;
  request.ActionCaption = ActionButton.Caption;
  request.CancelVisible = CancelButton.Visible;
  request.CancelCaption = CancelButton.Caption;
  request.AlternateVisible = AlternateActionButton.Visible;
  request.AlternateCaption = AlternateActionButton.Caption;
  switch (CurrentUserInterface().ShowMessageDialog(request)) {
    case DialogAnswer::Action:
      return &ActionButton;
    case DialogAnswer::Cancel:
      return &CancelButton;
    case DialogAnswer::Alternate:
      return &AlternateActionButton;
    case DialogAnswer::None:
      break;
  }
  return nullptr;
}

std::optional<FolderItem> SelectFolderDialog::ShowModal() {
  FolderRequest request;
  request.Title = Title;
  request.PromptText = PromptText;
  request.ActionButtonCaption = ActionButtonCaption;
  // The initial folder is passed only when set; an empty path leaves the chooser's own start
  // folder.
  if (InitialFolder) request.InitialFolder = InitialFolder->NativePath();
  const std::optional<std::string> chosen = CurrentUserInterface().SelectFolder(request);
  if (!chosen) return std::nullopt;
  return FolderItem::FromPath(*chosen);
}

}  // namespace fw
