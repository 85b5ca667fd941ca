// The committed fixture files under tests/fixtures/ (binary files made by other programs; each
// folder says how they were made).
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace qx::test {

inline std::filesystem::path fixture_path(std::string_view relative) {
  return std::filesystem::path(QX_FIXTURE_DIR) / relative;
}

// The bytes of a fixture file; empty when it is missing.
inline std::string fixture_bytes(std::string_view relative) {
  std::ifstream in(fixture_path(relative), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace qx::test
