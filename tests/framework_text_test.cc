// Text rules, text streams and files of the platform layer, with the work-file
// safety of CreateFresh and OpenOwned against what another user leaves behind;
// also the clock and the run-time look-up of library functions.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "framework/date_time.h"
#include "framework/exceptions.h"
#include "framework/files.h"
#include "framework/library.h"
#include "framework/text.h"
#include "tests/support/temp_folder_test.h"

namespace {

using testing_support::WholeFile;

// The user and group id that AsNobody passes to setpriv and that InChildAsNobody switches to; the
// last check of the OpenOwned test also gives it as the expected owner.
constexpr uid_t kNobody = 65534;

// Writes the bytes as they are and truncates what the path held; the temporary stream is flushed
// and closed at the end of the statement, so the next line already sees the whole content.
void Write(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Gives std::system's raw status, so zero means the shell line exited with status zero; callers
// that only want the side effect ignore it.
int Sh(const std::string& command) {
  return std::system(command.c_str());
}

// Runs a shell line as another user, as an attacker sharing /tmp would.
void AsNobody(const std::string& command) {
  // The command goes inside single quotes, so it must hold none of its own; --clear-groups leaves
  // the child with no supplementary groups, so what it makes belongs to that user and group alone.
  // A non-zero status fails the test and returns from this helper only, not from the test.
  ASSERT_EQ(Sh("setpriv --reuid=65534 --regid=65534 --clear-groups sh -c '" + command + "'"), 0)
      << command;
}

// Runs `body` in a child process under the other user's ids; gives its exit
// status.
int InChildAsNobody(const std::function<int()>& body) {
  // The child gives up its groups first, then the group ids, then the user ids; after setresuid
  // drops root it could no longer change its groups. Exit status 99 marks a failed switch, so a
  // caller expecting 0 sees it as a failure.
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0) {
      _exit(99);
    }
    // _exit skips atexit handlers and the test framework's own clean-up in the child, so only the
    // parent reports; only the low eight bits of body's result survive as the exit status.
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives 100, which no body here returns.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// Reads until EndOfFile, so an empty file gives an empty vector; each ReadLine gives the line
// without its end, which is what the cases below compare against.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  auto in = fw::TextInputStream::Open(fw::FolderItem(path));
  while (!in->EndOfFile()) lines.push_back(in->ReadLine());
  in->Close();
  return lines;
}

// ---------------------------------------------------------------------------
// Text rules

TEST(TextRules, EqualityAndSearchIgnoreCaseAndCountCharacters) {
  struct Equal {
    std::string a, b;
    bool equal;
  };
  // Equality folds case beyond ASCII, and "ß" matches "SS", so the two sides need not have the
  // same length; blanks are not trimmed, so a trailing blank makes two texts differ.
  for (const Equal& c : std::vector<Equal>{{.a = "ENABLED", .b = "enabled", .equal = true},
                                           {.a = "Grüße", .b = "GRÜSSE", .equal = true},
                                           {.a = "", .b = "", .equal = true},
                                           {.a = "DEAD", .b = "DEAD ", .equal = false},
                                           {.a = "abc", .b = "abd", .equal = false}}) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(fw::TextEquals(c.a, c.b), c.equal);
  }
  struct Index {
    std::string text, find;
    int at;
  };
  // IndexOf counts characters, not bytes: in "Ärger über Ü" the "ü" of "über" is character 6,
  // though it starts at byte 7 because "Ä" takes two bytes. A miss gives -1, and so does an empty
  // text.
  for (const Index& c :
       std::vector<Index>{{.text = "gpsd is ENABLED", .find = "enabled", .at = 8},
                          {.text = "ssid=Korvane", .find = "SSID=", .at = 0},
                          {.text = "Ärger über Ü", .find = "ÜBER", .at = 6},
                          {.text = "abc", .find = "x", .at = -1},
                          {.text = "", .find = "a", .at = -1},
                          {.text = "NOTINSTALLED", .find = "installed", .at = 3}}) {
    SCOPED_TRACE(c.text + " / " + c.find);
    EXPECT_EQ(fw::IndexOf(c.text, c.find), c.at);
  }
  // Left counts characters, so 3 takes "G", "r" and "ü"; a count of zero or less gives an empty
  // text, and a count past the end gives the whole text.
  EXPECT_EQ(fw::Left("Grüße", 3), "Grü");
  EXPECT_EQ(fw::Left("abc", 0), "");
  EXPECT_EQ(fw::Left("abc", -1), "");
  EXPECT_EQ(fw::Left("abc", 10), "abc");
  // Mid's start is zero-based in characters: start 2 of "Grüße" is the "ü"; a start past the end
  // gives an empty text rather than an error.
  EXPECT_EQ(fw::Mid("Grüße", 2), "üße");
  EXPECT_EQ(fw::Mid("abc", 5), "");
  EXPECT_EQ(fw::Len("Grüße"), 5);
  // The two literals are split on purpose: written as one, "\xffa" would be read as one hex escape
  // that takes the 'a' as a digit.
  EXPECT_EQ(fw::Len("\xff"
                    "a"),
            2);  // a broken byte counts as one character
}

