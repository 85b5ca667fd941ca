// qxlha's packer against gzip -6 on the same files: a mixed tree of about 50 MiB (the
// project's sources many times over, generated text, the machine's programs, compressed
// documentation, random bytes), packed by "qxlha a" and compressed file by file by "gzip -6 -r".
// Prints "name: value unit" lines: times, sizes and their ratios.
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_support.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kMiB = 1 << 20;

std::uintmax_t tree_bytes(const fs::path& root, const std::string& suffix = "") {
  std::uintmax_t total = 0;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file() && e.path().string().ends_with(suffix)) total += e.file_size();
  }
  return total;
}

// Copies regular files (sorted by path) from `from` into `to` until `budget` bytes.
void copy_files(const fs::path& from, const fs::path& to, std::uintmax_t budget,
                const std::string& suffix = "") {
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(from, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (it->is_regular_file(ec) && !it->is_symlink(ec) &&
        it->path().string().ends_with(suffix) && it->file_size(ec) > 0) {
      files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  fs::create_directories(to);
  std::uintmax_t used = 0;
  int n = 0;
  for (const fs::path& f : files) {
    const std::uintmax_t size = fs::file_size(f, ec);
    if (ec || used + size > budget) continue;
    // Named so that gzip takes every file (it leaves names ending in .gz alone).
    const fs::path copy = to / (std::to_string(n++) + "_" + f.filename().string() + ".dat");
    fs::copy_file(f, copy, ec);
    if (ec) continue;
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, ec);
    used += size;
  }
}

void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

double seconds_of(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("failed: " + command);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  bench::TempTree tree;
  const fs::path root = tree.path("mixed");
  const fs::path source_dir = fs::path(QX_FIXTURE_DIR).parent_path().parent_path();
  // Text: the project's sources and documents, ten times; generated prose.
  for (int i = 0; i < 10; ++i) {
    for (const char* part : {"src", "tests", "tools", "docs"}) {
      copy_files(source_dir / part, root / ("text" + std::to_string(i)) / part, 4 * kMiB);
    }
  }
  std::mt19937 random(26);
  const char* const words[] = {"the", "file", "selector", "shows", "a", "header", "of", "every",
                               "entry", "archive", "member", "drive", "name", "key", "line"};
  std::string prose;
  while (prose.size() < 8 * kMiB) {
    prose += words[random() % std::size(words)];
    prose += random() % 11 == 0 ? ".\n" : " ";
  }
  write_file(root / "prose/prose.txt", prose);
  // Programs and libraries, compressed documents.
  copy_files("/usr/bin", root / "programs", 14 * kMiB);
  copy_files("/usr/share/doc", root / "compressed", 6 * kMiB, ".gz");
  // Random bytes up to 50 MiB.
  const std::uintmax_t so_far = tree_bytes(root);
  std::string noise(so_far < 50 * kMiB ? 50 * kMiB - so_far : 0, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  write_file(root / "random/noise.bin", noise);
  const std::uintmax_t original = tree_bytes(root);

  const std::string archive = tree.path("mixed.lzh");
  const double pack_s = seconds_of("cd '" + tree.root() + "' && '" + bench::bin("qxlha") +
                                   "' a '" + archive + "' mixed > /dev/null");
  const std::uintmax_t packed = fs::file_size(archive);
  const double gzip_s = seconds_of("gzip -6 -r '" + root.string() + "'");
  const std::uintmax_t gzipped = tree_bytes(root, ".gz");

  std::printf("pack_tree_bytes: %ju bytes\n", original);
  std::printf("pack_qxlha_seconds: %.3f s\n", pack_s);
  std::printf("pack_gzip6_seconds: %.3f s\n", gzip_s);
  std::printf("pack_time_ratio_to_gzip6: %.3f ratio\n", pack_s / gzip_s);
  std::printf("pack_qxlha_bytes: %ju bytes\n", packed);
  std::printf("pack_gzip6_bytes: %ju bytes\n", gzipped);
  std::printf("pack_size_ratio_to_gzip6: %.3f ratio\n",
              static_cast<double>(packed) / static_cast<double>(gzipped));
  std::printf("pack_qxlha_mib_per_second: %.1f MiB/s\n",
              static_cast<double>(original) / kMiB / pack_s);
  return 0;
}
