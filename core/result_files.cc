#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "core/globalproperties.h"
#include "core/work_files.h"
#include "framework/files.h"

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
  in->SetReadLimit(kResultFileLimit);
  // The lines are all read, within the limit, before any reaches the rule:
  // a file past the limit gives none.
  std::vector<std::string> lines;
  while (!in->EndOfFile()) lines.push_back(in->ReadLine());
  in->Close();
  if (in->LimitReached()) return false;
  if (reading == Reading::SingleLine) {
    rule(lines.empty() ? std::string() : lines.front());
  } else {
    for (const std::string& line : lines) rule(line);
  }
  return true;
}

}  // namespace globalproperties
