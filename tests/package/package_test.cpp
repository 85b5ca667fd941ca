// The Debian package, built once for the run (from a copy of the sources, checked by lintian),
// unpacked with dpkg-deb into a root of its own: its QX.BAT starts qx there on the packaged
// defaults, and it holds the same files as "make install".
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "e2e/harness/installed_tree.hpp"
#include "support/program_end.hpp"
#include "support/temp_dir.hpp"

namespace qx::e2e {
namespace {

namespace fs = std::filesystem;

// What the shell command prints, its trailing line end cut.
std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

class Package : public ::testing::Test {
 protected:
  Package() {
    for (const fs::directory_entry& entry : fs::directory_iterator(QX_DEB_DIR)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("qx_") && name.ends_with(".deb")) deb = entry.path();
    }
  }
  // The package's files below `root`.
  void unpack(const fs::path& root) const {
    const std::string command = "dpkg-deb -x " + quoted(deb) + " " + quoted(root);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  fs::path deb;
  test::TempDir dir;
};

TEST_F(Package, ItsLauncherStartsQxOnThePackagedDefaults) {
  ASSERT_FALSE(deb.empty()) << "no package in " << QX_DEB_DIR;
  const fs::path root = dir.path() / "root";
  ASSERT_NO_FATAL_FAILURE(unpack(root));
  std::unique_ptr<PtyTerminal> term = start_installed_launcher(root / "usr/bin", dir.path());
  ASSERT_TRUE(term->wait_for_text(kInstalledTreeEntry)) << term->screen_text();
  EXPECT_TRUE(term->wait_for_text("RET:開く")) << term->screen_text();  // the shipped key help
  test::quit_normally(*term);
}

// The package's own records (copyright, changelog) aside, and its manual pages compressed as
// Debian keeps them.
TEST_F(Package, HoldsWhatMakeInstallInstalls) {
  ASSERT_FALSE(deb.empty()) << "no package in " << QX_DEB_DIR;
  const fs::path root = dir.path() / "root";
  ASSERT_NO_FATAL_FAILURE(unpack(root));
  std::set<std::string> packaged;
  for (std::string file : installed_files(root)) {
    if (file.starts_with("usr/share/doc/qx/")) continue;
    if (file.starts_with("usr/share/man/") && file.ends_with(".gz")) file.resize(file.size() - 3);
    packaged.insert(file);
  }
  const fs::path stage = dir.path() / "stage";
  const std::string command = "DESTDIR=" + quoted(stage) + " '" + QX_CMAKE + "' --install '" +
                              QX_BUILD_DIR + "' --prefix /usr >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(packaged, installed_files(stage));
  EXPECT_TRUE(fs::is_regular_file(root / "usr/share/doc/qx/copyright"));
}

TEST_F(Package, CarriesTheProgramsVersionAndItsRuntimePackages) {
  ASSERT_FALSE(deb.empty()) << "no package in " << QX_DEB_DIR;
  EXPECT_EQ(output_of("dpkg-deb -f " + quoted(deb) + " Version"), QX_TEST_VERSION);
  const std::string depends = output_of("dpkg-deb -f " + quoted(deb) + " Depends");
  for (const char* needed : {"liblhasa0", "lv", "nkf", "vim"}) {
    EXPECT_NE(depends.find(needed), std::string::npos) << needed << " in " << depends;
  }
}

}  // namespace
}  // namespace qx::e2e