TEST(TextRules, NumbersAndReplacement) {
  struct Number {
    std::string text;
    double value;
  };
  // Val reads only the number at the front: leading blanks and a sign are allowed, ".5" needs no
  // leading zero, "1e3x" keeps its exponent, and "7e" stops before the bare "e". The comma in
  // "12,5" ends the number, "-" alone gives 0, and hex forms and "inf" give 0 as well.
  for (const Number& c : std::vector<Number>{{.text = "2.5 min", .value = 2.5},
                                             {.text = "  -3", .value = -3},
                                             {.text = "+4", .value = 4},
                                             {.text = ".5", .value = 0.5},
                                             {.text = "1e3x", .value = 1000},
                                             {.text = "7e", .value = 7},
                                             {.text = "12,5", .value = 12},
                                             {.text = "abc", .value = 0},
                                             {.text = "", .value = 0},
                                             {.text = "-", .value = 0},
                                             {.text = "0x10", .value = 0},
                                             {.text = "inf", .value = 0}}) {
    SCOPED_TRACE('"' + c.text + '"');
    EXPECT_DOUBLE_EQ(fw::Val(c.text), c.value);
  }
  // Str takes a wider type than int: 2147483648 is one more than the largest 32-bit int and still
  // prints in full.
  EXPECT_EQ(fw::Str(-42), "-42");
  EXPECT_EQ(fw::Str(0), "0");
  EXPECT_EQ(fw::Str(2147483648LL), "2147483648");
  // ReplaceAll scans left to right and never reuses replaced text, so "aaa" with "aa" gives "ba";
  // matching is case-sensitive, unlike TextEquals, so "A" stays; an empty search text leaves the
  // input as it is.
  EXPECT_EQ(fw::ReplaceAll("a-b-c", "-", "+"), "a+b+c");
  EXPECT_EQ(fw::ReplaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(fw::ReplaceAll("Aa", "a", "x"), "Ax");
  EXPECT_EQ(fw::ReplaceAll("abc", "", "x"), "abc");
}

// ---------------------------------------------------------------------------
// Streams

class StreamTest : public testing_support::TempFolderTest {
 protected:
  // Shared like /tmp: anyone may put things in it, nobody may remove others'.
  StreamTest() : TempFolderTest(01777) {}
};

TEST_F(StreamTest, WritesAndReadsLines) {
  struct Case {
    const char* name;
    // Empty means no file is written before the stream is created, which the "new file" case
    // relies on.
    std::string before = {};  // what the file held, if anything
    std::vector<std::string> lines;
    std::string written;
  };
  // Create truncates: the longer old content leaves none of its bytes behind, and a stream closed
  // with no line written leaves an empty file over "old". Each WriteLine adds exactly one "\n", so
  // an empty line becomes a bare "\n".
  for (const Case& c : std::vector<Case>{
           {.name = "new file", .lines = {"first", "", "Grüße ✓"}, .written = "first\n\nGrüße ✓\n"},
           {.name = "over a longer file",
           .before = "a much longer old content\nof two lines\n",
           .lines = {"new"},
           .written = "new\n"},
           {.name = "no line over a file", .before = "old", .lines = {}, .written = ""},
       }) {
    SCOPED_TRACE(c.name);
    // Every case uses the same path, so each case starts from whatever the previous one left,
    // unless it writes its own before-content.
    const std::string path = Path("out");
    if (!c.before.empty()) Write(path, c.before);
    auto out = fw::TextOutputStream::Create(fw::FolderItem(path));
    for (const std::string& line : c.lines) out->WriteLine(line);
    out->Close();
    EXPECT_EQ(WholeFile(path), c.written);
    EXPECT_EQ(ReadLines(path), c.lines);
  }
}

TEST_F(StreamTest, ReadsEveryKindOfLineEnd) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
  };
  // The reader takes the file in pieces of 4096 bytes: lines and line ends
  // that a piece's end cuts in two.
  const std::string piece(4096, 'p');
  // Three whole pieces plus 7 bytes, so one line spans several piece ends and ends partway through
  // a fourth piece.
  const std::string longLine(3 * 4096 + 7, 'q');
  // piece.substr(1) is 4095 bytes, so the CR is the last byte of the first piece and its LF the
  // first of the next; the reader must join them into one line end, not give an extra empty line.
  // With substr(2), the first CR LF exactly fills the first piece and the second one opens the
  // next piece, giving one empty line. A CR with no LF after it stays part of the line.
  for (const Case& c : std::vector<Case>{
           {.name = "CR LF", .content = "a\r\nb\r\n", .lines = {"a", "b"}},
           {.name = "no end after the last line", .content = "x\ny", .lines = {"x", "y"}},
           {.name = "one empty line", .content = "\n", .lines = {""}},
           {.name = "empty file", .content = "", .lines = {}},
           {.name = "a word", .content = "ENABLED\n", .lines = {"ENABLED"}},
           {.name = "CR LF cut by the piece's end",
           .content = piece.substr(1) + "\r\nb",
           .lines = {piece.substr(1), "b"}},
           {.name = "two CR LF after the piece's end",
           .content = piece.substr(2) + "\r\n\r\n",
           .lines = {piece.substr(2), ""}},
           {.name = "lines longer than a piece",
           .content = piece + "\n" + longLine + "\n" + longLine,
           .lines = {piece, longLine, longLine}},
           {.name = "a lone CR at the end",
           .content = "a\n" + longLine + "\r",
           .lines = {"a", longLine + "\r"}},
       }) {
    SCOPED_TRACE(c.name);
    // Each case rewrites the whole file, so no case sees the previous one's content.
    Write(Path("in"), c.content);
    EXPECT_EQ(ReadLines(Path("in")), c.lines);
  }
}

