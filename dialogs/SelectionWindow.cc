/*
 * Builds a selection window in code. Design gives its frame, and CreateControls adds the list and
 * then the SELECT button, fetching each back by name right after adding it to set its properties.
 * StageAndClose writes the choice as the staged script and then closes the window.
 */
#include "dialogs/SelectionWindow.h"

#include <memory>

#include "core/globalproperties.h"

namespace selection {

// Only the title differs between windows; the height of 76 fits the list, at top 20 and height 22,
// above the button at top 47.
fw::WindowProperties Design(const std::string& title) {
  return {.Title = title,
          .Width = 549,
          .Height = 76,
          .MinimumWidth = 64,
          .MinimumHeight = 64,
          .MaximumWidth = 32000,
          .MaximumHeight = 32000,
          .Type = 1,
          .HasCloseButton = true,
          .HasMinimizeButton = false,
          .HasMaximizeButton = false,
          .HasFullScreenButton = false,
          .FullScreen = false,
          .Resizeable = false,
          .Composite = false,
          .DefaultLocation = 0,
          .MacProcID = 0,
          .Visible = true,
          .HasBackgroundColor = false,
          .BackgroundColor = 0xFFFFFF,
          .MenuBarVisible = true};
}

void CreateControls(fw::Window& window, const std::vector<std::string>& rows,
                    const sigc::slot<void(fw::PushButton&)>& onSelect) {
  window.AddControl(kListName, window.New<fw::ComboBox>());
  // ListIndex 0 shows the first row, the prompt, until the user picks another.
  window.ControlByName<fw::ComboBox>(kListName)->SetProperties({.Parent = "",
                                                                .Left = 20,
                                                                .Top = 20,
                                                                .Width = 509,
                                                                .Height = 22,
                                                                .TabIndex = 0,
                                                                .InitialRows = rows,
                                                                .ListIndex = 0,
                                                                .AllowAutoComplete = false});

  window.AddControl(kButtonName, window.New<fw::PushButton>());
  // Centred: left 234 plus half of width 80 gives 274, the middle of the 549-wide window.
  window.ControlByName<fw::PushButton>(kButtonName)
      ->SetProperties({.Parent = "",
                       .Left = 234,
                       .Top = 47,
                       .Width = 80,
                       .Height = 22,
                       .Caption = "SELECT",
                       .TabIndex = 1,
                       .Enabled = true,
                       .Default = true,
                       .Cancel = false});
  // Connected only after the button exists and is set up; the slot receives the pressed button.
  window.ControlByName<fw::PushButton>(kButtonName)->Action.connect(onSelect);
}

void StageAndClose(fw::Window& window, const std::string& editLine) {
  // If staging throws, for example when the private /tmp is not in place, Close is never reached
  // and the window stays open.
  globalproperties::WriteStagedScript(editLine);
  window.Close();
}

}  // namespace selection
