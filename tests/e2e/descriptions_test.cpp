// Hand-written descriptions on the shipped keys, in a real terminal: SHIFT+W under a mask keeps
// the lines of the files the mask leaves out, an edit (E, then leaving the editor) keeps the
// file's description, a DIR_HEAD.QX copied onto a disk image by mtools is read and kept, and
// GRPH+D writes one description (ESC leaves the file as it was).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "e2e/harness/pty_terminal.hpp"
#include "support/fixture_files.hpp"
#include "support/program_end.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

namespace fs = std::filesystem;

bool have(const char* program) {
  return access((std::string("/usr/bin/") + program).c_str(), X_OK) == 0;
}

std::string padded(std::string text) {
  text.resize(67, ' ');
  return text;
}

// The hand-written descriptions of the tree DOC/.
constexpr char kDescriptions[] =
    "MEMO    .DOCminutes of the meeting\r\n"
    "NOTES   .TXTnotes, written by hand\r\n"
    "README  .TXTthe manual, in short\r\n"
    "SUB         old versions\r\n";

class ShippedDescriptionKeys : public ::testing::Test {
 protected:
  ShippedDescriptionKeys() {
    dir.mkdir("tmp");
    dir.write("conf/QX.KEY", test::fixture_bytes("../../share/QX.KEY"));
    dir.write("conf/QX.EXT", test::fixture_bytes("../../share/QX.EXT"));
    dir.write("DOC/MEMO.DOC", "memo first line\r\n");
    dir.write("DOC/NOTES.TXT", "notes first line\r\n");
    dir.write("DOC/README.TXT", "readme first line\r\n");
    dir.mkdir("DOC/SUB");
  }

  // qx on the shipped keys, its panes at `words`; drive A: is the test's directory, and
  // `more_drives` follow it.
  void start(const std::vector<std::string>& words, const std::string& more_drives = "") {
    PtyTerminal::Options o;
    o.cwd = dir.path().string();
    o.env = {"QX_DRIVES=A=" + dir.path().string() + more_drives,
             "PATH=" + (dir.path() / "conf").string() + ":/usr/bin:/bin",
             "TMP=" + (dir.path() / "tmp").string() + "/", "HOME=" + dir.path().string()};
    std::vector<std::string> argv = {bin_path("qx")};
    argv.insert(argv.end(), words.begin(), words.end());
    term = std::make_unique<PtyTerminal>(argv, o);
  }
  bool shows(const std::string& text) { return term->wait_for_text(text); }
  // SHIFT+W, its question answered with Y; the question names the file it is about.
  void write_descriptions(const std::string& file) {
    term->send("W");
    ASSERT_TRUE(shows("ok " + file + " Ok? Yes=Y or RET")) << term->screen_text();
    term->send("y");
  }
  // Waits until DIR_HEAD.QX of `relative` is other than `old`; its bytes.
  std::string changed_file(const std::string& relative, const std::string& old) {
    std::string now = old;
    EXPECT_TRUE(term->wait_until([&] {
      std::error_code ec;
      if (fs::exists(dir.path() / relative, ec)) now = dir.read(relative);
      return now != old;
    })) << term->screen_text();
    return now;
  }
  void quit() {
    test::quit_normally(*term);
  }

  test::TempDir dir;
  std::unique_ptr<PtyTerminal> term;
};

// SHIFT+L *.TXT, then SHIFT+W: the masked pane shows the descriptions of its files, and the new
// file keeps every other line.
TEST_F(ShippedDescriptionKeys, WritingUnderAMaskKeepsEveryLine) {
  dir.write("DOC/DIR_HEAD.QX", kDescriptions);
  start({"A:\\DOC\\"});
  ASSERT_TRUE(shows("MEMO    .DOC minutes of the meeting")) << term->screen_text();
  term->send("L");
  ASSERT_TRUE(term->wait_until([&] { return term->row(24) == "mu"; })) << term->screen_text();
  term->send("*.TXT\r");
  ASSERT_TRUE(shows("A:\\DOC\\*.TXT")) << term->screen_text();
  ASSERT_TRUE(shows("README  .TXT the manual, in short")) << term->screen_text();
  ASSERT_TRUE(shows("NOTES   .TXT notes, written by hand")) << term->screen_text();
  write_descriptions("A:\\DOC\\DIR_HEAD.QX");
  EXPECT_EQ(changed_file("DOC/DIR_HEAD.QX", kDescriptions),
            "NOTES   .TXT" + padded("notes, written by hand") + "\r\n" + "README  .TXT" +
                padded("the manual, in short") + "\r\n" +
                "MEMO    .DOCminutes of the meeting\r\n"
                "SUB         old versions\r\n");
  quit();
}

// E on a described file and out of the editor without a change, then SHIFT+W: the file keeps
// its description on the screen and in DIR_HEAD.QX.
TEST_F(ShippedDescriptionKeys, AnEditKeepsTheDescription) {
  if (!have("vim")) GTEST_SKIP() << "no vim on this system";
  dir.write("DOC/DIR_HEAD.QX", kDescriptions);
  start({"A:\\DOC\\README.TXT"});  // the cursor on README.TXT
  ASSERT_TRUE(shows("README  .TXT the manual, in short")) << term->screen_text();
  term->send("e");
  ASSERT_TRUE(term->wait_until([&] { return term->row(1) == "readme first line"; }))
      << term->screen_text();
  term->send(":q\r");
  ASSERT_TRUE(term->wait_until([&] {
    return term->alternate_screen() &&
           term->screen_text().find("- End of dir") != std::string::npos;
  })) << term->screen_text();
  ASSERT_TRUE(shows("README  .TXT the manual, in short")) << term->screen_text();
  write_descriptions("A:\\DOC\\DIR_HEAD.QX");
  const std::string now = changed_file("DOC/DIR_HEAD.QX", kDescriptions);
  EXPECT_NE(now.find("README  .TXT" + padded("the manual, in short") + "\r\n"), std::string::npos)
      << now;
  EXPECT_EQ(now.find("first line"), std::string::npos) << now;
  quit();
}