TEST_F(StreamTest, ReadsNoMoreThanItsLimit) {
  struct Case {
    std::string content;
    std::size_t limit;
    std::vector<std::string> lines;
    bool limitReached;
  };
  // The limit counts bytes taken from the file, line ends included, and 0 means no limit. For
  // "abc\ndef\n": 8 equals the file size and is not reached; 6 stops after "abc\nde", so the last
  // line is cut to "de"; 4 stops just after the first "\n". A 100000-byte line with limit 5000
  // comes back cut to exactly 5000 bytes.
  for (const Case& c : std::vector<Case>{
           {.content = "abc\ndef\n", .limit = 0, .lines = {"abc", "def"}, .limitReached = false},
           {.content = "abc\ndef\n", .limit = 8, .lines = {"abc", "def"}, .limitReached = false},
           {.content = "abc\ndef\n", .limit = 6, .lines = {"abc", "de"}, .limitReached = true},
           {.content = "abc\ndef\n", .limit = 4, .lines = {"abc"}, .limitReached = true},
           {.content = std::string(100000, 'x'),
           .limit = 5000,
           .lines = {std::string(5000, 'x')},
           .limitReached = true},
       }) {
    SCOPED_TRACE(c.limit);
    Write(Path("in"), c.content);
    auto in = fw::TextInputStream::Open(fw::FolderItem(Path("in")));
    // The limit is set before the first read, so it counts from the start of the file.
    in->SetReadLimit(c.limit);
    std::vector<std::string> lines;
    while (!in->EndOfFile()) lines.push_back(in->ReadLine());
    EXPECT_EQ(lines, c.lines);
    // LimitReached is true only when bytes of the file were left unread: the limit of 8 on an
    // 8-byte file reports false.
    EXPECT_EQ(in->LimitReached(), c.limitReached);
    in->Close();
  }
}

