/*
 * Stages the edit line, then closes the window; a throw leaves it open.
 */
#include "dialogs/selection_window_class.h"

#include "core/globalproperties.h"

namespace selection {

void StageAndClose(fw::Window& window, const std::string& editLine) {
  globalproperties::WriteStagedScript(editLine);
  window.Close();
}

}  // namespace selection
