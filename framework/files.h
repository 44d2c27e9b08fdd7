// Files and text streams.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "framework/unique_fd.h"

namespace fw {

// A reference to a file or folder by its absolute path.
class FolderItem {
 public:
  explicit FolderItem(std::string absolutePath);
  // A reference for an absolute path; nothing for a relative or empty one.
  static std::optional<FolderItem> FromPath(const std::string& path);

  bool Exists() const;
  const std::string& NativePath() const { return path_; }

 private:
  std::string path_;
};

namespace SpecialFolder {
// The home folder of the user running the program.
FolderItem UserHome();
}  // namespace SpecialFolder

enum class Encodings { UTF8 };

// What both text streams hold: the open file and its path, for messages. A
// stream is owned by one holder and never copied.
class FileStream {
 public:
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

 protected:
  FileStream(UniqueFd fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}
  ~FileStream() = default;
  UniqueFd fd_;
  std::string path_;
};

class TextOutputStream : public FileStream {
 public:
  // Creates the file, or truncates it if it exists. IOException when it cannot.
  static std::unique_ptr<TextOutputStream> Create(const FolderItem& item);

  // Creates the file anew so that nobody else can have a hand in it: whatever
  // stands at the path is removed first (a folder with all it holds), then the
  // file is made with O_CREAT|O_EXCL|O_NOFOLLOW and the given mode, and checked
  // on the open descriptor to be a regular file with one link owned by this
  // process's user. IOException when any of that fails.
  static std::unique_ptr<TextOutputStream> CreateFresh(const FolderItem& item, mode_t mode);

  // Writes the text and one line feed. IOException when it cannot.
  void WriteLine(const std::string& text);
  // Flushes and closes. IOException when the data could not be written.
  void Close();

 private:
  using FileStream::FileStream;
};

class TextInputStream : public FileStream {
 public:
  // Opens the file for reading. IOException when it cannot.
  static std::unique_ptr<TextInputStream> Open(const FolderItem& item);

  // Opens the file only when it is a regular file owned by `owner`; never
  // follows a symbolic link and never blocks (a FIFO is refused). Nothing when
  // the file is absent or fails those checks; IOException when it exists as
  // such a file but cannot be read.
  static std::unique_ptr<TextInputStream> OpenOwned(const FolderItem& item, uid_t owner);

  Encodings Encoding = Encodings::UTF8;

  // Reads no more than this many bytes of the file; 0 (the default) reads it
  // all. The stream then ends where the limit falls, as if the file ended
  // there (a line that the limit cuts is given as far as it goes), and
  // LimitReached tells whether the file held more.
  void SetReadLimit(std::size_t bytes) { limit_ = bytes; }
  bool LimitReached() const { return limitReached_; }

  // The next line without its line ending ("\n" or "\r\n"; the last line
  // may have none). The time it takes is in proportion to the bytes it reads,
  // however long the line. IOException on a read error.
  std::string ReadLine();
  bool EndOfFile();
  void Close();

 private:
  using FileStream::FileStream;
  bool Fill();
  // Bytes read but not yet given as lines start at start_; those before
  // scanned_ hold no line feed.
  std::string buffer_;
  std::string::size_type start_ = 0;
  std::string::size_type scanned_ = 0;
  std::size_t limit_ = 0;
  std::size_t bytesRead_ = 0;
  bool limitReached_ = false;
  bool eof_ = false;
};

// A new, empty folder that only this process's user may enter, removed with
// all it holds when the object goes. Its name is the caller's prefix and six
// random characters.
class TemporaryFolder {
 public:
  // Makes the folder under `parent` (mkdtemp). IOException when it cannot or
  // when the prefix is empty or holds a "/".
  TemporaryFolder(const std::string& parent, const std::string& prefix);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::string& Path() const { return path_; }

  // Removes, with all they hold, the folders under `parent` that objects of
  // this class made with the prefix and never removed (a process that made
  // them was killed), and those that MoveAside named so. Only for a parent
  // that no other user can write; an empty prefix or one with a "/" removes
  // nothing. As far as it can: what RemovePath would leave stays.
  static void RemoveLeftovers(const std::string& parent, const std::string& prefix);
  // The same for the parent open at `parentFd`.
  static void RemoveLeftovers(int parentFd, const std::string& prefix);

 private:
  std::string path_;
};

// The removals below never follow a symbolic link and never enter another
// mount: a folder on another file system, or the root of any mount (a bind
// mount of the same file system too), is left as it is, with all it holds.
// They enter folders nested up to kMaxRemovalDepth deep, one open descriptor
// each, and leave what lies deeper. When something is left, `why` (when
// given) names the first thing that was and the reason: the error of the
// call that failed, a mount, or the depth.
constexpr int kMaxRemovalDepth = 256;

// Removes whatever stands at the path (a file, link, FIFO or a folder with all
// it holds). True when nothing is left there.
bool RemovePath(const std::string& path, std::string* why = nullptr);

// Removes all that the folder open at `folderFd` holds; mounts are told from
// the file system of that folder. True when it is empty.
bool EmptyFolder(int folderFd, std::string* why = nullptr);

// Renames the entry `name` of the folder open at `dirFd` to the prefix and six
// random characters, in the same folder and never over anything, as a
// TemporaryFolder is named, so that RemoveLeftovers with that prefix removes
// it later. Works whatever the entry holds, mounts included. Gives the new
// name; nothing, with `why` set, when it cannot.
std::optional<std::string> MoveAside(int dirFd, const std::string& name, const std::string& prefix,
                                     std::string& why);

}  // namespace fw
