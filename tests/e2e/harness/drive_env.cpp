/*
 * Joins a test tree's root and its search folders into the environment words of a program under
 * test.
 */
#include "e2e/harness/drive_env.hpp"

namespace qx::e2e {

std::vector<std::string> drive_environment(const std::filesystem::path& root,
                                           const std::vector<std::string>& path_first,
                                           const std::string& more_drives) {
  std::string path;
  // Each folder brings its own colon, so an empty list leaves just /usr/bin:/bin.
  for (const std::string& dir : path_first) path += dir + ":";
  return {"QX_DRIVES=A=" + root.string() + more_drives, "PATH=" + path + "/usr/bin:/bin",
          "TMP=" + root.string() + "/tmp/"};
}

}  // namespace qx::e2e
