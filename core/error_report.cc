#include "core/globalproperties.h"
#include "framework/Dialogs.h"
#include "framework/Text.h"

namespace globalproperties {

void ShowErrorReport(int errorCode, const std::string& prefix) {
  fw::MessageBox(prefix + fw::Str(errorCode));
}

}  // namespace globalproperties
