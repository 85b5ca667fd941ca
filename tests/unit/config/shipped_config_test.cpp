// The shipped QX.KEY and QX.EXT load without an error and give what their comments promise.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/ext_file.hpp"
#include "config/key_file.hpp"
#include "config_fixture.hpp"
#include "dos/dos_name.hpp"
#include "text/host/iconv_converter.hpp"
#include "text/utf8.hpp"

namespace qx {
namespace {

std::string shipped(const char* name) {
  // From the fixtures' absolute path: __FILE__ may be relative to the build directory.
  auto path = std::filesystem::path(QX_FIXTURE_DIR) / "../../share" / name;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class ShippedConfig : public test::ConfigTest {
 protected:
  const KeyBinding* row_of(std::int16_t code) const {
    for (const KeyBinding& b : qx.bindings) {
      if (b.code == kEndRow) break;
      if (b.code == code) return &b;
    }
    return nullptr;
  }
};

TEST_F(ShippedConfig, FilesAreShiftJisWithCrLfLineEnds) {
  for (const char* name : {"QX.KEY", "QX.EXT"}) {
    std::string bytes = shipped(name);
    ASSERT_FALSE(bytes.empty()) << name;
    EXPECT_TRUE(bytes.ends_with("\r\n")) << name;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\n') {
        EXPECT_EQ(bytes[i - 1], '\r') << name << " byte " << i;
      }
    }
    EXPECT_FALSE(utf8::looks_like_text(bytes)) << name;
    std::string utf8 = cp932::IconvConverter().to_utf8(bytes, "\x01");
    EXPECT_EQ(utf8.find('\x01'), std::string::npos) << name;
  }
}

TEST_F(ShippedConfig, KeyFileBindsKeysAndFillsEveryHelpRow) {
  std::string text = shipped("QX.KEY");
  std::erase(text, '\r');  // the text-mode reader's CR LF
  config::MemoryLines lines(text);
  ASSERT_EQ(exit_code_of([&] { read_key_lines(qx, lines); }), -1);
  for (int i = 0; i < kHelpRows; ++i) {
    EXPECT_EQ(std::strlen(qx.key_help_rows[i].data()), 80u) << i;
    EXPECT_NE(std::string(qx.key_help_rows[i].data()), std::string(80, ' ')) << i;
  }
  ASSERT_NE(row_of(28), nullptr);  // RETURN: a directory is entered (BS is the way up)
  EXPECT_STREQ(row_of(28)->condition, "\\");
  // No row that can never run: an extension condition is "." (none) or one an entry can have
  // (the listing holds no "." or ".." entries).
  for (const KeyBinding& b : qx.bindings) {
    if (b.code == kEndRow) break;
    const std::string condition = b.condition;
    if (condition.empty() || condition == "\t" || condition == "*" || condition == "_" ||
        condition == "\\") {
      continue;  // no extension, a further line of the command above, or one that can hold
    }
    EXPECT_TRUE(condition.starts_with('.') && dos::is_legal_83("X" + condition)) << condition;
  }
  ASSERT_NE(row_of(114), nullptr);  // the idle key starts the screen saver
  EXPECT_STREQ(row_of(114)->command_text, "QXSS");
  ASSERT_NE(row_of(115), nullptr);  // the launcher table of "lz"
  EXPECT_STREQ(row_of(115)->condition, ".TXT");
  // "lz" runs its rows unexpanded with the file's path after them: no macro may stand there.
  for (const KeyBinding* b = row_of(115); b->code == 115 || b->code == kContinuationRow; ++b) {
    EXPECT_EQ(std::strchr(b->command_text, '$'), nullptr) << b->command_text;
  }
  // Every command begins with an internal command, "!" or a program named in upper case.
  for (const KeyBinding& b : qx.bindings) {
    if (b.code == kEndRow) break;
    unsigned char c = b.command_text[0];
    EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '!' || c == '$' || (c >= 'A' && c <= 'Z'))
        << b.command_text;
  }
}