// GRPH+D opens the line editor on the description of the entry under the cursor: ESC leaves
// DIR_HEAD.QX as it was; a text typed and RETURN writes it at once, the other lines kept.
TEST_F(ShippedDescriptionKeys, GrphDWritesOneDescriptionAndEscLeavesTheFile) {
  dir.write("DOC/DIR_HEAD.QX", kDescriptions);
  start({"A:\\DOC\\README.TXT"});
  ASSERT_TRUE(shows("README  .TXT the manual, in short")) << term->screen_text();
  term->send(
      "\x1b"
      "d");
  ASSERT_TRUE(term->wait_until([&] { return term->row(24) == "the manual, in short"; }))
      << term->screen_text();
  term->send("\x1b");  // cancelled: the screen is drawn again, the message area blank
  ASSERT_TRUE(term->wait_until([&] { return term->row(24).empty(); })) << term->screen_text();
  EXPECT_EQ(dir.read("DOC/DIR_HEAD.QX"), kDescriptions);

  term->send(
      "\x1b"
      "d");
  ASSERT_TRUE(term->wait_until([&] { return term->row(24) == "the manual, in short"; }))
      << term->screen_text();
  term->send(std::string(5, '\x7f') + "long\r");  // "in short" becomes "in long"
  ASSERT_TRUE(shows("README  .TXT the manual, in long")) << term->screen_text();
  const std::string now = changed_file("DOC/DIR_HEAD.QX", kDescriptions);
  EXPECT_EQ(now, "SUB         " + padded("old versions") + "\r\n" + "MEMO    .DOC" +
                     padded("minutes of the meeting") + "\r\n" + "NOTES   .TXT" +
                     padded("notes, written by hand") + "\r\n" +
                     "README  .TXTthe manual, in long\r\n");
  quit();
}

// A DIR_HEAD.QX that mcopy put onto a floppy image has neither hidden nor system: it is read,
// never described itself, and SHIFT+W under a mask keeps the lines of the files left out and
// gives the file hidden and system.
TEST_F(ShippedDescriptionKeys, ADescriptionFileCopiedOntoAnImageIsReadAndKept) {
  if (!have("mcopy") || !have("mattrib")) GTEST_SKIP() << "no mtools on this system";
  const std::string image = (dir.path() / "floppy.hdm").string();
  dir.write("in/DIR_HEAD.QX", kDescriptions);
  const std::string tools =
      "export MTOOLS_SKIP_CHECK=1 PATH=$PATH:/usr/sbin:/sbin; cd '" + dir.path().string() + "' && ";
  const std::string make = tools + "mkfs.fat -C -S 1024 -s 1 -f 2 -r 192 -F 12 -M 0xFE -g 2/8 '" +
                           image + "' 1232 >/dev/null && mmd -i '" + image +
                           "' ::/SUB && mcopy -m -i '" + image +
                           "' DOC/MEMO.DOC DOC/NOTES.TXT DOC/README.TXT in/DIR_HEAD.QX ::/";
  ASSERT_EQ(std::system(make.c_str()), 0);
  start({"F:\\"}, ";F=" + image);
  ASSERT_TRUE(shows("README  .TXT the manual, in short")) << term->screen_text();
  ASSERT_TRUE(shows("SUB         \\old versions")) << term->screen_text();
  EXPECT_TRUE(term->wait_until([&] {
    for (int r = 4; r <= 22; ++r) {
      if (term->row(r) == "DIR_HEAD.QX") return true;
    }
    return false;
  })) << term->screen_text();
  term->send("L");
  ASSERT_TRUE(term->wait_until([&] { return term->row(24) == "mu"; })) << term->screen_text();
  term->send("*.DOC\r");
  ASSERT_TRUE(shows("F:\\*.DOC")) << term->screen_text();
  ASSERT_TRUE(shows("MEMO    .DOC minutes of the meeting")) << term->screen_text();
  write_descriptions("F:\\DIR_HEAD.QX");
  // The question answered, "wr" runs; CTRL+Q is read once it is done.
  ASSERT_TRUE(term->wait_until([&] { return term->row(25) == "wr"; })) << term->screen_text();
  quit();

  const std::string read_back = tools + "mcopy -n -i '" + image + "' ::/DIR_HEAD.QX out.txt && " +
                                "mattrib -i '" + image + "' ::/DIR_HEAD.QX > attr.txt";
  ASSERT_EQ(std::system(read_back.c_str()), 0);
  EXPECT_EQ(dir.read("out.txt"), "MEMO    .DOC" + padded("minutes of the meeting") + "\r\n" +
                                     "NOTES   .TXTnotes, written by hand\r\n"
                                     "README  .TXTthe manual, in short\r\n"
                                     "SUB         old versions\r\n");
  const std::string attr = dir.read("attr.txt");  // mattrib: the attribute letters, then the name
  const std::string flags = attr.substr(0, attr.find("::/"));
  EXPECT_EQ(flags.find_first_not_of(" HS"), std::string::npos) << attr;  // hidden and system only
  EXPECT_NE(flags.find('H'), std::string::npos) << attr;
  EXPECT_NE(flags.find('S'), std::string::npos) << attr;
}

}  // namespace
}  // namespace qx::e2e
