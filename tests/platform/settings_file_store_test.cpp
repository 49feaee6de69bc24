#include "platform/posix/settings_file_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/posix/regedit_file.h"
#include "temp_config_home.h"

namespace orvalin::posix {
namespace {

using testing::TempConfigHome;
using namespace std::string_literals;

constexpr const char* kSection = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Q7zrv_Orvalin]";

class SettingsFileStoreTest : public TempConfigHome {};

TEST_F(SettingsFileStoreTest, LivesInTheConfigHome) {
  EXPECT_EQ(posix::SettingsFileStore().Folder(), Home() / "Q7zrv_Orvalin");
  const char* home = std::getenv("HOME");
  const std::optional<std::string> saved_home =
      home ? std::optional<std::string>(home) : std::nullopt;
  ::setenv("HOME", "/home/op", 1);
  ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  EXPECT_EQ(posix::SettingsFolder(), "/home/op/.config/Q7zrv_Orvalin");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(posix::SettingsFolder(), "/home/op/.config/Q7zrv_Orvalin");
  if (saved_home) {
    ::setenv("HOME", saved_home->c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
}

TEST_F(SettingsFileStoreTest, EnsureKeyCreatesFolderAndPrivateFile) {
  posix::SettingsFileStore store;
  EXPECT_FALSE(store.WriteDword("Com", 1)) << "no key yet";
  EXPECT_FALSE(std::filesystem::exists(File()));
  ASSERT_TRUE(store.EnsureKey());
  EXPECT_EQ(FileText(), std::string("REGEDIT4\n\n") + kSection + "\n");
  struct stat info {};
  ASSERT_EQ(::stat(File().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_TRUE(store.EnsureKey());
  EXPECT_EQ(FileText(), std::string("REGEDIT4\n\n") + kSection + "\n");
}

TEST_F(SettingsFileStoreTest, TextsRoundTripWithEscapes) {
  posix::SettingsFileStore store;
  ASSERT_TRUE(store.EnsureKey());
  const std::string texts[] = {
      "",          "CQ.wav", "C:\\wav\\cq \"long\".wav", "\\", "\"", "trailing\\", "Zürich – 5 dB",
      "  spaced  "};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(store.WriteText("FileName", text));
    const auto read = store.Read("FileName");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->type, ValueType::kSz);
    EXPECT_EQ(read->text, text);
  }
  ASSERT_TRUE(store.WriteText("FileName", "a\\b\"c"));
  EXPECT_NE(FileText().find("\"FileName\"=\"a\\\\b\\\"c\"\n"), std::string::npos);
}

TEST_F(SettingsFileStoreTest, TextsThatBreakALineAreRefused) {
  posix::SettingsFileStore store;
  ASSERT_TRUE(store.EnsureKey());
  ASSERT_TRUE(store.WriteText("FileName", "CQ.wav"));
  const std::string before = FileText();
  for (const std::string& text :
       {std::string("a\nb"), std::string("a\rb"), std::string("a\0b", 3)}) {
    EXPECT_FALSE(store.WriteText("FileName", text));
    EXPECT_FALSE(store.WriteDword(text, 1));
  }
  EXPECT_EQ(FileText(), before);
}

TEST_F(SettingsFileStoreTest, NamesMatchWithoutCaseAndAreWrittenAsGiven) {
  PutFile(std::string("REGEDIT4\n\n") + kSection + "\n\"COM\"=dword:00000004\n\"x\"=\"y\"\n");
  posix::SettingsFileStore store;
  EXPECT_EQ(store.Read("com")->dword, 4u);
  ASSERT_TRUE(store.WriteDword("Com", 12));
  EXPECT_EQ(FileText(),
            std::string("REGEDIT4\n\n") + kSection + "\n\"Com\"=dword:0000000c\n\"x\"=\"y\"\n");
}

TEST_F(SettingsFileStoreTest, FileWithoutTheKey) {
  const std::string other =
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n\"Com\"=dword:00000009";
  PutFile(other);
  posix::SettingsFileStore store;
  EXPECT_FALSE(store.Read("Com"));
  EXPECT_FALSE(store.WriteDword("Com", 2));
  EXPECT_EQ(FileText(), other);
  ASSERT_TRUE(store.EnsureKey());
  ASSERT_TRUE(store.WriteDword("Com", 2));
  EXPECT_EQ(FileText(), other + "\r\n\r\n" + kSection + "\r\n\"Com\"=dword:00000002\r\n");
  EXPECT_EQ(store.Read("Com")->dword, 2u);
}

// An export from Windows with CRLF, other keys, binary values wrapped over lines and
// lines of no known form: everything not written is kept byte for byte.
TEST_F(SettingsFileStoreTest, WindowsExportIsReadAndKeptVerbatim) {
  const std::string head =
      "REGEDIT4\r\n"
      "\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n"
      "\"Com\"=dword:00000007\r\n"
      "\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Q7zrv_Orvalin]\r\n";
  const std::string blob = "\"Blob\"=hex:01,02\r\n";
  const std::string tail =
      "\"Path\"=hex(2):25,00,53,00,\\\r\n"
      "  59,00,00,00\r\n"
      "\"FileName\"=\"My \\\"CQ\\\" C:\\\\wav.wav\"\r\n"
      "; a comment\r\n"
      "garbage \x01\xff line\r\n";
  const std::string after =
      "\r\n"
      "[HKEY_CURRENT_USER\\Software\\Foo]\r\n"
      "\"X\"=\"y\"\r\n"
      "\r\n";
  PutFile(head + "\"com\"=dword:00000003\r\n" + blob + tail + after);

  posix::SettingsFileStore store;
  EXPECT_EQ(store.Read("Com")->dword, 3u);
  EXPECT_EQ(store.Read("FileName")->text, "My \"CQ\" C:\\wav.wav");
  EXPECT_EQ(store.Read("Blob")->type, ValueType::kOther);
  EXPECT_EQ(store.Read("Path")->type, ValueType::kOther);
  EXPECT_FALSE(store.Read("X"));

  ASSERT_TRUE(store.WriteDword("Com", 3));
  ASSERT_TRUE(store.WriteText("Longitudine", "8.000000"));
  EXPECT_EQ(FileText(), head + "\"Com\"=dword:00000003\r\n" + blob + tail +
                            "\"Longitudine\"=\"8.000000\"\r\n" + after);
}

// Damaged or foreign lines: what parses is read, the rest is kept, a new value is added.
TEST_F(SettingsFileStoreTest, DamagedLinesCostNothingElse) {
  const struct {
    const char* name;
    std::string body;  // the key's lines
    std::optional<std::uint32_t> com;
  } rows[] = {
      {"bad dword digits", "\"Com\"=dword:xyz\n\"ComSpeed\"=dword:00009600\n", std::nullopt},
      {"dword of nine digits", "\"Com\"=dword:123456789\n", std::nullopt},
      {"short dword", "\"Com\"=dword:1e\n", 0x1e},
      {"later line wins", "\"Com\"=dword:00000001\n\"com\"=dword:00000002\n", 2},
      {"unclosed quote", "\"Com=dword:00000005\n", std::nullopt},
      {"text with trailing junk", "\"Com\"=\"5\" junk\n", std::nullopt},
      {"binary junk", "\x00\x01\xfe\"\\\n\"Com\"=dword:00000006\n"s, 6},
      {"deletion mark", "\"Com\"=-\n", std::nullopt},
      {"continuation at the end", "\"Com\"=dword:00000008\n\"B\"=hex:01,\\", 8},
      {"blanks around =", "  \"Com\" =\tdword:00000009  \n", 9},
      {"malformed section ends the key", "\"Com\"=dword:00000001\n[HKEY_CURRENT\n\"Com\"=dword:2\n",
       1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string original = std::string("REGEDIT4\n\n") + kSection + "\n" + row.body;
    PutFile(original);
    posix::SettingsFileStore store;
    const auto com = store.Read("Com");
    if (row.com) {
      ASSERT_TRUE(com);
      EXPECT_EQ(com->dword, *row.com);
    } else {
      EXPECT_TRUE(!com || com->type != ValueType::kDword);
    }
    ASSERT_TRUE(store.WriteText("Added", "yes"));
    std::string rewritten = FileText();
    const std::string added = "\"Added\"=\"yes\"\n";
    const auto at = rewritten.find(added);
    ASSERT_NE(at, std::string::npos);
    rewritten.erase(at, added.size());
    // An unended last line gains its line end when a value follows it.
    if (original.back() != '\n' && rewritten.size() == original.size() + 1)
      rewritten.pop_back();
    EXPECT_EQ(rewritten, original);
    EXPECT_EQ(store.Read("Added")->text, "yes");
  }
}

TEST_F(SettingsFileStoreTest, EmptyOrByteOrderMarkedFiles) {
  PutFile("");
  posix::SettingsFileStore store;
  EXPECT_FALSE(store.WriteDword("Com", 1));
  ASSERT_TRUE(store.EnsureKey());
  EXPECT_EQ(FileText(), std::string("REGEDIT4\n\n") + kSection + "\n");

  const std::string marked =
      std::string("\xEF\xBB\xBF") + kSection + "\r\n\"Com\"=dword:00000002\r\n";
  PutFile(marked);
  EXPECT_EQ(store.Read("Com")->dword, 2u);
  ASSERT_TRUE(store.WriteDword("Com", 3));
  EXPECT_EQ(FileText(), std::string("\xEF\xBB\xBF") + kSection + "\r\n\"Com\"=dword:00000003\r\n");
}

TEST_F(SettingsFileStoreTest, RewriteKeepsThePermissionBits) {
  posix::SettingsFileStore store;
  ASSERT_TRUE(store.EnsureKey());
  ASSERT_EQ(::chmod(File().c_str(), 0640), 0);
  ASSERT_TRUE(store.WriteDword("Com", 1));
  struct stat info {};
  ASSERT_EQ(::stat(File().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// Places where the store cannot work: every call fails, none hangs or crashes, and what
// is there stays.
TEST_F(SettingsFileStoreTest, UnusablePlaces) {
  const struct {
    const char* name;
    std::function<void()> make;
  } rows[] = {
      {"a file where the folder should be", [&] { std::ofstream(Folder()) << "x"; }},
      {"a folder where the file should be", [&] { std::filesystem::create_directories(File()); }},
      {"a FIFO where the file should be",
       [&] {
         std::filesystem::create_directories(Folder());
         ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
       }},
      {"a folder where the lock should be",
       [&] { std::filesystem::create_directories(Folder() / "settings.reg.lock"); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(Folder());
    row.make();
    const auto type = std::filesystem::symlink_status(Folder()).type();
    posix::SettingsFileStore store;
    EXPECT_FALSE(store.EnsureKey());
    EXPECT_FALSE(store.WriteDword("Com", 1));
    EXPECT_FALSE(store.WriteText("FileName", "CQ.wav"));
    EXPECT_FALSE(store.Read("Com"));
    EXPECT_EQ(std::filesystem::symlink_status(Folder()).type(), type);
    EXPECT_FALSE(std::filesystem::is_regular_file(File()));
  }
  posix::SettingsFileStore nowhere{std::filesystem::path()};
  EXPECT_FALSE(nowhere.EnsureKey());
  EXPECT_FALSE(nowhere.WriteDword("Com", 1));
  EXPECT_FALSE(nowhere.Read("Com"));
}

TEST_F(SettingsFileStoreTest, WriteProtectedFileDropsWrites) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "permission bits do not bind root";
  posix::SettingsFileStore store;
  ASSERT_TRUE(store.EnsureKey());
  ASSERT_TRUE(store.WriteDword("Com", 4));
  ASSERT_EQ(::chmod(File().c_str(), 0400), 0);
  EXPECT_FALSE(store.WriteDword("Com", 5));
  EXPECT_EQ(store.Read("Com")->dword, 4u);
}

// Windows keeps the key elsewhere for a 32-bit program and for a user without write
// rights to it, and an export made there names that place.
TEST_F(SettingsFileStoreTest, KeyIsFoundWhereWindowsKeepsIt) {
  const struct {
    const char* section;
    bool is_key;
  } rows[] = {
      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Q7zrv_Orvalin", true},
      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Q7zrv_Orvalin", true},
      {"hkey_local_machine\\software\\wow6432node\\Q7ZRV_ORVALIN", true},
      {"HKEY_CURRENT_USER\\Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\Q7zrv_Orvalin",
       true},
      {"HKEY_CURRENT_USER\\Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\"
       "Q7zrv_Orvalin",
       true},
      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Q7zrv_Orvalin\\Sub", false},
      {"HKEY_CURRENT_USER\\Software\\Q7zrv_Orvalin", false},
      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Other\\Q7zrv_Orvalin", false},
      {"-HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Q7zrv_Orvalin", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.section);
    const std::string original =
        std::string("REGEDIT4\n\n[") + row.section + "]\n\"Com\"=dword:00000005\n";
    PutFile(original);
    posix::SettingsFileStore store;
    const auto com = store.Read("Com");
    EXPECT_EQ(com.has_value(), row.is_key);
    EXPECT_EQ(store.WriteDword("ComSpeed", 9600), row.is_key);
    EXPECT_EQ(FileText(), row.is_key ? original + "\"ComSpeed\"=dword:00002580\n" : original);
  }
}

// A dotfile manager keeps settings.reg as a link into its own folder: a write goes to the
// file the links end in, and the link stays.
TEST_F(SettingsFileStoreTest, LinkedFileIsWrittenThrough) {
  const std::filesystem::path dotfiles = Home() / "dotfiles";
  const std::filesystem::path target = dotfiles / "orvalin.reg";
  const std::string keyed = std::string("REGEDIT4\n\n") + kSection + "\n";
  const struct {
    const char* name;
    std::filesystem::path link_to;      // what settings.reg points to
    std::filesystem::path second_link;  // if set, a link there to the target
    bool target_exists;
    bool folder_is_link;  // the settings folder itself a link to dotfiles/config
  } rows[] = {
      {"absolute link", target, {}, true, false},
      {"relative link", "../dotfiles/orvalin.reg", {}, true, false},
      {"chain of links", dotfiles / "current.reg", dotfiles / "current.reg", true, false},
      {"link to a file still to be made", target, {}, false, false},
      {"relative link in a linked folder", "../orvalin.reg", {}, true, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(Folder());
    std::filesystem::remove_all(dotfiles);
    std::filesystem::create_directories(dotfiles);
    if (row.folder_is_link) {
      std::filesystem::create_directories(dotfiles / "config");
      std::filesystem::create_directory_symlink(dotfiles / "config", Folder());
    } else {
      std::filesystem::create_directories(Folder());
    }
    if (row.target_exists) {
      std::ofstream(target, std::ios::binary) << keyed;
      ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    }
    if (!row.second_link.empty())
      std::filesystem::create_symlink("orvalin.reg", row.second_link);
    std::filesystem::create_symlink(row.link_to, File());

    posix::SettingsFileStore store;
    ASSERT_TRUE(store.EnsureKey());
    ASSERT_TRUE(store.WriteDword("Com", 2));
    EXPECT_TRUE(std::filesystem::is_symlink(File()));
    EXPECT_EQ(FileText(), keyed + "\"Com\"=dword:00000002\n");
    EXPECT_EQ(store.Read("Com")->dword, 2u);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, row.target_exists ? 0640u : 0600u);
    EXPECT_FALSE(std::filesystem::exists(target.string() + ".new"));
    EXPECT_FALSE(std::filesystem::exists(Folder() / "settings.reg.new"));
  }
}

// Whatever sits where the next version of the file is made gives way to it; a FIFO there
// must not hang the writer.
TEST_F(SettingsFileStoreTest, FifoInThePlaceOfTheNewFileGivesWay) {
  posix::SettingsFileStore store;
  ASSERT_TRUE(store.EnsureKey());
  ASSERT_EQ(::mkfifo((Folder() / "settings.reg.new").c_str(), 0600), 0);
  EXPECT_TRUE(store.WriteDword("Com", 2));
  EXPECT_EQ(store.Read("Com")->dword, 2u);
  EXPECT_FALSE(std::filesystem::exists(Folder() / "settings.reg.new"));
}

// 16 MiB is far beyond any real key: a bigger file is not read, not ours to rewrite, and
// the operator is told why his settings do not apply.
TEST_F(SettingsFileStoreTest, FileOverTheSizeLimitIsLeftAlone) {
  constexpr std::size_t kLimit = std::size_t{16} << 20;
  std::string text = std::string("REGEDIT4\n\n") + kSection + "\n\"Com\"=dword:00000002\n";
  text.resize(kLimit, '\n');
  PutFile(text);
  posix::SettingsFileStore store;
  EXPECT_EQ(store.Read("Com")->dword, 2u);

  text.push_back('\n');
  PutFile(text);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(store.Read("Com"));
  EXPECT_FALSE(store.EnsureKey());
  EXPECT_FALSE(store.WriteDword("Com", 3));
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::filesystem::file_size(File()), kLimit + 1);
  // Once, and with the reason.
  EXPECT_EQ(told, "orvalin: the settings file " + File().string() +
                      " is larger than 16 MiB; it is left as it is, the defaults apply and no "
                      "setting is saved\n");
}

// The same key as each Windows or Linux tool may write it: 8-bit with any line end, and
// UTF-16 in either byte order, with or without a mark. Each is read, needs no key added,
// and is rewritten whole as 8-bit text with its own line ends: nothing is appended in a
// second encoding, and no U+FFFD appears.
enum class Form { kEightBit, kLe, kBe };

struct EncodingCase {
  const char* name;
  Form form;
  bool mark;
  std::string end;
  std::string after;  // bytes past the text, such as a lone last byte
};

std::string Encoded(std::string_view text, Form form, bool mark) {
  if (form == Form::kEightBit)
    return std::string(text);
  std::string bytes = mark ? (form == Form::kLe ? "\xFF\xFE" : "\xFE\xFF") : "";
  for (const char c : text) {  // ASCII only
    bytes.push_back(form == Form::kLe ? c : '\0');
    bytes.push_back(form == Form::kLe ? '\0' : c);
  }
  return bytes;
}

const EncodingCase kEncodings[] = {
    {"REGEDIT4, CR LF", Form::kEightBit, false, "\r\n", ""},
    {"REGEDIT4, LF", Form::kEightBit, false, "\n", ""},
    {"REGEDIT4, CR", Form::kEightBit, false, "\r", ""},
    {"UTF-16LE with a mark, CR LF (regedit's export)", Form::kLe, true, "\r\n", ""},
    {"UTF-16LE without a mark, CR LF", Form::kLe, false, "\r\n", ""},
    {"UTF-16LE with a mark, CR", Form::kLe, true, "\r", ""},
    {"UTF-16LE without a mark, LF", Form::kLe, false, "\n", ""},
    {"UTF-16BE with a mark, CR LF", Form::kBe, true, "\r\n", ""},
    {"UTF-16BE without a mark, LF", Form::kBe, false, "\n", ""},
    {"UTF-16BE with a mark, CR", Form::kBe, true, "\r", ""},
    {"UTF-16LE with a lone last byte", Form::kLe, true, "\r\n", std::string(1, '\0')},
    {"UTF-16BE with a lone last byte", Form::kBe, false, "\n", "\x0A"},
};

TEST_F(SettingsFileStoreTest, EveryEncodingIsReadAndRewrittenWhole) {
  for (const EncodingCase& c : kEncodings) {
    SCOPED_TRACE(c.name);
    const std::string& e = c.end;
    const std::string header =
        c.form == Form::kEightBit ? "REGEDIT4" : "Windows Registry Editor Version 5.00";
    const std::string body =
        e + std::string(kSection) + e + "\"Com\"=dword:00000003" + e + "\"Locator\"=\"JN45\"" + e;
    PutFile(Encoded(header + e + body, c.form, c.mark) + c.after);

    posix::SettingsFileStore store;
    EXPECT_EQ(store.Read("Com")->dword, 3u);
    EXPECT_EQ(store.Read("Locator")->text, "JN45");
    ASSERT_TRUE(store.EnsureKey());
    ASSERT_TRUE(store.WriteDword("Com", 4));
    const std::string text = FileText();
    EXPECT_EQ(text, "REGEDIT4" + e + e + kSection + e + "\"Com\"=dword:00000004" + e +
                        "\"Locator\"=\"JN45\"" + e);
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << "no U+FFFD";
    EXPECT_EQ(store.Read("Com")->dword, 4u);
  }
}

// In a file of mixed line ends a new value ends as the line before it: the file's first
// end, a lone CR, put before the blank line's LF would join with it, and the blank line
// and the next write's place would be lost.
TEST_F(SettingsFileStoreTest, NewValueInMixedLineEndsEndsAsTheLineBefore) {
  const std::string head = "REGEDIT4\r\r" + std::string(kSection) + "\n\"Com\"=dword:00000003\n";
  PutFile(head + "\n");
  posix::SettingsFileStore store;
  ASSERT_TRUE(store.WriteText("Locator", "JN45"));
  ASSERT_TRUE(store.WriteText("FileName", "cq.wav"));
  EXPECT_EQ(FileText(), head + "\"Locator\"=\"JN45\"\n\"FileName\"=\"cq.wav\"\n\n");
  EXPECT_EQ(store.Read("Locator")->text, "JN45");
}

// A UTF-16 file with an unpaired surrogate cannot be read whole: it is left as it is, and
// the operator is told why.
TEST_F(SettingsFileStoreTest, Utf16ThatIsNoTextIsLeftUntouched) {
  const std::string bytes = Encoded(std::string("Windows Registry Editor Version 5.00\r\n\r\n") +
                                        kSection + "\r\n\"FileName\"=\"",
                                    Form::kLe, true) +
                            std::string("\x00\xD8", 2) +
                            Encoded("\"\r\n\"Com\"=dword:00000003\r\n", Form::kLe, false);
  PutFile(bytes);
  posix::SettingsFileStore store;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(store.Read("Com"));
  EXPECT_FALSE(store.EnsureKey());
  EXPECT_FALSE(store.WriteDword("Com", 4));
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(FileText(), bytes);
  EXPECT_EQ(told, "orvalin: the settings file " + File().string() +
                      " holds UTF-16 that is no text (an unpaired surrogate); it is left as it "
                      "is, the defaults apply and no setting is saved\n");
}

}  // namespace
}  // namespace orvalin::posix