TEST_F(ShippedConfig, KeyFileStoresEveryRowAndNamesOnlyKnownInternalCommands) {
  std::string text = shipped("QX.KEY");
  std::erase(text, '\r');
  // The rows of the file: every line but empty ones, comments and help blocks.
  int written_rows = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(':')) {
      std::getline(in, line);
      std::getline(in, line);
    } else if (!line.empty() && line[0] != ';') {
      ++written_rows;
    }
  }
  config::MemoryLines lines(text);
  ASSERT_EQ(exit_code_of([&] { read_key_lines(qx, lines); }), -1);
  // None is dropped: no key outside the tables, no key defined twice.
  int stored_rows = 0;
  while (qx.bindings[stored_rows].code != kEndRow) ++stored_rows;
  EXPECT_EQ(stored_rows, written_rows);

  const std::string internal_commands =
      " up do pu pd to en ru rd m1 ms mx mr cm s0 s1 s2 s3 s4 s5 s6 on si da uo at di ud d< d>"
      " mu ur cd md co mo re de rm lz ge wr kr er pa ok us qu hn ds ";
  for (int i = 0; i < stored_rows; ++i) {
    std::string command = qx.bindings[i].command_text;
    if (command.empty() || command[0] < 'a' || command[0] > 'z') continue;
    std::string code = command.substr(0, command.size() > 1 && command[1] > ' ' ? 2 : 1);
    EXPECT_NE(internal_commands.find(" " + code + " "), std::string::npos) << command;
    // "lz" puts the names it finds right after its directory, which must end in a backslash.
    if (code == "lz") {
      EXPECT_TRUE(command.ends_with("\\")) << command;
    }
  }
}

// The programs a fresh Debian system has (packages of priority required or important), the
// shell's own commands that "!" lines use, and the programs this project installs.
struct KnownProgram {
  const char* name;
  const char* from;
};
constexpr KnownProgram kKnownPrograms[] = {
    {"LV", "lv (a dependency of the package)"},
    {"VIM", "vim (a dependency of the package)"},
    {"echo", "the shell"},
    {"cd", "the shell"},
    {"}", "the shell (the end of the group that cd begins)"},
    {"QXSS", "this project"},
    {"QXLHA", "this project"},
    {"QXVIEW", "this project (shipped beside QX.KEY; runs lv after nkf, dependencies)"},
};

// The program a command line names: its first word ("*" and "!" taken off); empty for a line
// that runs the file under the cursor ($C), a command line the user types ($i) or the user's
// own shell (%SHELL%).
std::string program_of(std::string line) {
  if (line.starts_with('*') || line.starts_with('!')) line.erase(0, 1);
  std::string word = line.substr(0, line.find(' '));
  while (word.ends_with(';')) word.pop_back();
  if (word.starts_with('$') || word.starts_with('%')) return {};
  return word;
}

TEST_F(ShippedConfig, KeyFileNamesOnlyProgramsEveryDebianHasOrTheProjectInstalls) {
  std::string text = shipped("QX.KEY");
  std::erase(text, '\r');
  config::MemoryLines lines(text);
  ASSERT_EQ(exit_code_of([&] { read_key_lines(qx, lines); }), -1);
  int programs = 0;
  for (const KeyBinding& b : qx.bindings) {
    if (b.code == kEndRow) break;
    const unsigned char c = b.command_text[0];
    if (c >= 'a' && c <= 'z') continue;  // an internal command
    const std::string program = program_of(b.command_text);
    if (program.empty()) continue;
    ++programs;
    bool known = false;
    for (const KnownProgram& k : kKnownPrograms) known = known || program == k.name;
    EXPECT_TRUE(known) << b.command_text;
  }
  EXPECT_GT(programs, 5);
  // The archive tool the shipped table names is the project's own.
  std::string ext = shipped("QX.EXT");
  EXPECT_NE(ext.find("\r\n*QXLHA e\r\n"), std::string::npos);
}

TEST_F(ShippedConfig, ExtFileHasAnExtractorAndRules) {
  std::string text = shipped("QX.EXT");
  std::erase(text, '\r');
  config::MemoryLines lines(text);
  ASSERT_EQ(exit_code_of([&] { read_ext_lines(qx, lines); }), -1);
  EXPECT_STREQ(qx.extract_command, "QXLHA e");
  ASSERT_NE(find_ext_rule(qx, ".PDF"), nullptr);
  EXPECT_EQ(find_ext_rule(qx, ".PDF")->mode, 1);
  EXPECT_EQ(find_ext_rule(qx, ".MAG")->skip, 0x0C);
  EXPECT_EQ(find_ext_rule(qx, ".LZH"), nullptr);  // archives are read as archives
}

}  // namespace
}  // namespace qx
