// An image that another qx holds is only read by a second one, and says so on a change; once
// the first qx has ended, the second writes it at once, without a restart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "e2e/harness/pty_terminal.hpp"
#include "support/program_end.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

namespace fs = std::filesystem;

TEST(ImageLock, AnImageHeldByAnotherQxIsWrittenOnceThatQxHasEnded) {
  test::TempDir dir;
  dir.mkdir("tmp");
  dir.write("tree/README.TXT", "read me\r\n");
  dir.write("conf/QX.KEY", "C\t*\tco $C F:\\\r\n\t\tud\r\n");
  dir.write("conf/QX.EXT", "*QXLHA e\r\n");
  const std::string image = (dir.path() / "floppy.hdm").string();
  const std::string make =
      "PATH=$PATH:/usr/sbin:/sbin mkfs.fat -C -S 1024 -s 1 -f 2 -r 192 -F 12 -M 0xFE -g 2/8 '" +
      image + "' 1232 >/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  PtyTerminal::Options o;
  o.cwd = (dir.path() / "tree").string();
  o.env = {"QX_DRIVES=A=" + (dir.path() / "tree").string() + ";F=" + image + ";Z=/",
           "PATH=" + (dir.path() / "conf").string() + ":/usr/bin:/bin",
           "TMP=" + (dir.path() / "tmp").string() + "/"};
  const std::vector<std::string> words = {bin_path("qx"), "-oU", "A:\\", "F:\\"};
  auto holder = std::make_unique<PtyTerminal>(words, o);
  ASSERT_TRUE(holder->wait_for_text("End of dir")) << holder->screen_text();
  PtyTerminal term(words, o);
  ASSERT_TRUE(term.wait_for_text("End of dir")) << term.screen_text();

  term.send("c");  // README.TXT onto F:, whose image the first qx holds
  ASSERT_TRUE(term.wait_for_text("(DOS ｴﾗｰ 32)")) << term.screen_text();
  test::quit_normally(*holder);
  holder.reset();

  term.send("c");
  const auto copied = [&] {
    const std::string text = term.screen_text();
    const std::size_t first = text.find("README  .TXT");
    return first != std::string::npos && text.find("README  .TXT", first + 1) != std::string::npos;
  };
  ASSERT_TRUE(term.wait_until(copied)) << term.screen_text();
  EXPECT_EQ(term.row(24), "co A:\\README.TXT F:\\");  // no refusal below it
  EXPECT_EQ(term.row(25), "ud");
  test::quit_normally(term);
}

}  // namespace
}  // namespace qx::e2e
