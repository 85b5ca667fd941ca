#include "e2e/harness/installed_tree.hpp"

#include <fstream>

namespace qx::e2e {

namespace fs = std::filesystem;

std::unique_ptr<PtyTerminal> start_installed_launcher(const fs::path& bin, const fs::path& work) {
  fs::create_directories(work / "home");
  fs::create_directories(work / "tree");
  std::ofstream(work / "tree/README.TXT", std::ios::binary) << "A readme\r\n";
  PtyTerminal::Options o;
  o.cwd = (work / "tree").string();
  // The default drives (A: the home directory, Z: the root), as a user starts it.
  o.env = {
      "QX_DRIVES=", "HOME=" + (work / "home").string(), "XDG_CONFIG_HOME=",
      "TMP=",       "TMPDIR=" + work.string(),          "PATH=" + bin.string() + ":/usr/bin:/bin"};
  // Found along PATH, as a user types it.
  return std::make_unique<PtyTerminal>(std::vector<std::string>{"/bin/sh", "-c", "QX.BAT"}, o);
}

std::set<std::string> installed_files(const fs::path& root) {
  std::set<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_symlink() || !entry.is_directory()) {
      files.insert(fs::relative(entry.path(), root).string());
    }
  }
  return files;
}

}  // namespace qx::e2e
