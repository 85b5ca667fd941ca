// The installed tree: "cmake --install" with a prefix and DESTDIR, as "make install" runs it,
// gives a tree whose QX.BAT starts qx on the shipped configuration with nothing else on PATH.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "e2e/harness/installed_tree.hpp"
#include "support/program_end.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

namespace fs = std::filesystem;

TEST(Install, TheInstalledTreeRunsOnItsDefaults) {
  test::TempDir dir;
  const std::string stage = (dir.path() / "stage").string();
  const std::string command = "DESTDIR='" + stage + "' '" + QX_CMAKE + "' --install '" +
                              QX_BUILD_DIR + "' --prefix /opt/qx >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const fs::path prefix = fs::path(stage) / "opt/qx";
  for (const char* file : {"bin/qx", "bin/qxss", "bin/qxlha", "bin/QX.BAT", "share/qx/QX.KEY",
                           "share/qx/QX.EXT", "share/man/man1/qx.1", "share/man/man1/qxss.1",
                           "share/man/man1/qxlha.1", "share/man/man1/QX.BAT.1"}) {
    EXPECT_TRUE(fs::exists(prefix / file)) << file;
  }
  EXPECT_NE(fs::status(prefix / "bin/QX.BAT").permissions() & fs::perms::owner_exec,
            fs::perms::none);

  std::unique_ptr<PtyTerminal> term = start_installed_launcher(prefix / "bin", dir.path());
  ASSERT_TRUE(term->wait_for_text(kInstalledTreeEntry)) << term->screen_text();
  EXPECT_TRUE(term->wait_for_text("RET:開く")) << term->screen_text();  // the shipped key help
  test::quit_normally(*term);
}

}  // namespace
}  // namespace qx::e2e
