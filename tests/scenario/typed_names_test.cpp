// Names as the user types them into command lines: host paths where a DOS path is expected,
// the host name behind an alias, and names that DOS takes otherwise than typed.
#include <filesystem>

#include "command_test.hpp"
#include "core/messages.hpp"
#include "panes/paths.hpp"

namespace qx::test {
namespace {

// A:\DOC\ holds the directory MEMO, two files and the directory 文書 (Shift-JIS 0x95B6 0x8F91).
class TypedNames : public CommandTest {
 protected:
  // The tree is made before start(), so the panes that start() reads already hold these entries.
  void SetUp() override {
    s.fx.dir.mkdir("DOC/MEMO");
    // These are the UTF-8 bytes of 文書, as the host stores the name; the case that enters this
    // directory types it as the Shift-JIS bytes 95 B6 8F 91.
    s.fx.dir.mkdir("DOC/\xE6\x96\x87\xE6\x9B\xB8");
    s.fx.dir.write("DOC/A.TXT", "a");
    s.fx.dir.write("DOC/README.TXT", "read me");
    ASSERT_TRUE(start());
  }
  // The host path of a name in the tree, as a word typed in Shift-JIS.
  std::string host(const std::string& relative) const {
    // An empty `relative` leaves the root with a final "/", since path's operator/ adds a
    // separator before an empty name. An absolute `relative` would replace the root altogether, so
    // pass names without a leading "/".
    return (s.fx.dir.path() / relative).string();
  }
  // set_pane_dir takes a writable char pointer, hence the local copy. It is called directly rather
  // than through run(), so putting a pane in place does not depend on the "di" command under test.
  void set_pane_dir_to(const std::string& dir) {
    std::string target = dir;
    set_pane_dir(*s.qx, s.qx->current_pane, target.data());
  }
  void set_pane_dir_to_root() { set_pane_dir_to("A:\\"); }
  // The message area's rows as one text (a long line wraps).
  std::string messages() const { return s.row(23) + s.row(24) + s.row(25); }
};

TEST_F(TypedNames, AHostPathOnADriveIsTakenInItsDosForm) {
  struct Case {
    std::string line;
    const char* want_path;
    const char* want_cursor;  // "" the first entry
  };
  const Case cases[] = {
      {"di " + host("DOC") + "/", "A:\\DOC\\", ""},
      {"di " + host("DOC/MEMO"), "A:\\DOC\\MEMO\\", ""},  // a directory without its "/"
      {"di " + host("DOC/README.TXT"), "A:\\DOC\\", "README.TXT"},
      {"di " + host("DOC") + "/\x95\xB6\x8F\x91/", "A:\\DOC\\\x95\xB6\x8F\x91\\", ""},
      {"di " + host(""), "A:\\", ""},
  };
  for (const Case& c : cases) {
    // Back to the root first, so that a path reached by one case cannot satisfy the next.
    set_pane_dir_to_root();
    EXPECT_EQ(run(c.line), Flow::next) << c.line;
    EXPECT_STREQ(current().path, c.want_path) << c.line;
    if (c.want_cursor[0] == '\0') {
      EXPECT_EQ(current().cursor, 0) << c.line;
    } else {
      EXPECT_EQ(cursor_name(current_index()), c.want_cursor) << c.line;
    }
  }
  EXPECT_EQ(run("ud " + host("DOC/MEMO") + "/"), Flow::next);
  EXPECT_STREQ(pane(current_index() ^ 1).path, "A:\\DOC\\MEMO\\");
  EXPECT_EQ(run("cd " + host("DOC") + "/"), Flow::next);
  EXPECT_STREQ(s.qx->current_dir, "A:\\DOC\\");
  // The copy and the move need MEMO without files of these names; the copy leaves its source, the
  // move must take README.TXT out of DOC, as the last line checks.
  EXPECT_EQ(run("co " + host("DOC/A.TXT") + " " + host("DOC/MEMO") + "/"), Flow::next);
  EXPECT_EQ(s.fx.dir.read("DOC/MEMO/A.TXT"), "a");
  EXPECT_EQ(run("mo " + host("DOC/README.TXT") + " " + host("DOC/MEMO") + "/"), Flow::next);
  EXPECT_EQ(s.fx.dir.read("DOC/MEMO/README.TXT"), "read me");
  EXPECT_FALSE(std::filesystem::exists(host("DOC/README.TXT")));
}

// The refusal differs in its flow: "di", "ud" and "cd" let the rest of a command go on, while "co"
// and "mo" drop it, whether the source or the target lies on no drive.
TEST_F(TypedNames, AHostPathOnNoDriveIsRefusedWithAMessageNamingTheDriveTable) {
  struct Case {
    const char* line;
    Flow flow;
  };
  const Case cases[] = {
      {"di /nowhere/outside/", Flow::next},
      {"ud /nowhere/outside", Flow::next},
      {"cd /nowhere/outside/", Flow::next},
      {"co /nowhere/x.txt A:\\DOC\\", Flow::drop_rest},
      {"co A:\\DOC\\A.TXT /nowhere/", Flow::drop_rest},
      {"mo A:\\DOC\\A.TXT /nowhere/", Flow::drop_rest},
  };
  for (const Case& c : cases) {
    set_pane_dir_to_root();
    // The cases expect the same text, so a message left by the previous one would hide a missing
    // one.
    clear_message_area();
    EXPECT_EQ(run(c.line), c.flow) << c.line;
    EXPECT_STREQ(current().path, "A:\\") << c.line;
    EXPECT_NE(messages().find("はどのﾄﾞﾗｲﾌﾞにもありません (QX_DRIVES)"), std::string::npos)
        << c.line << "\n" << messages();
  }
  EXPECT_STREQ(s.qx->current_dir, "A:\\");
  // Neither the refused copy nor the refused move may touch the source.
  EXPECT_EQ(s.fx.dir.read("DOC/A.TXT"), "a");
}

TEST_F(TypedNames, HnShowsTheHostNameBehindADosName) {
  struct Case {
    const char* host_name;
    const char* shown;  // the name as the message area shows it
  };
  const Case cases[] = {
      {"long_file_name.txt", "long_file_name.txt"},
      {"tab\there.txt", "tab?here.txt"},                    // a control character
      {"smile \xF0\x9F\x98\x80.txt", "smile ？.txt"},  // no Shift-JIS form
      {"\xE4\xBC\x9A\xE8\xAD\xB0\xE3\x81\xAE\xE3\x83\xA1\xE3\x83\xA2.txt", "会議のメモ.txt"},
  };
  for (const Case& c : cases) {
    s.fx.dir.write(std::string("DOC/") + c.host_name, "x");
    std::string dos;
    // Set after the file is written, so that the pane's table includes it.
    set_pane_dir_to("A:\\DOC\\");
    // The alias is not assumed: the entry whose host path equals that of the new file supplies the
    // DOS name. `ext` brings its own dot, so name and extension are simply joined.
    for (int i = 0; i < current().entry_count; ++i) {
      const FileEntry& e = s.qx->file_table[s.qx->current_pane][i];
      std::string path = std::string("A:\\DOC\\") + e.name + e.ext;
      std::string h;
      if (s.qx->dos.process().host_path(path.c_str(), h).ok() && h == host("DOC/") + c.host_name) dos = path;
    }
    ASSERT_FALSE(dos.empty()) << c.host_name;
    clear_message_area();
    EXPECT_EQ(run("hn " + dos), Flow::next);
    // The whole host path is looked for, with the shown form of the name: a tab typed into the
    // host name must appear as "?", not raw.
    EXPECT_NE(messages().find(host("DOC/") + c.shown), std::string::npos) << messages();
  }
}

TEST_F(TypedNames, ANameThatDosCutsOrThatABlankEndsIsTold) {
  struct Case {
    const char* line;
    const char* message;  // "" none
    const char* made;     // the host name made
  };
  // The order matters: the fourth case renames A.TXT to alongnam.tex, which the last one copies.
  // Names are cut to 8.3, so "alongname.text" loses the "e" of its name and the last "t" of its
  // extension; "Short" has 5 characters and no blank, so nothing is told.
  const Case cases[] = {
      {"md A:\\DOC\\verylongname", "名前を verylong に切り詰めました", "DOC/verylong"},
      {"md A:\\DOC\\my long directory", "名前は空白の前までです: A:\\DOC\\my", "DOC/my"},
      {"md A:\\DOC\\Short", "", "DOC/Short"},
      {"re A:\\DOC\\A.TXT A:\\DOC\\alongname.text", "名前を alongnam.tex に切り詰めました",
       "DOC/alongnam.tex"},
      {"re A:\\DOC\\README.TXT A:\\DOC\\new name.txt", "名前は空白の前までです: A:\\DOC\\new",
       "DOC/new"},
      {"co A:\\DOC\\alongnam.tex A:\\DOC\\MEMO\\ extra", "名前は空白の前までです: A:\\DOC\\MEMO\\",
       "DOC/MEMO/alongnam.tex"},
  };
  for (const Case& c : cases) {
    clear_message_area();
    // A shortened name is no failure: the command runs on with what is left of it, and the message
    // merely tells the user.
    EXPECT_EQ(run(c.line), Flow::next) << c.line;
    EXPECT_TRUE(std::filesystem::exists(host(c.made))) << c.line;
    if (c.message[0] == '\0') {
      EXPECT_EQ(messages(), "") << c.line;
    } else {
      EXPECT_NE(messages().find(c.message), std::string::npos) << c.line << "\n" << messages();
    }
  }
}

}  // namespace
}  // namespace qx::test
