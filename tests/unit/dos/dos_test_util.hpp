// Helpers shared by the DOS service tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/dos.hpp"
#include "support/dos_fixture.hpp"

namespace qx::test {

class DosTest : public ::testing::Test, public DosFixture {
 protected:
  // The names a search finds, in its order.
  std::vector<std::string> list(const char* pattern, std::uint8_t mask = 0xFF) {
    std::vector<std::string> names;
    dos::FindRecord r;
    for (dos::Status e = dos.find_first(pattern, mask, r); e == dos::kOk; e = dos.find_next(r)) {
      names.emplace_back(r.name);
    }
    return names;
  }
  // Whole-file read through the DOS handles.
  std::string read_all(const char* path) {
    int h = -1;
    if (dos.open(path, dos::ShareMode::compatible, h) != dos::kOk) return "<open failed>";
    std::string out;
    char buf[512];
    std::size_t n = 0;
    while (dos.read(h, buf, sizeof buf, n) == dos::kOk && n > 0) out.append(buf, n);
    (void)dos.close(h);  // read only
    return out;
  }
};

}  // namespace qx::test
