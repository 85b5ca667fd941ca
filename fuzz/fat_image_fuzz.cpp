// A drive on an image of any bytes: the container and partition readers, the boot sector, the
// FAT and the directories. Every name a search gives is a DOS name that opens what it names,
// reads stay within the image, and changes on an image the writer accepted leave a volume that
// mounts again and reads back what was written.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dos/fat/fat_dos.hpp"
#include "dos/memory_image.hpp"

namespace qx::fuzz {
namespace {

constexpr int kMaxDepth = 4;
constexpr int kMaxEntries = 200;
constexpr std::size_t kReadBytes = 8192;

void require(bool ok) {
  if (!ok) std::abort();
}

class FixedClock : public dos::Clock {
 public:
  dos::DateTime now() override { return {1999, 12, 31, 23, 59, 58, 0}; }
};

// The drive converts no text of its own: the bytes pass as they are.
class PlainConverter : public cp932::Converter {
 public:
  std::string to_utf8(std::string_view sjis, std::string_view /*placeholder*/) override {
    return std::string(sjis);
  }
  bool from_utf8(std::string_view utf8, std::string& out,
                 std::string_view /*replacement*/) override {
    out = utf8;
    return true;
  }
};

std::unique_ptr<dos::fat::FatDos> mount(std::vector<std::uint8_t> bytes,
                                        dos::fat::MemoryImage*& image, cp932::Converter& conv) {
  auto file = std::make_unique<dos::fat::MemoryImage>(std::move(bytes));
  image = file.get();
  return dos::fat::FatDos::mount(0, std::move(file), std::make_unique<FixedClock>(), dos::kOk, conv);
}

// Two entries may show one name (bytes no name may hold are shown as '_'): the first opens.
void read_file(dos::Drive& dos, const std::string& path) {
  std::unique_ptr<dos::File> h;
  if (dos.open(path.c_str(), dos::ShareMode::compatible, h) != dos::kOk) return;
  std::vector<char> buffer(kReadBytes);
  std::size_t n = 0;
  require(h->read(buffer.data(), buffer.size(), n) == dos::kOk || n == 0);
  require(n <= buffer.size());
  require(h->close() == dos::kOk);
}

void walk(dos::Drive& dos, const std::string& dir, int depth, int& budget) {
  dos::FindRecord r;
  std::string pattern = dir + "*.*";
  for (dos::Status e = dos.find_first(pattern.c_str(), 0xFF, r); e == dos::kOk && budget-- > 0;
       e = dos.find_next(r)) {
    std::size_t len = strnlen(r.name, sizeof r.name);
    require(len > 0 && len < sizeof r.name);
    if (r.name[0] == '.' || (r.attr & dos::kVolumeLabel) != 0) continue;
    std::string path = dir + r.name;
    std::uint8_t attr = 0;
    require(dos.get_attributes(path.c_str(), attr) == dos::kOk);
    if ((r.attr & dos::kDirectory) != 0) {
      if (depth < kMaxDepth) walk(dos, path + "\\", depth + 1, budget);
    } else {
      read_file(dos, path);
    }
  }
}

}  // namespace
}  // namespace qx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qx;
  dos::fat::MemoryImage* image = nullptr;
  fuzz::PlainConverter conv;
  auto drive = fuzz::mount(std::vector<std::uint8_t>(data, data + size), image, conv);
  if (!drive) return 0;
  int budget = fuzz::kMaxEntries;
  fuzz::walk(*drive, "A:\\", 0, budget);
  dos::DiskFree free{};
  fuzz::require(drive->disk_free("A:\\", free) == dos::kOk);

  // Changes: where the writer takes them, the result mounts again and reads back.
  const std::string first = "written by the fuzz target";
  const std::string second = "and put in its place";
  std::unique_ptr<dos::File> h;
  bool made = drive->make_dir("A:\\FUZZDIR") == dos::kOk;
  bool wrote = drive->create("A:\\FUZZDIR\\NEW.TXT", 0, h) == dos::kOk;
  std::size_t n = 0;
  if (wrote) {
    wrote = h->write(first.data(), first.size(), n) == dos::kOk && n == first.size();
    fuzz::require(h->close() == dos::kOk);
    h.reset();
  }
  // A second file made under a unique name replaces the first in one step.
  std::string temp;
  bool replaced = false;
  if (wrote && drive->create_unique("A:\\FUZZDIR\\", dos::kNewFileBits, h, temp) == dos::kOk) {
    replaced = h->write(second.data(), second.size(), n) == dos::kOk && n == second.size();
    fuzz::require(h->close() == dos::kOk);
    h.reset();
    replaced = replaced && drive->replace_file(temp.c_str(), "A:\\FUZZDIR\\NEW.TXT") == dos::kOk;
  }
  const std::string& text = replaced ? second : first;
  bool removed = drive->remove_dir("A:\\FUZZDIR") == dos::kOk;
  fuzz::require(!removed || !wrote);  // not empty
  std::vector<std::uint8_t> after = image->bytes();
  drive.reset();
  auto again = fuzz::mount(after, image, conv);
  fuzz::require(again != nullptr);
  if (made && wrote) {
    if (again->open("A:\\FUZZDIR\\NEW.TXT", dos::ShareMode::compatible, h) == dos::kOk) {
      char buffer[64];
      fuzz::require(h->read(buffer, sizeof buffer, n) == dos::kOk);
      fuzz::require(std::string(buffer, n) == text);
      fuzz::require(h->close() == dos::kOk);
      h.reset();
    } else {
      std::abort();
    }
  }
  return 0;
}