TEST_F(StreamTest, RaisesIOExceptionWhenItCannot) {
  Write(Path("file"), "x\n");
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  // Each action must end in IOException rather than a null stream or a crash. For "read a folder"
  // the throw may come from Open or from ReadLine, and either passes; "write after closing" shows
  // that a closed stream refuses further lines.
  const std::vector<Case> cases = {
      {.name = "create a folder",
       .act = [&] { fw::TextOutputStream::Create(fw::FolderItem(dir_)); }},
      {.name = "create in a missing folder",
       .act = [&] { fw::TextOutputStream::Create(fw::FolderItem(Path("missing/out"))); }},
      {.name = "create under a file",
       .act = [&] { fw::TextOutputStream::Create(fw::FolderItem(Path("file/out"))); }},
      {.name = "open a missing file",
       .act = [&] { fw::TextInputStream::Open(fw::FolderItem(Path("missing"))); }},
      {.name = "write after closing",
       .act =
           [&] {
             auto out = fw::TextOutputStream::Create(fw::FolderItem(Path("closed")));
             out->Close();
             out->WriteLine("late");
           }},
      {.name = "read a folder",
       .act =
           [&] {
             auto in = fw::TextInputStream::Open(fw::FolderItem(dir_));
             in->ReadLine();
           }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(c.act(), fw::IOException);
  }
  // A file its reader may not read.
  Write(Path("private"), "x\n");
  // Mode 0 takes every permission away. The child below has dropped to the other user's ids, so it
  // cannot read the file.
  ASSERT_EQ(chmod(Path("private").c_str(), 0), 0);
  // The child returns 0 only when Open throws IOException, and 1 when it got a stream.
  EXPECT_EQ(InChildAsNobody([&] {
              try {
                fw::TextInputStream::Open(fw::FolderItem(Path("private")));
              } catch (const fw::IOException&) {
                return 0;
              }
              return 1;
            }),
            0);
}

TEST_F(StreamTest, FolderItems) {
  // A FolderItem is made from any path, with no check; Exists then tells whether something is
  // there.
  EXPECT_TRUE(fw::FolderItem(dir_).Exists());
  EXPECT_FALSE(fw::FolderItem(Path("missing")).Exists());
  // FromPath gives nothing for a relative or empty path, and keeps an absolute path exactly as it
  // was given.
  EXPECT_FALSE(fw::FolderItem::FromPath("relative/path"));
  EXPECT_FALSE(fw::FolderItem::FromPath(""));
  EXPECT_EQ(fw::FolderItem::FromPath(dir_)->NativePath(), dir_);
  EXPECT_FALSE(fw::SpecialFolder::UserHome().NativePath().empty());
}

// The folders take the caller's prefix; the clean-up after a killed run
// removes only folders of that prefix, of this user, of the made length.
TEST_F(StreamTest, TemporaryFoldersCarryTheCallersPrefix) {
  std::string made;
  {
    // The folder is made inside dir_ with "run-" followed by six characters, and is removed when
    // the object goes out of scope.
    fw::TemporaryFolder folder(dir_, "run-");
    made = folder.Path();
    EXPECT_EQ(made.size(), Path("run-").size() + 6);
    EXPECT_TRUE(made.starts_with(Path("run-")));
    EXPECT_TRUE(fw::FolderItem(made).Exists());
  }
  EXPECT_FALSE(fw::FolderItem(made).Exists());
  // An empty prefix is refused at construction.
  EXPECT_THROW(fw::TemporaryFolder(dir_, ""), fw::IOException);

  // Decoys for RemoveLeftovers: run-Ab12Cd has the right prefix, length and owner, and holds a
  // file, so its removal must go into it; run-toolong has seven characters after the prefix;
  // other-Ab12Cd has the wrong prefix.
  Sh("mkdir " + Path("run-Ab12Cd") + " " + Path("run-toolong") + " " + Path("other-Ab12Cd") +
     " && touch " + Path("run-Ab12Cd/f"));
  // The right prefix and length, but made by the other user, so it must be kept.
  AsNobody("mkdir " + Path("run-Nb12Cd"));
  fw::TemporaryFolder::RemoveLeftovers(dir_, "run-");
  // An empty prefix must not throw here, unlike the constructor, and must not take any of the kept
  // folders.
  fw::TemporaryFolder::RemoveLeftovers(dir_, "");
  EXPECT_FALSE(fw::FolderItem(Path("run-Ab12Cd")).Exists());
  for (const char* kept : {"run-toolong", "other-Ab12Cd", "run-Nb12Cd"}) {
    EXPECT_TRUE(fw::FolderItem(Path(kept)).Exists()) << kept;
  }
}

// Whatever another user left at the path is replaced by a new file of ours,
// and nothing it pointed at is touched.
TEST_F(StreamTest, CreateFreshReplacesWhatAnotherUserLeft) {
  const std::string victim = Path("victim");
  struct Case {
    std::string what;
    std::function<void(const std::string& target)> leave;
  };
  // Each case but the last leaves something at the target as the other user; the "nothing" case
  // covers the plain creation.
  const std::vector<Case> cases = {
      {.what = "nothing", .leave = [](const std::string&) {}},
      {.what = "a symbolic link",
       .leave = [&](const std::string& t) { AsNobody("ln -s " + victim + " " + t); }},
      {.what = "a dangling link",
       .leave = [&](const std::string& t) { AsNobody("ln -s " + t + ".x " + t); }},
      {.what = "a FIFO", .leave = [&](const std::string& t) { AsNobody("mkfifo " + t); }},
      {.what = "a file", .leave = [&](const std::string& t) { AsNobody("echo theirs > " + t); }},
      {.what = "a folder",
       .leave =
           [&](const std::string& t) {
             // The folder holds a link to the victim and a subfolder with a file, set to mode 555
             // at the end, so replacing the folder means removing a whole tree without going
             // through the link.
             AsNobody("mkdir -p " + t + "/sub && echo x > " + t + "/sub/f && ln -s " + victim +
                      " " + t + "/link && chmod 555 " + t + "/sub");
           }},
      // A hard link shares the victim's owner, so it does not matter who made it.
      {.what = "a hard link",
       .leave = [&](const std::string& t) { ASSERT_EQ(link(victim.c_str(), t.c_str()), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The victim is rewritten each round, so a case that wrote through what it left would show in
    // the last check.
    Write(victim, "secret\n");
    ASSERT_EQ(chmod(victim.c_str(), 0644), 0);
    const std::string target = Path("1.sh");
    c.leave(target);
    const mode_t oldMask = umask(0277);  // the mode must not depend on it
    // Asking for 0755 under the umask of 0277 would give 0755 & ~0277 = 0500 if the mode came from
    // the umask, so the 0755 checked below shows the mode is set outright.
    auto out = fw::TextOutputStream::CreateFresh(fw::FolderItem(target), 0755);
    umask(oldMask);
    out->WriteLine("#!/bin/bash");
    out->Close();
    struct stat info {};
    // lstat, not stat, so a link still standing at the target would be seen as a link and not as
    // what it points to.
    ASSERT_EQ(lstat(target.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    EXPECT_EQ(info.st_uid, geteuid());
    // One link means the hard link to the victim was taken away and a new file made, rather than
    // the shared file written over.
    EXPECT_EQ(info.st_nlink, 1u);
    EXPECT_EQ(WholeFile(target), "#!/bin/bash\n");
    EXPECT_EQ(WholeFile(victim), "secret\n");
    // Also removes target.x, which exists only if something wrote through the dangling link.
    Sh("rm -rf " + target + " " + target + ".x");
  }
}

TEST_F(StreamTest, CreateFreshRefusesWhatItCannotRemove) {
  // A user who may not remove root's file in the shared folder gets an error,
  // never a stream into that file.
  Write(Path("1.sh"), "root's\n");
  // The file belongs to the parent's user in a folder of mode 01777, so the other user may not
  // unlink it. The child gives 0 only for this exact message, 2 for another message, and 1 when
  // CreateFresh gave a stream.
  EXPECT_EQ(InChildAsNobody([&] {
              try {
                fw::TextOutputStream::CreateFresh(fw::FolderItem(Path("1.sh")), 0644);
              } catch (const fw::IOException& e) {
                return e.what() == "Could not remove what stands at " + Path("1.sh") +
                                       ": Operation not permitted"
                           ? 0
                           : 2;
              }
              return 1;
            }),
            0);
  // Nothing was written into the file when the removal failed.
  EXPECT_EQ(WholeFile(Path("1.sh")), "root's\n");
}

TEST_F(StreamTest, OpenOwnedReadsOnlyARegularFileOfItsOwner) {
  const std::string own = Path("own");
  Write(own, "ENABLED\n");
  struct Case {
    std::string what;
    std::function<void(const std::string& path)> make;
    bool opens = false;  // else nothing is opened
  };
  // Only "own file" opens. A link is refused even when it leads to the owner's own file, a FIFO is
  // refused even when its owner matches, and a folder or another user's file is refused as well;
  // each of these gives a null stream, not an exception.
  const std::vector<Case> cases = {
      {.what = "own file",
       .make = [&](const std::string& p) { Write(p, "ENABLED\n"); },
       .opens = true},
      {.what = "nothing", .make = [](const std::string&) {}},
      {.what = "link to own file",
       .make = [&](const std::string& p) { AsNobody("ln -s " + own + " " + p); }},
      {.what = "FIFO of another user",
       .make = [&](const std::string& p) { AsNobody("mkfifo " + p); }},
      {.what = "own FIFO",
       .make = [&](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {.what = "file of another user",
       .make = [&](const std::string& p) { AsNobody("echo ENABLED > " + p); }},
      {.what = "folder",
       .make = [&](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("x.txt");
    c.make(path);
    // The expected owner is the test's own effective id, so the files written by this process
    // count as owned.
    auto in = fw::TextInputStream::OpenOwned(fw::FolderItem(path), geteuid());
    EXPECT_EQ(static_cast<bool>(in), c.opens);
    if (in) {
      EXPECT_EQ(in->ReadLine(), "ENABLED");
      EXPECT_TRUE(in->EndOfFile());
    }
    // rm -rf clears whatever kind of thing the case made, so the next case starts from an empty
    // path.
    Sh("rm -rf " + path);
  }
  // The owner's own file that the owner may not read is an error.
  EXPECT_EQ(InChildAsNobody([&] {
              // Written by the child, so the file's owner is the child's user and matches kNobody;
              // mode 0 then denies reading even to that owner. This must throw, unlike a file of
              // another owner, which only gives null.
              Write(Path("mine"), "x\n");
              chmod(Path("mine").c_str(), 0);
              try {
                fw::TextInputStream::OpenOwned(fw::FolderItem(Path("mine")), kNobody);
              } catch (const fw::IOException&) {
                return 0;
              }
              return 1;
            }),
            0);
}

TEST_F(StreamTest, RemovePathNeverFollowsLinks) {
  Write(Path("keep"), "kept\n");
  // tree/a/up leads back to dir_, which holds tree itself and keep, and tree/file leads to keep;
  // following either link would destroy what the test checks afterwards.
  ASSERT_EQ(Sh("mkdir -p " + Path("tree/a/b") + " && ln -s " + dir_ + " " + Path("tree/a/up") +
               " && ln -s " + Path("keep") + " " + Path("tree/file")),
            0);
  // True means all of tree went; only the links are removed, never what they point to.
  EXPECT_TRUE(fw::RemovePath(Path("tree")));
  EXPECT_FALSE(fw::FolderItem(Path("tree")).Exists());
  EXPECT_EQ(WholeFile(Path("keep")), "kept\n");
  // A path with nothing at it counts as removed.
  EXPECT_TRUE(fw::RemovePath(Path("never-there")));
  // The root folder is refused with false.
  EXPECT_FALSE(fw::RemovePath("/"));
}

// A mount for as long as the object lives: a file system of its own, or a
// bind mount of a folder of the same file system.
class Mount {
 public:
  // An empty source mounts a new tmpfs; any other source is bind-mounted. A failed mount is
  // recorded as a failed check, and the object still runs umount when it is destroyed.
  Mount(const std::string& source, const std::string& at) : at_(at) {
    const std::string how = source.empty() ? "-t tmpfs tmpfs" : "--bind " + source;
    EXPECT_EQ(Sh("mkdir -p " + at + " && mount " + how + " " + at), 0);
  }
  // Unmounts at the end of scope so that the tree around the mount point can be removed
  // afterwards.
  ~Mount() { Sh("umount " + at_); }
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;

 private:
  std::string at_;
};

// What is mounted inside keeps all it holds, whichever removal comes, and the
// removal names it; all else goes.
TEST_F(StreamTest, RemovalsNeverEnterAnotherMount) {
  // why is the exact text expected from the removal, with paths relative to the folder it starts
  // from.
  struct Removal {
    const char* name;
    std::function<bool(std::string*)> remove;
    std::string why;
    bool restGone;  // the tree's other file
  };
  const std::string tree = Path("tree");
  const std::vector<Removal> removals = {
      {.name = "emptying the folder",
       .remove =
           [&](std::string* why) {
             // EmptyFolder works on an open folder descriptor, not a path; UniqueFd closes it at
             // the end of the lambda.
             const fw::UniqueFd fd(open(tree.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
             return fw::EmptyFolder(fd.Get(), why);
           },
       .why = "a/m: another file system is mounted there",
       .restGone = true},
      {.name = "removing the folder",
       .remove = [&](std::string* why) { return fw::RemovePath(tree, why); },
       .why = "a/m: another file system is mounted there",
       .restGone = true},
      {.name = "removing the mount's folder",
       .remove = [&](std::string* why) { return fw::RemovePath(tree + "/a/m", why); },
       .why = "another file system is mounted there",
       .restGone = false},
  };
  ASSERT_EQ(Sh("mkdir " + Path("elsewhere")), 0);
  // Each removal runs against a tmpfs and against a bind mount of a folder of the same file
  // system; the bind mount shares its device with the tree, so it has to be found by more than a
  // change of device.
  for (const char* source : {"", "elsewhere"}) {
    for (const Removal& r : removals) {
      SCOPED_TRACE(std::string(r.name) + (*source ? ", a bind mount" : ", a tmpfs"));
      ASSERT_EQ(Sh("mkdir -p " + tree + "/a && echo x > " + tree + "/a/file"), 0);
      {
        // A non-empty source is made into dir_/elsewhere; writing into the bind mount writes into
        // that folder.
        const Mount mount(*source ? Path(source) : "", tree + "/a/m");
        Write(tree + "/a/m/file", "kept\n");
        std::string why;
        // False because something was left; the mount's file must still read "kept".
        EXPECT_FALSE(r.remove(&why));
        EXPECT_EQ(why, r.why);
        EXPECT_EQ(WholeFile(tree + "/a/m/file"), "kept\n");
        // EXPECT_NE against restGone means the file exists exactly when restGone is false.
        EXPECT_NE(fw::FolderItem(tree + "/a/file").Exists(), r.restGone);
      }
      // The Mount was destroyed at the end of the block, so with nothing mounted the whole tree
      // now goes and the result is true.
      EXPECT_TRUE(fw::RemovePath(tree));
    }
  }
}

// Folders nested up to the limit are removed; deeper ones are left, and the
// removal says why.
TEST_F(StreamTest, RemovalsReachTheDepthLimit) {
  struct Case {
    int depth;
    bool removed;
  };
  // Depth counts the "d" folders below tree, with a file at the bottom: 140, the limit itself, and
  // one level past it.
  for (const Case& c : std::vector<Case>{
           {.depth = 140, .removed = true},
           {.depth = fw::kMaxRemovalDepth, .removed = true},
           {.depth = fw::kMaxRemovalDepth + 1, .removed = false},
       }) {
    SCOPED_TRACE(c.depth);
    std::string at = Path("tree");
    ASSERT_EQ(mkdir(at.c_str(), 0700), 0);
    for (int level = 0; level < c.depth; ++level) {
      at += "/d";
      ASSERT_EQ(mkdir(at.c_str(), 0700), 0);
    }
    Write(at + "/f", "x");
    const fw::UniqueFd fd(open(Path("tree").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::string why;
    // On success the reason stays empty; past the limit the result is false and the reason gives
    // the limit.
    EXPECT_EQ(fw::EmptyFolder(fd.Get(), &why), c.removed);
    EXPECT_EQ(why, c.removed ? ""
                             : "folders nested more than " + std::to_string(fw::kMaxRemovalDepth) +
                                   " deep");
    // tree/d exists afterwards exactly when the removal failed.
    EXPECT_NE(fw::FolderItem(Path("tree/d")).Exists(), c.removed);
    Sh("rm -rf " + Path("tree"));
  }
}

// A folder is moved aside whole, a mount inside it included; the leftovers'
// clean-up then removes all of it but the mount, and the rest once the mount
// is gone.
TEST_F(StreamTest, MovedAsideWithItsMountsAndRemovedLater) {
  // tmp holds an ordinary file and a tmpfs mounted at tmp/m with a file of its own.
  ASSERT_EQ(
      Sh("mkdir -p " + Path("tmp/m") + " && echo x > " + Path("tmp/file") +
         " && mount -t tmpfs tmpfs " + Path("tmp/m") + " && echo kept > " + Path("tmp/m/file")),
      0);
  const fw::UniqueFd fd(open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::string why;
  // MoveAside renames "tmp" inside the folder of fd to the prefix plus six characters and gives
  // that name; on failure it fills why, which the next line prints.
  const std::optional<std::string> aside = fw::MoveAside(fd.Get(), "tmp", "discarded-", why);
  ASSERT_TRUE(aside) << why;
  EXPECT_TRUE(aside->starts_with("discarded-"));
  EXPECT_EQ(aside->size(), std::string("discarded-").size() + 6);
  EXPECT_FALSE(fw::FolderItem(Path("tmp")).Exists());
  // The first clean-up removes the moved folder's own file but leaves the mount, and so the folder
  // around it; once the mount is gone, the second clean-up removes the rest.
  fw::TemporaryFolder::RemoveLeftovers(dir_, "discarded-");
  EXPECT_EQ(WholeFile(Path(*aside + "/m/file")), "kept\n");
  EXPECT_FALSE(fw::FolderItem(Path(*aside + "/file")).Exists());
  ASSERT_EQ(Sh("umount " + Path(*aside + "/m")), 0);
  fw::TemporaryFolder::RemoveLeftovers(dir_, "discarded-");
  EXPECT_FALSE(fw::FolderItem(Path(*aside)).Exists());
}

// ---------------------------------------------------------------------------
// Clock and libraries

TEST(DateTimeTest, NowAndShortText) {
  fw::DateTime now = fw::DateTime::Now();
  // Only rough bounds, since the real clock gives a different time each run.
  EXPECT_GE(now.Year, 2024);
  EXPECT_GE(now.Month, 1);
  EXPECT_LE(now.Month, 12);
  fw::DateTime fixed;
  fixed.Year = 2024, fixed.Month = 3, fixed.Day = 7, fixed.Hour = 9, fixed.Minute = 5,
  fixed.Second = 1;
  // Now takes its value from the given function until nullptr brings the real clock back; the
  // reset matters, as every later Now in the process would otherwise give the fixed time.
  fw::DateTime::SetClockForTesting([fixed] { return fixed; });
  EXPECT_EQ(fw::DateTime::Now().Day, 7);
  fw::DateTime::SetClockForTesting(nullptr);
  // Copied into a std::string, since the pointer setlocale gives may be overwritten by the next
  // call; the time locale is set to "C" because ToString's layout follows it.
  const std::string saved = std::setlocale(LC_TIME, nullptr);
  std::setlocale(LC_TIME, "C");
  // In the "C" locale the date is month/day/two-digit year and the time is hour:minute with
  // leading zeros, seconds left out; the first argument selects the date part and the second the
  // time part.
  EXPECT_EQ(fixed.ToString(1, 1), "03/07/24 09:05");
  EXPECT_EQ(fixed.ToString(1, 0), "03/07/24");
  EXPECT_EQ(fixed.ToString(0, 1), "09:05");
  std::setlocale(LC_TIME, saved.c_str());
}

TEST(LibraryTest, LooksUpFunctionsByName) {
  // The library name has no suffix; an unknown function or library gives null rather than an
  // exception.
  EXPECT_NE(fw::LookupFunction("libgtk-3", "gtk_css_provider_new"), nullptr);
  EXPECT_EQ(fw::LookupFunction("libgtk-3", "gtk_no_such_function"), nullptr);
  EXPECT_EQ(fw::LookupFunction("libno-such-library", "gtk_css_provider_new"), nullptr);
  // A name the filter answers false for is looked up as if it were missing; other names are not
  // affected, and nullptr removes the filter.
  fw::SetLookupFilterForTesting(
      [](const std::string& name) { return name != "gtk_css_provider_new"; });
  EXPECT_EQ(fw::LookupFunction("libgtk-3", "gtk_css_provider_new"), nullptr);
  EXPECT_NE(fw::LookupFunction("libgtk-3", "gtk_style_context_add_provider_for_screen"), nullptr);
  fw::SetLookupFilterForTesting(nullptr);
  EXPECT_NE(fw::LookupFunction("libgtk-3", "gtk_css_provider_new"), nullptr);
}

}  // namespace
