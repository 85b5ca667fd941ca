// The physical minimum of a file selector's start, as the start-up benchmark's anchor: read the
// directory's entries with their attributes, write one screen of them on the terminal's
// alternate screen, wait for a key in raw mode, restore the terminal, exit.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Entry {
  std::string name;
  off_t size = 0;
  bool dir = false;
};

std::vector<Entry> read_entries(const char* path) {
  std::vector<Entry> entries;
  DIR* d = opendir(path);
  if (d == nullptr) return entries;
  const int fd = dirfd(d);
  while (dirent* e = readdir(d)) {
    struct stat st {};
    if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    char attr[16];
    const std::string full = std::string(path) + "/" + e->d_name;
    (void)lgetxattr(full.c_str(), "user.DOSATTRIB", attr, sizeof attr);
    entries.push_back({e->d_name, st.st_size, S_ISDIR(st.st_mode)});
  }
  closedir(d);
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return entries;
}

}  // namespace

int main() {
  const std::vector<Entry> entries = read_entries(".");
  termios original{};
  tcgetattr(0, &original);
  termios raw = original;
  cfmakeraw(&raw);
  tcsetattr(0, TCSANOW, &raw);
  std::string screen = "\x1b[?1049h\x1b[H\x1b[2J";
  char line[128];
  std::snprintf(line, sizeof line, "\x1b[1;1Hminimal file selector   %zu entries", entries.size());
  screen += line;
  for (int row = 0; row < 17 && row < static_cast<int>(entries.size()); ++row) {
    const Entry& e = entries[static_cast<std::size_t>(row)];
    std::snprintf(line, sizeof line, "\x1b[%d;1H%-12.12s %8lld %s", row + 5, e.name.c_str(),
                  static_cast<long long>(e.size), e.dir ? "<DIR>" : "");
    screen += line;
  }
  screen += "\x1b[22;1HRET:open SPC:mark BS:up TAB:switch\x1b[23;1HQ:quit";
  (void)!write(1, screen.data(), screen.size());
  char key = 0;
  (void)!read(0, &key, 1);
  const char leave[] = "\x1b[?1049l";
  (void)!write(1, leave, sizeof leave - 1);
  tcsetattr(0, TCSANOW, &original);
  return 0;
}
