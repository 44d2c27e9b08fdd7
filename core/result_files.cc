#include <unistd.h>

#include <optional>

#include "core/globalproperties.h"
#include "core/workfiles.h"
#include "framework/Files.h"

namespace globalproperties {

bool ReadResultFile(const std::string& path, Reading reading,
                    const std::function<void(const std::string& line)>& rule) {
  std::optional<fw::FolderItem> item = fw::FolderItem::FromPath(path);
  if (!item || !item->Exists()) return false;
  // A result that is not the program's own file was not written by its
  // script alone: it counts as missing.
  if (!workfiles::IsOwnFile(path)) return false;
  std::unique_ptr<fw::TextInputStream> in = fw::TextInputStream::OpenOwned(*item, ::geteuid());
  if (!in) return false;
  in->Encoding = fw::Encodings::UTF8;
  if (reading == Reading::SingleLine) {
    rule(in->ReadLine());
  } else {
    while (!in->EndOfFile()) rule(in->ReadLine());
  }
  in->Close();
  return true;
}

}  // namespace globalproperties
