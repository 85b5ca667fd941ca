// The command cases kept as data: one folder per case under tests/e2e/cases/, run in the real
// qx in a pseudo-terminal (the format is in tests/README.md). Each case is a test of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness/pty_terminal.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kCasesDir = fs::path(QX_SOURCE_DIR) / "tests" / "e2e" / "cases";

std::vector<std::string> case_names() {
  std::vector<std::string> names;
  if (!fs::is_directory(kCasesDir)) return names;
  for (const fs::directory_entry& e : fs::directory_iterator(kCasesDir)) {
    if (e.is_directory()) names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A directory's device and inode as "device:inode", the form the hand-off file checks.
std::string identity(const fs::path& dir) {
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0) return "(none)";
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

// The keys of a "> " line: \e ESC, \r, \n, \t, \\ and \xHH; every other byte as it stands.
std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    if (c == 'e') {
      out += '\x1b';
    } else if (c == 'r') {
      out += '\r';
    } else if (c == 'n') {
      out += '\n';
    } else if (c == 't') {
      out += '\t';
    } else if (c == 'x' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// A row the screen file expects: "NN|text".
struct ExpectedRow {
  int row;
  std::string text;
};

std::optional<ExpectedRow> parse_row(const std::string& line) {
  const std::size_t bar = line.find('|');
  if (bar == std::string::npos || bar == 0) return std::nullopt;
  std::string text = line.substr(bar + 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();  // rows are read back trimmed
  return ExpectedRow{std::stoi(line.substr(0, bar)), text};
}

// The folders and environment of one run: drive A: holds the case's tree, drive B: the
// configuration files (found along PATH) and TMP.
class CaseRun {
 public:
  explicit CaseRun(const fs::path& source) : source_(source) {
    fs::create_directories(drive());
    fs::create_directories(sys() / "tmp");
    ::chmod((sys() / "tmp").c_str(), 0700);
    if (fs::is_directory(source / "tree")) {
      fs::copy(source / "tree", drive(), fs::copy_options::recursive);
    }
    fs::copy_file(source / "QX.KEY", sys() / "QX.KEY");
    if (fs::exists(source / "QX.EXT")) {
      fs::copy_file(source / "QX.EXT", sys() / "QX.EXT");
    } else {
      std::ofstream(sys() / "QX.EXT") << "*LHA e\r\n";
    }
  }

  fs::path drive() const { return root_.path() / "a"; }
  fs::path sys() const { return root_.path() / "sys"; }
  fs::path source() const { return source_; }

  // {A}, {B} and {ROOT}: the host directories of the drives and of the whole run.
  std::string substitute(std::string text) const {
    replace_all(text, "{A}", drive().string());
    replace_all(text, "{B}", sys().string());
    replace_all(text, "{ROOT}", root_.path().string());
    replace_all(text, "{A:ID}", identity(drive()));
    replace_all(text, "{B:ID}", identity(sys()));
    return text;
  }

  // The case's own setup script, run by sh in drive A:'s directory.
  bool run_setup() const {
    if (!fs::exists(source_ / "setup")) return true;
    const std::string command =
        "cd '" + drive().string() + "' && sh '" + (source_ / "setup").string() + "'";
    return std::system(command.c_str()) == 0;
  }

  PtyTerminal::Options options() const {
    PtyTerminal::Options o;
    o.cwd = drive().string();
    o.env = {"QX_DRIVES=A=" + drive().string() + ";B=" + sys().string(),
             "PATH=" + sys().string() + ":/usr/bin:/bin", "TMP=" + sys().string() + "/tmp/",
             "HOME=" + root_.path().string()};
    if (fs::exists(source_ / "env")) {
      for (const std::string& line : lines_of(read_file(source_ / "env"))) {
        if (line.empty() || line[0] == '#') continue;
        // A variable the runner sets (QX_DRIVES, PATH, ...) is replaced, not given twice.
        if (const std::size_t eq = line.find('='); eq != std::string::npos) {
          const std::string name = line.substr(0, eq + 1);
          std::erase_if(o.env, [&](const std::string& v) { return v.rfind(name, 0) == 0; });
        }
        o.env.push_back(substitute(line));
      }
    }
    return o;
  }

  std::vector<std::string> argv() const {
    std::vector<std::string> argv{bin_path("qx")};
    if (fs::exists(source_ / "args")) {
      for (const std::string& line : lines_of(read_file(source_ / "args"))) {
        if (!line.empty()) argv.push_back(substitute(line));
      }
    }
    return argv;
  }

 private:
  fs::path source_;
  test::TempDir root_;
};

std::string framed(const PtyTerminal& term) {
  std::string out;
  for (int row = 1; row <= 25; ++row) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d|", row);
    out += number + term.row(row) + "\n";
  }
  return out;
}

// Runs the steps of the keys file; false (with a failure) at the first wait that times out.
bool run_keys(PtyTerminal& term, const std::vector<std::string>& steps) {
  for (const std::string& step : steps) {
    if (step.empty() || step[0] == '#') continue;
    if (step.rfind("> ", 0) == 0) {
      term.send(unescape(step.substr(2)));
    } else if (step.rfind("? ", 0) == 0) {
      if (!term.wait_for_text(step.substr(2))) {
        ADD_FAILURE() << "never shown: " << step.substr(2) << "\n" << framed(term);
        return false;
      }
    } else if (std::optional<ExpectedRow> row =
                   step[0] == '?' ? parse_row(step.substr(1)) : std::nullopt) {
      if (!term.wait_until([&] { return term.row(row->row) == row->text; })) {
        ADD_FAILURE() << "row " << row->row << " never became: " << row->text << "\n"
                      << framed(term);
        return false;
      }
    } else {
      ADD_FAILURE() << "a step of the keys file that is not understood: " << step;
      return false;
    }
  }
  return true;
}

// Waits until the expected rows are on the screen; on the deadline, the diff.
void expect_screen(PtyTerminal& term, const std::vector<ExpectedRow>& rows) {
  const auto matches = [&] {
    return std::all_of(rows.begin(), rows.end(),
                       [&](const ExpectedRow& r) { return term.row(r.row) == r.text; });
  };
  if (term.wait_until(matches)) return;
  std::string diff;
  for (const ExpectedRow& r : rows) {
    if (term.row(r.row) == r.text) continue;
    diff += "row " + std::to_string(r.row) + "\n  expected: " + r.text +
            "\n  actual:   " + term.row(r.row) + "\n";
  }
  ADD_FAILURE() << "screen differs:\n" << diff << "whole screen:\n" << framed(term);
}

void expect_hand_off(const CaseRun& run) {
  const fs::path expected_file = run.source() / "handoff";
  if (!fs::exists(expected_file)) return;
  const std::string expected = run.substitute(read_file(expected_file));
  const std::string actual = read_file(run.sys() / "tmp" / "qx_bat.bat");
  if (expected == actual) return;
  const std::vector<std::string> e = lines_of(expected), a = lines_of(actual);
  std::string diff;
  for (std::size_t i = 0; i < std::max(e.size(), a.size()); ++i) {
    const std::string el = i < e.size() ? e[i] : "(none)", al = i < a.size() ? a[i] : "(none)";
    if (el != al)
      diff +=
          "line " + std::to_string(i + 1) + "\n  expected: " + el + "\n  actual:   " + al + "\n";
  }
  ADD_FAILURE() << "hand-off file differs:\n" << (diff.empty() ? "(line ends)\n" : diff);
}

class Case : public ::testing::TestWithParam<std::string> {};

TEST_P(Case, Runs) {
  const fs::path source = kCasesDir / GetParam();
  ASSERT_TRUE(fs::exists(source / "QX.KEY")) << "a case needs its QX.KEY";
  CaseRun run(source);
  ASSERT_TRUE(run.run_setup()) << "the setup script failed";
  PtyTerminal term(run.argv(), run.options());
  // Until qx has drawn something (the start key may open the editor before the title).
  const auto drawn = [&] {
    for (int row = 1; row <= 25; ++row) {
      if (!term.row(row).empty()) return true;
    }
    return !term.running();
  };
  ASSERT_TRUE(term.wait_until(drawn)) << "qx drew nothing";
  if (fs::exists(source / "keys") && !run_keys(term, lines_of(read_file(source / "keys")))) return;

  std::vector<ExpectedRow> rows;
  if (fs::exists(source / "screen")) {
    for (const std::string& line : lines_of(read_file(source / "screen"))) {
      if (line.empty() || line[0] == '#') continue;
      std::optional<ExpectedRow> row = parse_row(line);
      ASSERT_TRUE(row && row->row >= 1 && row->row <= 25) << "not a screen row: " << line;
      rows.push_back(*row);
    }
  }
  const bool ends = fs::exists(source / "exit");
  if (!ends) expect_screen(term, rows);
  if (!ends) term.send("\x11");  // CTRL+Q: the case ends as the user ends qx
  const ExitStatus status = term.wait_exit();
  ASSERT_TRUE(status.exited) << "qx did not end normally (signal " << status.signal << ")\n"
                             << framed(term);
  const int expected_code = ends ? std::stoi(read_file(source / "exit")) : 0;
  EXPECT_EQ(status.code, expected_code) << framed(term);
  if (ends && !rows.empty()) expect_screen(term, rows);  // the normal screen qx left behind
  expect_hand_off(run);
}

std::string test_name(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Case, ::testing::ValuesIn(case_names()), test_name);

}  // namespace
}  // namespace qx::e2e
