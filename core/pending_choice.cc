#include "core/pending_choice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string_view>

#include "core/work_files.h"
#include "framework/dialogs.h"
#include "framework/files.h"
#include "framework/shell.h"
#include "framework/text.h"
#include "framework/unique_fd.h"

namespace globalproperties {

namespace {

constexpr std::string_view kGpsEditHead = "sed -i -r 's/DEVICES=.*/DEVICES=\"";
constexpr std::string_view kGpsEditTail = "\"/g' /etc/default/gpsd";
constexpr std::string_view kDelayEditHead = "sed -i -r 's/delay=.*/delay=";
constexpr std::string_view kDelayEditTail = "/g' /etc/switch.sh";

// A staged script is two short lines; anything much longer is not one.
constexpr off_t kLargestStagedScript = 64 * 1024;

// The text as it stands inside a single-quoted shell word (the sed
// expression): its shell quoting without the quotes around it.
std::string InsideQuotedWord(const std::string& text) {
  const std::string quoted = fw::ShellQuote(text);
  return quoted.substr(1, quoted.size() - 2);
}

// The text as the replacement of a sed "s" command takes it literally: "/",
// "&" and "\" each with a backslash before it.
std::string SedReplacementEscaped(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '/' || c == '&' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// The device text that an escaped device stands for; nothing when the text is
// not something EscapeDeviceForEdit gives.
std::optional<std::string> UnescapeDevice(std::string_view escaped) {
  static const std::string quotedSingleQuote = InsideQuotedWord("'");
  std::string device;
  for (std::size_t i = 0; i < escaped.size();) {
    if (escaped.substr(i).starts_with(quotedSingleQuote)) {
      device += '\'';
      i += quotedSingleQuote.size();
      continue;
    }
    const char c = escaped[i];
    if (c == '\\') {
      if (i + 1 >= escaped.size()) return std::nullopt;
      const char next = escaped[i + 1];
      if (next != '/' && next != '&' && next != '\\') return std::nullopt;
      device += next;
      i += 2;
      continue;
    }
    if (c == '/' || c == '&' || c == '\'') return std::nullopt;
    device += c;
    ++i;
  }
  return device;
}

bool IsGpsEditLine(std::string_view line) {
  if (line.size() < kGpsEditHead.size() + kGpsEditTail.size() || !line.starts_with(kGpsEditHead) ||
      !line.ends_with(kGpsEditTail)) {
    return false;
  }
  const std::string_view escaped =
      line.substr(kGpsEditHead.size(), line.size() - kGpsEditHead.size() - kGpsEditTail.size());
  const std::optional<std::string> device = UnescapeDevice(escaped);
  return device && IsStageableDevice(*device) && EscapeDeviceForEdit(*device) == escaped;
}

bool IsDelayEditLine(std::string_view line) {
  if (line.size() < kDelayEditHead.size() + kDelayEditTail.size() ||
      !line.starts_with(kDelayEditHead) || !line.ends_with(kDelayEditTail)) {
    return false;
  }
  const std::string_view digits = line.substr(
      kDelayEditHead.size(), line.size() - kDelayEditHead.size() - kDelayEditTail.size());
  if (digits.empty() || digits.size() > 10) return false;
  long long minutes = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    minutes = minutes * 10 + (c - '0');
  }
  // Exactly as Str writes it: no leading zeros, within 32 bits.
  return minutes <= INT32_MAX && fw::Str(minutes) == digits;
}

// The whole content of the open file; nothing when it cannot be read or is
// larger than a staged script can be.
std::optional<std::string> ReadAll(int fd, off_t size) {
  if (size > kLargestStagedScript) return std::nullopt;
  std::string content;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) return content;
    content.append(buffer, static_cast<std::size_t>(n));
    if (content.size() > static_cast<std::size_t>(kLargestStagedScript)) return std::nullopt;
  }
}

// Whether what stands at the open descriptor is the program's own staged
// choice.
bool IsOwnStagedChoice(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1 ||
      (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return false;
  }
  const std::optional<std::string> content = ReadAll(fd, st.st_size);
  return content && IsStagedChoice(*content);
}

}  // namespace

bool IsStageableDevice(const std::string& device) {
  for (const char c : device) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '"' || c == '$' || c == '`' || c == '\\') {
      return false;
    }
  }
  return true;
}

std::string EscapeDeviceForEdit(const std::string& device) {
  return InsideQuotedWord(SedReplacementEscaped(device));
}

std::optional<std::string> GpsDeviceEditLine(const std::string& device) {
  if (!IsStageableDevice(device)) return std::nullopt;
  return std::string(kGpsEditHead) + EscapeDeviceForEdit(device) + std::string(kGpsEditTail);
}

std::string DelayEditLine(std::int32_t minutes) {
  return std::string(kDelayEditHead) + fw::Str(minutes) + std::string(kDelayEditTail);
}

bool IsStagedChoice(const std::string& content) {
  const std::string head = std::string(kStagedInterpreterLine) + "\n";
  if (!content.starts_with(head) || !content.ends_with("\n")) return false;
  const std::string_view edit =
      std::string_view(content).substr(head.size(), content.size() - head.size() - 1);
  if (edit.find('\n') != std::string_view::npos) return false;
  return IsGpsEditLine(edit) || IsDelayEditLine(edit);
}

PendingChoice DiscardForeignPendingChoice() {
  workfiles::RequirePrivateTmp();
  // O_NONBLOCK: a FIFO left there must not hang the program.
  fw::UniqueFd fd(::open(workfiles::kStagedScript.c_str(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.Valid() && errno == ENOENT) return PendingChoice::None;
  if (fd.Valid() && IsOwnStagedChoice(fd.Get())) return PendingChoice::Ready;
  fd.Reset();
  fw::RemovePath(workfiles::kStagedScript);
  fw::MessageBox(kPendingChoiceDiscarded);
  return PendingChoice::Discarded;
}

std::vector<std::string> TakePendingChoice(const std::vector<std::string>& followUps) {
  if (DiscardForeignPendingChoice() == PendingChoice::Ready) return followUps;
  return {};
}

}  // namespace globalproperties
