/*
 * Translates between DOS attribute bytes and what the host stores. On a FAT file system the bits
 * go through the kernel's ioctls. Elsewhere read-only is the lack of the owner's write permission,
 * while hidden, system and archive are hex text in an extended attribute, with defaults from name
 * and type where there is none. Reads note missing support in the flags of a DirTable, so that
 * later reads skip the failing call, and entry_attributes caches each result under inode and
 * change time.
 */
#include "dos/host/attributes.hpp"

#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "dos/dos.hpp"
#include "dos/host/drive_roots.hpp"
#include "dos/host/errno_map.hpp"
#include "dos/host/unique_fd.hpp"

namespace qx::dos::host {
namespace {

constexpr const char* kXattrName = "user.DOSATTRIB";
// Read-only and directory are left out because base_attributes takes them from the mode; a stored
// "0x21" yields only archive, 0x20.
constexpr std::uint8_t kXattrBits = kHidden | kSystem | kArchive;
constexpr std::uint8_t kFatBits = kReadOnly | kHidden | kSystem | kArchive;
#ifdef SYS_getxattrat
constexpr long kGetxattrat = SYS_getxattrat;
#else
constexpr long kGetxattrat = 464;  // Linux 6.13 and later, the same number on every architecture
#endif

struct XattrArgs {  // struct xattr_args of getxattrat
  std::uint64_t value;
  std::uint32_t size;
  std::uint32_t flags;
};

bool unsupported(int err) { return err == ENOTSUP || err == EOPNOTSUPP; }

std::string path_of(const AttrPlace& place) {
  return place.own_path != nullptr ? std::string(place.own_path)
                                   : join_host(place.dir_host, place.host_name);
}

std::uint8_t base_attributes(const struct stat& st) {
  std::uint8_t attr = S_ISDIR(st.st_mode) ? kDirectory : 0;
  if ((st.st_mode & S_IWUSR) == 0) attr |= kReadOnly;
  return attr;
}

bool parse_bits(const char* value, ssize_t n, std::uint8_t& bits) {
  char text[32];
  // The value comes without a terminating zero, so the precision bounds the copy. At most 31 bytes
  // are read, which leaves room for the zero in 32.
  std::snprintf(text, sizeof text, "%.*s", static_cast<int>(n), value);
  char* end = nullptr;
  unsigned long v = std::strtoul(text, &end, 16);  // takes the 0x prefix
  if (end == text) return false;
  bits = static_cast<std::uint8_t>(v) & kXattrBits;
  return true;
}

// The xattr's bits: true when present and readable as "0x%x"; `err` the errno otherwise.
bool read_xattr(const AttrPlace& place, bool& no_at, std::uint8_t& bits, int& err) {
  char value[31];
  ssize_t n = -1;
  if (place.dir_fd >= 0 && !no_at) {
    XattrArgs args{reinterpret_cast<std::uintptr_t>(value), sizeof value, 0};
    n = syscall(kGetxattrat, place.dir_fd, place.host_name, 0, kXattrName, &args, sizeof args);
    // A kernel without the call answers ENOSYS. The flag then sends this read, and later ones
    // sharing it, through the path instead.
    if (n < 0 && errno == ENOSYS) no_at = true;
  }
  if (place.dir_fd < 0 || no_at) {
    n = getxattr(path_of(place).c_str(), kXattrName, value, sizeof value);
  }
  if (n < 0) {
    err = errno;
    return false;
  }
  // Unreadable text returns false with `err` untouched, still 0 from the caller, so defaults apply
  // without extended attributes being taken as unsupported.
  return parse_bits(value, n, bits);
}

UniqueFd open_for_ioctl(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer, and O_NOCTTY keeps a
  // terminal from becoming the controlling one.
  return UniqueFd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

bool read_fat(const std::string& path, std::uint8_t& attr) {
  UniqueFd fd = open_for_ioctl(path);
  __u32 bits = 0;
  if (!fd.valid() || ioctl(fd.get(), FAT_IOCTL_GET_ATTRIBUTES, &bits) != 0) return false;
  attr = static_cast<std::uint8_t>(bits & kFatBits);
  return true;
}

Status write_fat(const std::string& path, const struct stat& st, std::uint8_t attr) {
  UniqueFd fd = open_for_ioctl(path);
  if (!fd.valid()) return dos_error(errno);
  __u32 bits = attr & kFatBits;
  if (S_ISDIR(st.st_mode)) bits |= ATTR_DIR;
  if (ioctl(fd.get(), FAT_IOCTL_SET_ATTRIBUTES, &bits) != 0) return dos_error(errno);
  return kOk;
}

int write_xattr(const std::string& path, std::uint8_t bits) {
  char value[16];
  int n = std::snprintf(value, sizeof value, "0x%x", static_cast<unsigned>(bits));
  if (setxattr(path.c_str(), kXattrName, value, static_cast<std::size_t>(n), 0) != 0) {
    return errno;
  }
  return 0;
}

Status set_mode(const std::string& path, mode_t mode) {
  return chmod(path.c_str(), mode) == 0 ? kOk : dos_error(errno);
}

}  // namespace

std::string descriptor_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

std::uint8_t default_attributes(const struct stat& st, std::string_view host_name,
                                std::string_view dos_name) {
  std::uint8_t attr = base_attributes(st);
  // The leading dot is tested first, so such a file gets hidden but not archive, whatever its DOS
  // name.
  if (!host_name.empty() && host_name[0] == '.') return attr | kHidden;
  if (dos_name == "DIR_HEAD.QX") return attr | kHidden | kSystem;
  return S_ISDIR(st.st_mode) ? attr : attr | kArchive;
}

std::uint8_t read_attributes(const AttrPlace& place, const struct stat& st, DirTable& flags) {
  std::uint8_t attr = 0;
  // The mode adds the directory bit, which kFatBits masks out. When the ioctl fails, the entry is
  // handled like one on any other file system.
  if (place.fat && read_fat(path_of(place), attr)) return attr | base_attributes(st);
  // Linux allows `user.` attributes on regular files and directories only, so other types go
  // straight to the defaults.
  if (!flags.no_xattr && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
    std::uint8_t bits = 0;
    int err = 0;
    if (read_xattr(place, flags.xattr_at_missing, bits, err)) return base_attributes(st) | bits;
    if (unsupported(err)) flags.no_xattr = true;
  }
  return default_attributes(st, place.host_name, place.dos_name);
}

std::uint8_t entry_attributes(DirTable& table, std::size_t index, const AttrPlace& place,
                              const struct stat& st) {
  std::int64_t changed = ctime_ns(st);
  const AttrSlot* slot = table.cached_attr(index);
  // chmod and setxattr both move the change time, so a slot filled before such a change no longer
  // matches and the attributes are read anew.
  if (slot != nullptr && slot->ino == st.st_ino && slot->ctime_ns == changed) return slot->attr;
  std::uint8_t attr = read_attributes(place, st, table);
  table.attrs[static_cast<std::uint32_t>(index)] = {st.st_ino, changed, attr};
  return attr;
}

Status write_attributes(const AttrPlace& place, const struct stat& st, std::uint8_t attr) {
  std::string path = path_of(place);
  if (place.fat) return write_fat(path, st, attr);
  bool is_file = !S_ISDIR(st.st_mode);
  mode_t mode = st.st_mode & 07777;
  // Setting read-only takes write permission from everyone, 0644 to 0444; clearing it gives it
  // back to the owner alone, 0444 to 0644. A directory keeps its mode.
  mode_t wanted = !is_file ? mode : (attr & kReadOnly) != 0 ? mode & ~mode_t{0222} : mode | S_IWUSR;
  std::uint8_t bits = attr & kXattrBits;
  std::uint8_t present = 0;
  int err = 0;
  bool no_at = true;
  AttrPlace by_path = place;
  by_path.dir_fd = -1;
  bool has_xattr = read_xattr(by_path, no_at, present, err);
  // Bits equal to the defaults need no extended attribute, as a later read derives them again. One
  // already there must still be rewritten, since it would win over the defaults.
  bool defaults = bits == (default_attributes(st, place.host_name, place.dos_name) & kXattrBits);
  if (has_xattr || !defaults) {
    // A file's extended attributes need write access to it.
    if (is_file && (mode & S_IWUSR) == 0 && set_mode(path, mode | S_IWUSR) == kOk) {
      // `mode` follows what the file has now, so the last line can tell whether another chmod is
      // needed. A 0444 file that stays read-only goes to 0644 for the write and back to 0444 at
      // the end.
      mode |= S_IWUSR;
    }
    err = write_xattr(path, bits);
    if (err != 0 && !(unsupported(err) && defaults)) {
      // The mode goes back as it was, if it can: the refusal is what the caller is told.
      if (mode != (st.st_mode & 07777)) (void)set_mode(path, st.st_mode & 07777);
      return unsupported(err) ? kAccessDenied : dos_error(err);
    }
  }
  return wanted == mode ? kOk : set_mode(path, wanted);
}

}  // namespace qx::dos::host
