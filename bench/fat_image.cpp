// A drive on an image file against mtools on the same image in the same run: listing a
// directory of 500 entries (with the drive open, and with the image opened first, as mdir
// does on every call), copying a 10 MiB file out of the image into a host file, and copying
// it into the image over an older copy (against mcopy alone, and mcopy followed by a sync of the
// image: qx's copy is on the disk when it is placed).
//   fat_image [parent directory]
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/host/image/image_drive.hpp"
#include "text/host/iconv_converter.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kEntries = 500;
constexpr std::size_t kBigBytes = 10u << 20;
constexpr int kRuns = 7;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The vector comes by value, so sorting leaves the caller's samples in run order. With kRuns = 7
// the result is v[3], the true middle; an even count would give the upper of the two middle
// samples. The vector must not be empty.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Runs a tool with its output thrown away; false when it fails.
bool run(std::vector<std::string> argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output and error go to /dev/null, so the cost of printing to a terminal
  // stays out of the timings.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  // The pointers refer to the strings of the by-value argv, which must stay unchanged and alive
  // until the spawn call has returned.
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::string path = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
  // These two variables are the child's whole environment, so the user's own mtools variables
  // cannot change the runs. MTOOLS_SKIP_CHECK makes mtools accept an image without its geometry
  // checks.
  std::string skip = "MTOOLS_SKIP_CHECK=1";
  char* env[] = {path.data(), skip.data(), nullptr};
  pid_t pid = 0;
  int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // posix_spawnp returns the error number itself, and the chain stops there, so waitpid sees a pid
  // only after a successful start. A tool killed by a signal counts as failed, as does a nonzero
  // exit status.
  return error == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

bool make_fixture(const std::string& dir, const std::string& image) {
  std::filesystem::create_directories(dir + "/files");
  // The size counts blocks of 1 KiB, so 65536 gives a 64 MiB image. With 512-byte sectors, 4 per
  // cluster, clusters are 2 KiB and there are about 32,700 of them, which is within what FAT16 can
  // address.
  if (!run({"mkfs.fat", "-C", "-F", "16", "-s", "4", image, "65536"})) return false;
  std::vector<std::string> argv = {"mcopy", "-i", image};
  char name[64];
  for (int i = 0; i < kEntries; ++i) {
    std::snprintf(name, sizeof name, "%s/files/F%05d.TXT", dir.c_str(), i);
    FILE* f = std::fopen(name, "w");
    if (f == nullptr) return false;
    std::fprintf(f, "entry %d\n", i);
    std::fclose(f);
    argv.push_back(name);
  }
  // mcopy takes the target last, after the 500 source paths, so one process fills the directory.
  // The target must exist by then, which is why mmd runs before this command.
  argv.push_back("::/LIST/");
  if (!run({"mmd", "-i", image, "::/LIST"}) || !run(argv)) return false;
  std::string big = dir + "/BIG.DAT";
  std::vector<char> bytes(kBigBytes);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  FILE* f = std::fopen(big.c_str(), "w");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) return false;
  std::fclose(f);
  return run({"mcopy", "-i", image, big, "::/BIG.DAT"});
}

int list(qx::dos::Drive& dos) {
  qx::dos::FindRecord r;
  int count = 0;
  for (qx::dos::Status e = dos.find_first("F:\\LIST\\*.*", 0xFF, r); e.ok(); e = dos.find_next(r)) ++count;
  return count;
}

// Out of the image as qx copies between an image and a host drive: blocks of 1 MiB read through
// the image's services (Dos::copy_data) and written to the host file.
bool copy_out(qx::dos::Drive& dos, const std::string& target) {
  std::unique_ptr<qx::dos::File> h;
  if (dos.open("F:\\BIG.DAT", qx::dos::ShareMode::deny_write, h) != qx::dos::kOk) return false;
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  std::vector<char> buffer(1 << 20);
  std::size_t n = 0, total = 0;
  while (h->read(buffer.data(), buffer.size(), n) == qx::dos::kOk && n > 0) {
    if (::write(fd, buffer.data(), n) != static_cast<ssize_t>(n)) break;
    total += n;
  }
  ::close(fd);
  return h->close() == qx::dos::kOk && total == kBigBytes;
}

