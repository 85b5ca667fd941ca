// Listing a directory of 100,000 entries through find first / find next (names mapped,
// attributes read), against a plain readdir + stat loop over the same directory in the same
// run: the first listing (a fresh DOS layer) and a repeated one; and one DOS-to-host lookup.
//   dos_listing [entries] [parent directory]
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/host/table/host_table.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Half 8.3 names, half long names that need aliases, a few directories and dot files.
void make_fixture(const std::string& dir, int entries) {
  std::filesystem::create_directories(dir);
  char name[64];
  for (int i = 0; i < entries; ++i) {
    if (i % 100 == 0) {
      std::snprintf(name, sizeof name, "%s/Dir_%06d", dir.c_str(), i);
      mkdir(name, 0755);
      continue;
    }
    if (i % 2 == 0) {
      std::snprintf(name, sizeof name, "%s/F%07d.TXT", dir.c_str(), i);
    } else if (i % 97 == 1) {
      std::snprintf(name, sizeof name, "%s/.config_%d", dir.c_str(), i);
    } else {
      std::snprintf(name, sizeof name, "%s/document number %d.markdown", dir.c_str(), i);
    }
    int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
}

// The anchor: every entry's name and stat, as a plain host program lists a directory.
std::size_t plain_listing(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  std::size_t count = 0;
  std::uint64_t bytes = 0;
  while (dirent* e = readdir(d)) {
    struct stat st {};
    if (fstatat(dirfd(d), e->d_name, &st, 0) == 0) {
      bytes += static_cast<std::uint64_t>(st.st_size);
      ++count;
    }
  }
  closedir(d);
  return count + (bytes & 1);
}

// The same with stat() of each entry's full path, as most listing programs do it.
std::size_t plain_path_listing(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  std::size_t count = 0;
  std::string path;
  while (dirent* e = readdir(d)) {
    struct stat st {};
    path = dir + "/" + e->d_name;
    if (stat(path.c_str(), &st) == 0) ++count;
  }
  closedir(d);
  return count;
}

std::size_t dos_listing(qx::dos::Dos& dos) {
  qx::dos::FindRecord r;
  std::size_t count = 0;
  for (qx::dos::Status e = dos.find_first("A:\\BIG\\*.*", 0xFF, r); e == qx::dos::kOk; e = dos.find_next(r)) {
    ++count;
  }
  return count;
}

qx::dos::HostEnvironment environment(const std::string& root) {
  qx::dos::HostEnvironment env;
  env.variables = {{"QX_DRIVES", "A=" + root}, {"PATH", "/usr/bin:/bin"}};
  env.working_dir = root;
  return env;
}

}  // namespace

int main(int argc, char** argv) {
  int entries = argc > 1 ? std::atoi(argv[1]) : 100000;
  std::string parent = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
  std::string root = parent + "/qx-bench-XXXXXX";
  if (mkdtemp(root.data()) == nullptr) return 1;
  std::string big = root + "/big";
  auto start = Clock::now();
  make_fixture(big, entries);
  std::printf("fixture_entries: %d entries\n", entries);
  std::printf("fixture_creation: %.1f ms\n", ms_since(start));

  plain_listing(big);  // warm the host's caches: every run below finds them warm
  std::vector<double> plain, plain_path, first, repeated;
  std::size_t plain_count = 0, dos_count = 0;
  for (int round = 0; round < 5; ++round) {
    start = Clock::now();
    plain_count = plain_listing(big);
    plain.push_back(ms_since(start));
  }
  for (int round = 0; round < 5; ++round) {
    start = Clock::now();
    plain_path_listing(big);
    plain_path.push_back(ms_since(start));
  }
  for (int round = 0; round < 5; ++round) {
    qx::dos::Dos dos = qx::dos::host_dos(environment(root));
    start = Clock::now();
    dos_count = dos_listing(dos);
    first.push_back(ms_since(start));
  }
  qx::dos::Dos dos = qx::dos::host_dos(environment(root));
  dos_listing(dos);
  for (int round = 0; round < 5; ++round) {
    start = Clock::now();
    dos_listing(dos);
    repeated.push_back(ms_since(start));
  }
  // One lookup: a DOS path of an entry in the big directory to its host path.
  std::vector<std::string> paths;
  qx::dos::FindRecord r;
  for (qx::dos::Status e = dos.find_first("A:\\BIG\\*.*", 0xFF, r); e == qx::dos::kOk; e = dos.find_next(r)) {
    if (r.name[0] != '.') paths.push_back(std::string("A:\\BIG\\") + r.name);
  }
  constexpr int kLookups = 100000;
  std::string host;
  start = Clock::now();
  for (int i = 0; i < kLookups; ++i) {
    (void)dos.process().host_path(paths[(static_cast<std::size_t>(i) * 7919) % paths.size()].c_str(), host);
  }
  double lookup_us = ms_since(start) * 1000.0 / kLookups;

  std::printf("plain_entries: %zu entries\n", plain_count);
  std::printf("dos_entries: %zu entries\n", dos_count);
  std::printf("plain_listing: %.1f ms\n", median(plain));
  std::printf("plain_path_listing: %.1f ms\n", median(plain_path));
  std::printf("dos_first_listing: %.1f ms\n", median(first));
  std::printf("dos_repeated_listing: %.1f ms\n", median(repeated));
  std::printf("first_listing_ratio: %.2f x\n", median(first) / median(plain));
  std::printf("repeated_listing_ratio: %.2f x\n", median(repeated) / median(plain));
  std::printf("first_listing_ratio_to_path_stat: %.2f x\n", median(first) / median(plain_path));
  std::printf("repeated_listing_ratio_to_path_stat: %.2f x\n",
              median(repeated) / median(plain_path));
  std::printf("dos_to_host_lookup: %.2f us\n", lookup_us);
  std::filesystem::remove_all(root);
  return 0;
}
