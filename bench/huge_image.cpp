// Huge FAT images cost what is read: qx started in the same pseudo-terminal on the same
// directory of 256 entries, without an image drive and with a 256 GiB sparse FAT32 image as
// drive B: (made by mkfs.fat with its default 32 KiB clusters, and with 1 KiB clusters: FATs of
// 32 MiB and 1 GiB). Prints what the image adds to the start (median ms) and to the peak
// resident memory; what listing the image's root, its free space (the first time it is asked:
// a pane on the drive) and copying a file into it read.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "dos/host/image/image_drive.hpp"
#include "e2e/harness/pty_terminal.hpp"
#include "text/host/iconv_converter.hpp"

namespace {

using namespace std::chrono_literals;
using qx::e2e::PtyTerminal;

constexpr int kRuns = 9;

bool run(std::vector<std::string> argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::string path = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
  char* env[] = {path.data(), nullptr};
  pid_t pid = 0;
  int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return error == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

struct Run {
  double ms = 0;
  long rss_kb = 0;
};

Run start_and_quit(const PtyTerminal::Options& options) {
  const auto start = std::chrono::steady_clock::now();
  PtyTerminal term({bench::bin("qx")}, options);
  if (!term.wait_until(
          [&] { return term.row(20).rfind("FILE016", 0) == 0 && !term.row(22).empty(); }, 20s)) {
    std::fprintf(stderr, "huge_image: qx never showed its screen:\n%s", term.screen_text().c_str());
    std::exit(1);
  }
  const long rss_kb = bench::peak_rss_kb(term.pid());
  term.send("\x11");
  (void)term.wait_exit(20s);
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  return {took.count(), rss_kb};
}

// The three kinds of start taken in turn, so that the machine's load falls on all alike.
std::vector<Run> medians(const std::vector<PtyTerminal::Options>& kinds) {
  std::vector<std::vector<Run>> runs(kinds.size());
  for (int i = 0; i < kRuns; ++i) {
    for (std::size_t k = 0; k < kinds.size(); ++k) runs[k].push_back(start_and_quit(kinds[k]));
  }
  std::vector<Run> out;
  for (std::vector<Run>& r : runs) {
    std::sort(r.begin(), r.end(), [](const Run& a, const Run& b) { return a.ms < b.ms; });
    Run m = r[r.size() / 2];
    for (const Run& x : r) m.rss_kb = std::max(m.rss_kb, x.rss_kb);
    out.push_back(m);
  }
  return out;
}

// Bytes this process has read so far (through any file).
long long bytes_read() {
  std::ifstream io("/proc/self/io");
  for (std::string line; std::getline(io, line);) {
    if (line.rfind("rchar:", 0) == 0) return std::stoll(line.substr(6));
  }
  return 0;
}

// Opening the image as a drive, listing its root, and copying 1 MiB into it: the bytes read.
void reads_of(const std::string& name, const std::string& image, const std::string& dir) {
  qx::cp932::IconvConverter conv;
  long long before = bytes_read();
  std::unique_ptr<qx::dos::Drive> drive = qx::dos::host::open_image_drive(1, image, conv);
  if (!drive) {
    std::fprintf(stderr, "huge_image: %s gives no drive\n", image.c_str());
    std::exit(1);
  }
  qx::dos::FindRecord r;
  for (qx::dos::Status e = drive->find_first("B:\\*.*", 0xFF, r); e.ok(); e = drive->find_next(r)) {
  }
  std::printf("huge_image_%s_list_read: %lld KiB\n", name.c_str(), (bytes_read() - before) / 1024);
  // The free space, counted over the whole FAT the first time it is asked (a pane on the drive).
  before = bytes_read();
  const auto start = std::chrono::steady_clock::now();
  qx::dos::DiskFree free;
  if (!drive->disk_free("B:\\", free).ok()) std::fprintf(stderr, "huge_image: no free space\n");
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  std::printf("huge_image_%s_free_space: %.2f ms\n", name.c_str(), took.count());
  std::printf("huge_image_%s_free_space_read: %lld KiB\n", name.c_str(),
              (bytes_read() - before) / 1024);
  before = bytes_read();
  std::unique_ptr<qx::dos::File> h;
  std::vector<char> block(1 << 20, 'x');
  std::size_t written = 0;
  bool ok = drive->create("B:\\ONE.DAT", 0, h).ok() &&
            h->write(block.data(), block.size(), written).ok() && h->close().ok();
  if (!ok) std::fprintf(stderr, "huge_image: the copy into %s failed\n", image.c_str());
  std::printf("huge_image_%s_first_copy_read: %lld KiB\n", name.c_str(),
              (bytes_read() - before) / 1024);
  before = bytes_read();
  ok = drive->create("B:\\TWO.DAT", 0, h).ok() &&
       h->write(block.data(), block.size(), written).ok() && h->close().ok();
  std::printf("huge_image_%s_next_copy_read: %lld KiB\n", name.c_str(),
              (bytes_read() - before) / 1024);
  (void)dir;
}

}  // namespace

int main() {
  bench::TempTree tree;
  const std::string dir = tree.path("files");
  bench::make_text_files(dir, 256);
  const std::string big = tree.path("huge32k.img"), small = tree.path("huge1k.img");
  if (!run({"truncate", "-s", "256G", big}) || !run({"mkfs.fat", "-F", "32", big}) ||
      !run({"truncate", "-s", "256G", small}) || !run({"mkfs.fat", "-F", "32", "-s", "2", small})) {
    std::fprintf(stderr, "huge_image: cannot make the images (mkfs.fat needed)\n");
    return 1;
  }
  PtyTerminal::Options plain = bench::qx_options(tree, dir);
  PtyTerminal::Options with_big = plain, with_small = plain;
  const std::string drives = "QX_DRIVES=A=" + tree.root() + ";Z=/";
  for (std::string& e : with_big.env) {
    if (e.rfind("QX_DRIVES=", 0) == 0) e = drives + ";B=" + big;
  }
  for (std::string& e : with_small.env) {
    if (e.rfind("QX_DRIVES=", 0) == 0) e = drives + ";B=" + small;
  }
  const std::vector<Run> m = medians({plain, with_big, with_small});
  std::printf("startup_no_image: %.2f ms\n", m[0].ms);
  std::printf("startup_huge_image_32k_added: %.2f ms\n", m[1].ms - m[0].ms);
  std::printf("startup_huge_image_1k_added: %.2f ms\n", m[2].ms - m[0].ms);
  std::printf("peak_rss_no_image: %ld KiB\n", m[0].rss_kb);
  std::printf("peak_rss_huge_image_32k_added: %ld KiB\n", m[1].rss_kb - m[0].rss_kb);
  std::printf("peak_rss_huge_image_1k_added: %ld KiB\n", m[2].rss_kb - m[0].rss_kb);
  reads_of("32k", big, dir);
  reads_of("1k", small, dir);
  return 0;
}