// Into the image as qx copies over an existing file: an unnamed copy written in blocks of
// 1 MiB, put on the disk, and put in the old file's place in one step.
bool copy_in(qx::dos::Drive& dos, const std::string& source) {
  int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  std::unique_ptr<qx::dos::File> h;
  std::string temp;
  if (fd < 0 || !dos.create_unique("F:\\", qx::dos::kNewFileBits, h, temp).ok()) return false;
  std::vector<char> buffer(1 << 20);
  bool ok = true;
  for (ssize_t n = 0; ok && (n = ::read(fd, buffer.data(), buffer.size())) > 0;) {
    std::size_t written = 0;
    ok = h->write(buffer.data(), static_cast<std::size_t>(n), written) == qx::dos::kOk &&
         written == static_cast<std::size_t>(n);
  }
  ::close(fd);
  ok = ok && h->commit() == qx::dos::kOk;
  ok = h->close() == qx::dos::kOk && ok;
  return ok && dos.replace_file(temp.c_str(), "F:\\COPY.DAT") == qx::dos::kOk;
}

}  // namespace

int main(int argc, char** argv) {
  std::string parent = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  std::string dir = parent + "/qx-bench-fat-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) return 1;
  std::string image = dir + "/disk.img";
  if (!make_fixture(dir, image)) {
    std::fprintf(stderr, "fat_image: cannot make the image (mkfs.fat and mtools needed)\n");
    return 1;
  }
  std::vector<double> listed, mounted, mdir, copied, mcopied, copied_in, mcopied_in,
      mcopied_synced_in;
  qx::cp932::IconvConverter conv;
  std::unique_ptr<qx::dos::Drive> drive = qx::dos::host::open_image_drive(5, image, conv);
  if (!drive || list(*drive) != kEntries + 2) return 1;
  for (int i = 0; i < kRuns; ++i) {
    auto t = Clock::now();
    list(*drive);
    listed.push_back(ms_since(t));
    t = Clock::now();
    {
      auto fresh = qx::dos::host::open_image_drive(6, image, conv);
      if (!fresh) return 1;
      list(*fresh);
    }
    mounted.push_back(ms_since(t));
    t = Clock::now();
    if (!run({"mdir", "-i", image, "::/LIST"})) return 1;
    mdir.push_back(ms_since(t));
  }
  drive.reset();
  drive = qx::dos::host::open_image_drive(5, image, conv);
  for (int i = 0; i < kRuns; ++i) {
    auto t = Clock::now();
    if (!copy_out(*drive, dir + "/out.dat")) return 1;
    copied.push_back(ms_since(t));
    t = Clock::now();
    if (!run({"mcopy", "-o", "-i", image, "::/BIG.DAT", dir + "/out2.dat"})) return 1;
    mcopied.push_back(ms_since(t));
  }
  // The image is held by the drive while it is open: mtools writes it with the drive closed.
  const std::string big = dir + "/BIG.DAT";
  if (!run({"mcopy", "-i", image, big, "::/COPY.DAT"})) return 1;
  for (int i = 0; i < kRuns; ++i) {
    auto t = Clock::now();
    if (!copy_in(*drive, big)) return 1;
    copied_in.push_back(ms_since(t));
    drive.reset();
    t = Clock::now();
    if (!run({"mcopy", "-o", "-i", image, big, "::/COPY.DAT"})) return 1;
    mcopied_in.push_back(ms_since(t));
    // mcopy leaves its writes to the kernel; qx's copy is on the disk when it is placed.
    if (!run({"sync", "--data", image})) return 1;
    mcopied_synced_in.push_back(ms_since(t));
    drive = qx::dos::host::open_image_drive(5, image, conv);
    if (!drive) return 1;
  }
  drive.reset();
  std::printf("fat_list_500_entries: %.3f ms\n", median(listed));
  std::printf("fat_open_and_list_500_entries: %.3f ms\n", median(mounted));
  std::printf("mdir_list_500_entries: %.3f ms\n", median(mdir));
  std::printf("fat_copy_out_10_mib: %.3f ms\n", median(copied));
  std::printf("mcopy_copy_out_10_mib: %.3f ms\n", median(mcopied));
  std::printf("fat_copy_in_10_mib: %.3f ms\n", median(copied_in));
  std::printf("mcopy_copy_in_10_mib: %.3f ms\n", median(mcopied_in));
  std::printf("mcopy_sync_copy_in_10_mib: %.3f ms\n", median(mcopied_synced_in));
  std::printf("fat_copy_in_ratio: %.3f x\n", median(copied_in) / median(mcopied_in));
  std::printf("fat_copy_in_ratio_synced: %.3f x mcopy + sync\n",
              median(copied_in) / median(mcopied_synced_in));
  std::filesystem::remove_all(dir);
  return 0;
}
