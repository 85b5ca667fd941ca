#include "dos/host/image/image_copies.hpp"
#include "dos/unique_name.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "dos/host/copy_temps.hpp"
#include "dos/host/dos_time.hpp"
#include "dos/host/errno_map.hpp"
#include "dos/host/unique_fd.hpp"
#include "text/sjis.hpp"

namespace qx::dos::host {
namespace {

constexpr std::size_t kBlock = 65536;

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The image file's bytes into a new host file, with its date and time.
Status export_file(Dos& image, const std::string& dos_path, const std::string& host) {
  int handle = -1;
  Status error = image.open(dos_path.c_str(), ShareMode::compatible, handle);
  if (error != kOk) return error;
  UniqueFd fd(::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid()) error = dos_error(errno);
  std::vector<char> buffer(kBlock);
  while (error == kOk) {
    std::size_t n = 0;
    error = image.read(handle, buffer.data(), buffer.size(), n);
    if (error != kOk || n == 0) break;
    if (!write_all(fd.get(), buffer.data(), n)) error = dos_error(errno);
  }
  DosStamp stamp;
  if (error == kOk) error = image.get_file_time(handle, stamp.date, stamp.time);
  Status closed = image.close(handle);
  (void)closed;  // a read handle: nothing is lost when its close fails
  if (error != kOk) return error;
  timespec times[2] = {{0, UTIME_OMIT}, {unpack_time(stamp), 0}};
  if (::futimens(fd.get(), times) != 0 || ::close(fd.release()) != 0) return dos_error(errno);
  return kOk;
}

// The host file's bytes into the new file of the image open at `handle`, with the host file's
// time; the handle is closed.
Status import_file(Dos& image, const std::string& host, int handle) {
  UniqueFd fd(::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  Status error = kOk;
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) error = kAccessDenied;
  std::vector<char> buffer(kBlock);
  while (error == kOk) {
    ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = dos_error(errno);
    if (n <= 0) break;
    std::size_t written = 0;
    error = image.write(handle, buffer.data(), static_cast<std::size_t>(n), written);
    if (error == kOk && written != static_cast<std::size_t>(n)) error = kDiskFull;
  }
  DosStamp stamp = pack_time(st.st_mtim.tv_sec);
  if (error == kOk) error = image.set_file_time(handle, stamp.date, stamp.time);
  Status closed = image.close(handle);
  return error != kOk ? error : closed;
}

// The directory part of a DOS path, up to and with its last backslash.
std::string dos_dir_of(const std::string& path) {
  std::size_t cut = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (sjis::is_lead_byte(path[i])) {
      ++i;
    } else if (path[i] == '\\') {
      cut = i + 1;
    }
  }
  return path.substr(0, cut);
}

bool same_stat(const struct stat& st, off_t size, const timespec& mtime) {
  return st.st_size == size && st.st_mtim.tv_sec == mtime.tv_sec &&
         st.st_mtim.tv_nsec == mtime.tv_nsec;
}

constexpr const char* kRootPrefix = "qx-copies-";
constexpr const char* kStampName = ".qx-copied";
constexpr const char* kDosAttrName = "user.DOSATTRIB";
constexpr std::size_t kSlots = 16;
constexpr std::size_t kNameBytes = 256;

// The copies made for the running program, as a signal handler reaches them: the directory
// of copies, and each copy's directory, name and stamp. Process-wide by necessity.
struct CopySlot {
  volatile sig_atomic_t used = 0;
  char dir[24] = {};  // its numbered directory in the root
  char name[kNameBytes] = {};
  bool existed = false;
  off_t size = 0;
  timespec mtime{};
};
struct CopySlots {
  std::array<CopySlot, kSlots> slots{};
  int tmp = -1;   // TMP, where the root is
  int root = -1;  // the directory of copies
  char root_name[48] = {};
};
CopySlots slots;

// Whether the copy `name` of the directory `dir` is as it was made (async-signal-safe).
bool unchanged(int dir, const char* name, bool existed, off_t size, const timespec& mtime) {
  struct stat st {};
  if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  return existed && S_ISREG(st.st_mode) && st.st_uid == geteuid() && same_stat(st, size, mtime);
}

// The stamp of a copy as it was made: "new" for a name given to make, else size and time.
std::string stamp_text(bool existed, off_t size, const timespec& mtime) {
  if (!existed) return "new\n";
  char text[80];
  std::snprintf(text, sizeof text, "%lld %lld %ld\n", static_cast<long long>(size),
                static_cast<long long>(mtime.tv_sec), static_cast<long>(mtime.tv_nsec));
  return text;
}

bool read_stamp(int dir, bool& existed, off_t& size, timespec& mtime) {
  UniqueFd fd(::openat(dir, kStampName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  char text[80] = {};
  if (!fd.valid() || ::read(fd.get(), text, sizeof text - 1) <= 0) return false;
  if (std::strcmp(text, "new\n") == 0) {
    existed = false;
    return true;
  }
  long long sz = 0, sec = 0;
  long nsec = 0;
  if (std::sscanf(text, "%lld %lld %ld", &sz, &sec, &nsec) != 3) return false;
  existed = true;
  size = static_cast<off_t>(sz);
  mtime.tv_sec = static_cast<time_t>(sec);
  mtime.tv_nsec = nsec;
  return true;
}

// The pid in a root's name "qx-copies-<pid>-XXXXXX", or 0.
long root_owner(const char* name) {
  const std::size_t prefix = std::strlen(kRootPrefix);
  if (std::strncmp(name, kRootPrefix, prefix) != 0) return 0;
  long pid = 0;
  const char* p = name + prefix;
  for (; *p >= '0' && *p <= '9' && pid < 0x7FFFFFFF; ++p) pid = pid * 10 + (*p - '0');
  if (p == name + prefix || *p != '-' || std::strlen(p + 1) != 6) return 0;
  return pid;
}

bool copy_bytes(int from, int to) {
  std::vector<char> buffer(kBlock);
  while (true) {
    ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!write_all(to, buffer.data(), static_cast<std::size_t>(n))) return false;
  }
}

// Whether the entry `name` of `dir` is still the file `dev`/`ino`, a regular file with one name.
bool still_the_file(int dir, const std::string& name, dev_t dev, ino_t ino, struct stat& st) {
  return fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
         st.st_dev == dev && st.st_ino == ino && st.st_nlink == 1;
}

}  // namespace

ImageCopies::~ImageCopies() { bring_back(); }

Status ImageCopies::make_dir(const std::string& tmp, std::string& dir) {
  struct stat st {};
  if (!root_.empty() && (::lstat(root_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
    root_.clear();  // removed with the copies kept in it: a new one
  }
  if (root_.empty()) {
    std::string base = tmp.empty() ? std::string("/tmp") : tmp;
    if (base.back() != '/') base.push_back('/');
    std::string name = std::string(kRootPrefix) + std::to_string(getpid()) + "-XXXXXX";
    std::string pattern = base + name;
    if (::mkdtemp(pattern.data()) == nullptr) return dos_error(errno);
    root_ = pattern;
    name = pattern.substr(base.size());
    // For an end by a signal: TMP and the root by descriptor.
    if (slots.tmp >= 0) ::close(slots.tmp);
    if (slots.root >= 0) ::close(slots.root);
    slots.tmp = ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    slots.root = ::open(root_.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    std::snprintf(slots.root_name, sizeof slots.root_name, "%s", name.c_str());
  }
  // One directory per copy: two files of one name from two directories both fit.
  dir = root_ + "/" + std::to_string(next_dir_++);
  if (::mkdir(dir.c_str(), 0700) != 0) return dos_error(errno);
  return kOk;
}

// The copy made: its size and time as they are now, written beside it and recorded for an end
// by a signal. Nothing of a program has run yet.
Status ImageCopies::finish_copy(Copy& copy) {
  struct stat st {};
  if (copy.existed && ::lstat(copy.host.c_str(), &st) == 0) {
    copy.size = st.st_size;
    copy.mtime = st.st_mtim;
  }
  const std::string stamp = stamp_text(copy.existed, copy.size, copy.mtime);
  const std::string stamp_path = copy.dir + "/" + kStampName;
  UniqueFd fd(
      ::open(stamp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid() || !write_all(fd.get(), stamp.data(), stamp.size()) ||
      ::close(fd.release()) != 0) {
    const Status error = dos_error(errno);
    ::unlink(stamp_path.c_str());
    ::unlink(copy.host.c_str());
    ::rmdir(copy.dir.c_str());
    return error == kOk ? kWriteFault : error;
  }
  const std::string dir_name = copy.dir.substr(copy.dir.rfind('/') + 1);
  const std::string name = copy.host.substr(copy.host.rfind('/') + 1);
  for (std::size_t i = 0; i < kSlots; ++i) {
    CopySlot& slot = slots.slots[i];
    if (slot.used || name.size() >= kNameBytes) continue;
    std::snprintf(slot.dir, sizeof slot.dir, "%s", dir_name.c_str());
    std::snprintf(slot.name, sizeof slot.name, "%s", name.c_str());
    slot.existed = copy.existed;
    slot.size = copy.size;
    slot.mtime = copy.mtime;
    slot.used = 1;  // last: a handler sees the slot only whole
    copy.slot = static_cast<int>(i);
    break;
  }
  return kOk;
}

Status ImageCopies::copy_out(Dos& image, const std::string& dos_path, const std::string& tmp,
                          const std::string& name, std::string& host) {
  for (const Copy& c : copies_) {
    if (c.image == &image && c.dos_path == dos_path) {
      host = c.host;
      return kOk;
    }
  }
  std::uint8_t attr = 0;
  Status error = image.get_attributes(dos_path.c_str(), attr);
  if (error == kOk && (attr & kDirectory) != 0) return kAccessDenied;  // files only
  if (error != kOk && error != kFileNotFound) return error;
  Copy copy;
  copy.image = &image;
  copy.dos_path = dos_path;
  copy.existed = error == kOk;
  if ((error = make_dir(tmp, copy.dir)) != kOk) return error;
  copy.host = copy.dir + "/" + name;
  if (copy.existed && (error = export_file(image, dos_path, copy.host)) != kOk) {
    ::unlink(copy.host.c_str());
    ::rmdir(copy.dir.c_str());
    return error;
  }
  if ((error = finish_copy(copy)) != kOk) return error;
  host = copy.host;
  copies_.push_back(std::move(copy));
  return kOk;
}

Status ImageCopies::copy_in(UniqueFd dir, const std::string& name, UniqueFd file,
                         const std::string& tmp, std::string& host) {
  struct stat st {};
  if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return kAccessDenied;
  for (const Copy& c : copies_) {
    if (c.image == nullptr && c.dev == st.st_dev && c.ino == st.st_ino) {
      host = c.host;
      return kOk;
    }
  }
  Copy copy;
  copy.existed = true;
  copy.dev = st.st_dev;
  copy.ino = st.st_ino;
  copy.host_name = name;
  copy.host_dir = std::move(dir);
  Status error = make_dir(tmp, copy.dir);
  if (error != kOk) return error;
  copy.host = copy.dir + "/" + name;
  // Read-only stays read-only, so that the program says so before anything is written.
  const mode_t mode = (st.st_mode & S_IWUSR) != 0 ? 0600 : 0400;
  UniqueFd out(
      ::open(copy.host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
  if (!out.valid() || !copy_bytes(file.get(), out.get()) || ::futimens(out.get(), times) != 0 ||
      ::close(out.release()) != 0) {
    error = dos_error(errno);
    ::unlink(copy.host.c_str());
    ::rmdir(copy.dir.c_str());
    return error == kOk ? kReadFault : error;
  }
  if ((error = finish_copy(copy)) != kOk) return error;
  host = copy.host;
  copies_.push_back(std::move(copy));
  return kOk;
}

// Written under a new unique name beside the file, then put in its place in one step: a
// failure on the way leaves the file as it was.
bool ImageCopies::put_back(const Copy& copy) {
  if (copy.image == nullptr) return write_back(copy);
  std::uint8_t old_attr = kArchive;
  if (copy.existed && (copy.image->get_attributes(copy.dos_path.c_str(), old_attr) != kOk ||
                       (old_attr & kReadOnly) != 0)) {
    return false;
  }
  std::string temp;
  int handle = -1;
  if (copy.image->create_unique(dos_dir_of(copy.dos_path).c_str(), kNewFileBits, handle, temp) != kOk) {
    return false;
  }
  const auto attr = static_cast<std::uint8_t>((old_attr & ~kDirectory) | kArchive);
  if (import_file(*copy.image, copy.host, handle) != kOk ||
      copy.image->set_attributes(temp.c_str(), attr) != kOk ||
      copy.image->replace_file(temp.c_str(), copy.dos_path.c_str()) != kOk) {
    (void)copy.image->remove_file(temp.c_str());  // nothing of the file was replaced
    return false;
  }
  return true;
}

// A host file: the copy's bytes into a new file beside it in the directory reached when it was
// copied, with its permission bits, its DOS attributes and (where the user may) its owner, put
// in its place by one rename. Only onto the very file copied, while it has no other name and
// may be written.
bool ImageCopies::write_back(const Copy& copy) {
  const int dir = copy.host_dir.get();
  UniqueFd original(::openat(dir, copy.host_name.c_str(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (!original.valid() || ::fstat(original.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_dev != copy.dev || st.st_ino != copy.ino || st.st_nlink != 1 ||
      (st.st_mode & S_IWUSR) == 0) {
    return false;
  }
  UniqueFd source(::open(copy.host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat src {};
  if (!source.valid() || ::fstat(source.get(), &src) != 0 || !S_ISREG(src.st_mode)) return false;
  std::string temp;
  UniqueFd out;
  static unsigned serial = 0;
  for (int tries = 0; tries < kUniqueTries && !out.valid(); ++tries) {
    temp = unique_name(static_cast<unsigned>(getpid()) * 2654435761u, ++serial);
    out.reset(
        ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.valid() && errno != EEXIST) return false;
  }
  if (!out.valid()) return false;
  note_copy_temp(dir, temp.c_str());  // an end half-way leaves nothing beside the file
  bool ok = copy_bytes(source.get(), out.get());
  if (ok && (st.st_uid != geteuid() || st.st_gid != getegid())) {
    if (::fchown(out.get(), st.st_uid, st.st_gid) != 0 &&
        ::fchown(out.get(), static_cast<uid_t>(-1), st.st_gid) != 0) {
      // Not the user's to give away: the file becomes the user's own, as a copy would.
    }
  }
  ok = ok && ::fchmod(out.get(), st.st_mode & 07777) == 0;
  char attr[64];
  const ssize_t n = ::fgetxattr(original.get(), kDosAttrName, attr, sizeof attr);
  if (ok && n > 0)
    ok = ::fsetxattr(out.get(), kDosAttrName, attr, static_cast<std::size_t>(n), 0) == 0;
  ok = ok && ::fsync(out.get()) == 0;
  ok = ::close(out.release()) == 0 && ok;
  struct stat now {};
  ok = ok && still_the_file(dir, copy.host_name, copy.dev, copy.ino, now) &&
       ::renameat(dir, temp.c_str(), dir, copy.host_name.c_str()) == 0;
  if (!ok) ::unlinkat(dir, temp.c_str(), 0);  // nothing of the file was replaced
  return ok;
}

void ImageCopies::bring_back(bool changes) {
  bool all_gone = true;
  for (Copy& copy : copies_) {
    struct stat st {};
    bool present = ::lstat(copy.host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    bool changed = present && (!copy.existed || !same_stat(st, copy.size, copy.mtime));
    if (copy.slot >= 0) slots.slots[static_cast<std::size_t>(copy.slot)].used = 0;
    if (changed && (!changes || !put_back(copy))) {
      // The program's work stays in the copy, with the stamp that says it changed.
      all_gone = false;
      kept_.push_back(copy.host);
      continue;
    }
    if (present) ::unlink(copy.host.c_str());
    ::unlink((copy.dir + "/" + kStampName).c_str());
    if (::rmdir(copy.dir.c_str()) != 0) all_gone = false;
  }
  copies_.clear();
  if (!root_.empty() && all_gone) ::rmdir(root_.c_str());
  if (all_gone) root_.clear();
  if (root_.empty()) {
    if (slots.root >= 0) ::close(slots.root);
    slots.root = -1;
  }
}

std::vector<std::string> ImageCopies::take_kept() { return std::exchange(kept_, {}); }

void remove_program_copies_now() {
  if (slots.root < 0) return;
  for (CopySlot& slot : slots.slots) {
    if (!slot.used) continue;
    const int dir = openat(slots.root, slot.dir, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) continue;
    if (unchanged(dir, slot.name, slot.existed, slot.size, slot.mtime)) {
      (void)unlinkat(dir, slot.name, 0);
      (void)unlinkat(dir, kStampName, 0);
      (void)unlinkat(slots.root, slot.dir, AT_REMOVEDIR);
    }
    close(dir);
  }
  if (slots.tmp >= 0) (void)unlinkat(slots.tmp, slots.root_name, AT_REMOVEDIR);
}

void sweep_program_copies(int tmp_fd) {
  DIR* listing = fdopendir(::openat(tmp_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (listing == nullptr) return;
  while (const dirent* e = readdir(listing)) {
    const long pid = root_owner(e->d_name);
    if (pid <= 0 || pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) {
      continue;  // not qx's name, or a run that goes on
    }
    UniqueFd root(::openat(tmp_fd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!root.valid() || ::fstat(root.get(), &st) != 0 || st.st_uid != geteuid()) continue;
    DIR* copies = fdopendir(::dup(root.get()));
    if (copies == nullptr) continue;
    while (const dirent* c = readdir(copies)) {
      if (c->d_name[0] == '.') continue;
      UniqueFd dir(
          ::openat(root.get(), c->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!dir.valid()) continue;
      bool existed = false;
      off_t size = 0;
      timespec mtime{};
      // Without a stamp the copy was never finished: no program had it.
      const bool stamped = read_stamp(dir.get(), existed, size, mtime);
      DIR* files = fdopendir(::dup(dir.get()));
      if (files == nullptr) continue;
      bool left = false;
      while (const dirent* f = readdir(files)) {
        if (std::strcmp(f->d_name, ".") == 0 || std::strcmp(f->d_name, "..") == 0 ||
            std::strcmp(f->d_name, kStampName) == 0) {
          continue;
        }
        struct stat fst {};
        const bool ours = fstatat(dir.get(), f->d_name, &fst, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISREG(fst.st_mode) && fst.st_uid == geteuid();
        if (ours && (!stamped || (existed && same_stat(fst, size, mtime))) &&
            unlinkat(dir.get(), f->d_name, 0) == 0) {
          continue;
        }
        left = true;
      }
      closedir(files);
      // Only an emptied directory goes: a changed copy stays with the stamp that says so.
      if (!left) {
        (void)unlinkat(dir.get(), kStampName, 0);
        (void)unlinkat(root.get(), c->d_name, AT_REMOVEDIR);
      }
    }
    closedir(copies);
    (void)unlinkat(tmp_fd, e->d_name, AT_REMOVEDIR);
  }
  closedir(listing);
}

}  // namespace qx::dos::host
