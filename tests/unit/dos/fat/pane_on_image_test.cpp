// A pane on a drive on an image: its entries with their real names, the descriptions of a
// DIR_HEAD.QX written on the PC-9801, "wr" writing the description file into the image.
#include "panes/descriptions.hpp"
#include "panes/reader.hpp"
#include "unit/dos/fat/image_builder.hpp"
#include "unit/panes/pane_test.hpp"

namespace qx::test {
namespace {

const std::string kKanjiName = "\x83\x65\x83\x4C\x83\x58\x83\x67.TXT";  // テキスト.TXT
const std::string kKanjiText = "\x90\xE0\x96\xBE";                      // 説明

class PaneOnImageTest : public PaneTest {
 protected:
  PaneOnImageTest() {
    image = fx.host("disk.hdm");
    make_2hd(image, "DOCS");
    fx.dir.write("in/DIR_HEAD.QX",
                 "README  .TXTThe manual\r\n" + padded_name(kKanjiName) + kKanjiText + "\r\n");
    fx.dir.write("in/README.TXT", "r");
    mcopy_in(image, fx.host("in/README.TXT"), "::/README.TXT");
    mcopy_in(image, fx.host("in/DIR_HEAD.QX"), "::/DIR_HEAD.QX");
    std::string out;
    run_tool({"mattrib", "-i", image, "+h", "+s", "::/DIR_HEAD.QX"}, &out);
    fx.rebuild({{"QX_DRIVES", "A=" + fx.dir.path().string() + ";F=" + image}});
    use(fx.dos);
    int h = -1;
    EXPECT_EQ(fx.dos.create(("F:\\" + kKanjiName).c_str(), 0, h), dos::kOk);
    EXPECT_EQ(fx.dos.close(h), dos::kOk);
    std::strcpy(qx->pane[0].path, "F:\\");
  }
  // "NAME    .EXT", the name column of the description file.
  static std::string padded_name(const std::string& name) {
    std::size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    base.resize(8, ' ');
    return base + "." + name.substr(dot + 1);
  }
  std::string header(const std::string& name) const {
    int i = index_of(0, name);
    EXPECT_GE(i, 0) << name;
    return i < 0 ? "" : qx->header_cache[i].data();
  }

  std::string image;
};

TEST_F(PaneOnImageTest, DescriptionsWrittenOnThePc9801AreShown) {
  read_pane(*qx, 0);
  EXPECT_EQ(names(0),
            "DOCS DIR_HEAD.QX README.TXT " + kKanjiName);  // the label, as a root shows it
  std::string manual = "The manual";
  manual.resize(67, ' ');
  EXPECT_EQ(header("README.TXT"), manual);
  std::string kanji = kKanjiText;
  kanji.resize(67, ' ');
  EXPECT_EQ(header(kKanjiName), kanji);
  EXPECT_EQ(qx->pane[0].cluster_size, 1024);
}

TEST_F(PaneOnImageTest, TheDescriptionFileIsWrittenIntoTheImage) {
  read_pane(*qx, 0);
  write_descriptions(*qx);
  fx.rebuild({{"QX_DRIVES", "A=" + fx.dir.path().string()}});  // the image is closed
  std::string report;
  EXPECT_TRUE(fsck_clean(image, &report)) << report;
  std::string written = mtype(image, "::/DIR_HEAD.QX");
  EXPECT_NE(written.find("README  .TXTThe manual"), std::string::npos) << written;
  EXPECT_NE(written.find(kKanjiText), std::string::npos);
}

}  // namespace
}  // namespace qx::test
