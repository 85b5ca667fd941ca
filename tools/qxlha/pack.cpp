#include "pack.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>
#include <vector>

#include "dos/host/attributes.hpp"
#include "dos/host/unique_fd.hpp"
#include "messages.hpp"
#include "new_file.hpp"
#include "pack_messages.hpp"
#include "text/host/iconv_converter.hpp"
#include "text/host_names.hpp"
#include "archive_end.hpp"
#include "write_member.hpp"

namespace qxlha {
namespace {

using qx::dos::host::UniqueFd;

constexpr int kMaxDepth = 64;             // directories below a directory named
constexpr std::uint8_t kKeptAttributes = 0x27;  // read-only, hidden, system, archive
constexpr std::uint8_t kDirectoryAttribute = 0x10;

struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool same(const struct stat& st) const { return st.st_dev == dev && st.st_ino == ino; }
};

// Everything a run keeps: the archive being made and how the names are written.
class Packer {
 public:
  // `skipped`: the archive being made and the one it replaces, never packed into it.
  Packer(const PackOptions& options, int archive_fd, off_t offset, std::vector<FileId> skipped)
      : options_(options), archive_fd_(archive_fd), skipped_(std::move(skipped)),
        offset_(offset) {}

  void add_named(const std::string& path);
  int status() const { return status_; }
  int members() const { return members_; }
  off_t offset() const { return offset_; }

 private:
  void add_tree(int dir_fd, std::vector<std::string>& parts, int depth);
  void add_file(int fd, const struct stat& st, const std::vector<std::string>& parts);
  bool add_directory(int fd, const std::vector<std::string>& parts);
  bool add_member(int fd, const struct stat& st, const std::vector<std::string>& parts,
                  bool directory);
  void failed(const char* format, const std::vector<std::string>& parts);
  void failed(const char* format, const std::vector<std::string>& parts, int error);
  std::optional<std::string> in_shift_jis(const std::string& part);

  PackOptions options_;
  int archive_fd_;
  bool is_skipped(const struct stat& st) const {
    return std::any_of(skipped_.begin(), skipped_.end(),
                       [&st](const FileId& id) { return id.same(st); });
  }

  std::vector<FileId> skipped_;
  off_t offset_;
  qx::cp932::IconvConverter converter_;
  int status_ = 0;
  int members_ = 0;
};

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out.push_back('/');
    out += p;
  }
  return out;
}

void Packer::failed(const char* format, const std::vector<std::string>& parts) {
  report(format, printable(joined(parts)).c_str());
  status_ = 1;
}

void Packer::failed(const char* format, const std::vector<std::string>& parts, int error) {
  report(format, printable(joined(parts)).c_str(), std::strerror(error));
  status_ = 1;
}

// Opens a regular file or directory below `dir_fd` without following a link and without
// waiting on a FIFO; invalid with errno ELOOP for a link.
UniqueFd open_entry(int dir_fd, const char* name, bool follow) {
  const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW);
  return UniqueFd(openat(dir_fd, name, flags));
}

std::optional<std::string> Packer::in_shift_jis(const std::string& part) {
  std::string out;
  // A backslash would read as a separator at level 0, and 0xFF inside a directory header.
  if (part.find('\\') != std::string::npos) return std::nullopt;
  // A name left in Shift-JIS bytes is stored as it is.
  if (!qx::host_names::to_sjis(part, converter_, out, "") || out.empty()) return std::nullopt;
  if (out.find('\xFF') != std::string::npos) return std::nullopt;
  return out;
}

// The DOS attribute byte: user.DOSATTRIB when the file has one, else as the DOS services
// default it.
std::uint8_t attributes_of(int fd, const struct stat& st, const std::string& host_name,
                           const std::string& dos_name) {
  std::uint8_t attr = qx::dos::host::default_attributes(st, host_name, dos_name);
  char text[16] = {};
  ssize_t n = fgetxattr(fd, "user.DOSATTRIB", text, sizeof text - 1);
  if (n > 0) {
    text[n] = '\0';
    unsigned value = 0;
    if (std::sscanf(text, "0x%x", &value) == 1) {
      attr = static_cast<std::uint8_t>((value & ~0x01u) | (attr & 0x01u));
    }
  }
  return attr & kKeptAttributes;
}

void Packer::add_file(int fd, const struct stat& st, const std::vector<std::string>& parts) {
  if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > 0xFFFFFFFFu) {
    failed(msg::kFmtTooLarge, parts);
    return;
  }
  // Only regular files come here; reading may wait for them.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  (void)add_member(fd, st, parts, false);
}

// The directory's own member, before the members inside it; false after a message, when
// nothing below it can go in either.
bool Packer::add_directory(int fd, const std::vector<std::string>& parts) {
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    failed(msg::kFmtRead, parts, errno);
    return false;
  }
  return add_member(fd, st, parts, true);
}

bool Packer::add_member(int fd, const struct stat& st, const std::vector<std::string>& parts,
                        bool directory) {
  MemberSource source;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::optional<std::string> part = in_shift_jis(parts[i]);
    if (!part) {
      failed(msg::kFmtNoShiftJis, parts);
      return false;
    }
    if (i + 1 < parts.size()) {
      source.dirs.push_back(*part);
    } else {
      source.name = *part;
    }
  }
  source.directory = directory;
  source.fd = directory ? -1 : fd;
  source.size = directory ? 0 : static_cast<std::uint64_t>(st.st_size);
  source.mtime = st.st_mtime;
  source.attributes = attributes_of(fd, st, parts.back(), source.name);
  if (directory) source.attributes |= kDirectoryAttribute;
  switch (write_member(archive_fd_, &offset_, options_.level, source)) {
    case Written::ok:
      ++members_;
      std::printf("%s%s\n", printable(joined(parts)).c_str(), directory ? "/" : "");
      return true;
    case Written::name_too_long: failed(msg::kFmtNameTooLong, parts); return false;
    case Written::read_failed: failed(msg::kFmtRead, parts, errno); return false;
    case Written::changed: failed(msg::kFmtChanged, parts); return false;
    case Written::write_failed:
      // The archive cannot be written on: nothing more can go in.
      throw std::system_error(errno, std::generic_category());
  }
  return false;
}

void Packer::add_tree(int dir_fd, std::vector<std::string>& parts, int depth) {
  if (depth > kMaxDepth) {
    failed(msg::kFmtTooDeep, parts);
    return;
  }
  // A directory named as "." or "/" has no name of its own to store.
  if (!parts.empty() && !add_directory(dir_fd, parts)) return;
  UniqueFd listing(fcntl(dir_fd, F_DUPFD_CLOEXEC, 0));
  DIR* dir = listing.valid() ? fdopendir(listing.get()) : nullptr;
  if (dir == nullptr) {
    failed(msg::kFmtRead, parts, errno);
    return;
  }
  listing.release();  // the stream owns it now
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* e = readdir(dir)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
      names.emplace_back(e->d_name);
    }
  }
  const int read_error = errno;
  closedir(dir);
  if (read_error != 0) failed(msg::kFmtRead, parts, read_error);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    parts.push_back(name);
    struct stat st {};
    if (fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      failed(msg::kFmtRead, parts, errno);
    } else if (S_ISLNK(st.st_mode)) {
      failed(msg::kFmtLinkSkipped, parts);
    } else if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
      failed(msg::kFmtNotPlain, parts);
    } else if (!is_skipped(st)) {
      UniqueFd fd = open_entry(dir_fd, name.c_str(), false);
      struct stat opened {};
      if (!fd.valid() || fstat(fd.get(), &opened) != 0) {
        failed(errno == ELOOP ? msg::kFmtLinkSkipped : msg::kFmtRead, parts, errno);
      } else if (opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
        failed(msg::kFmtChanged, parts);
      } else if (S_ISDIR(opened.st_mode)) {
        add_tree(fd.get(), parts, depth + 1);
      } else {
        add_file(fd.get(), opened, parts);
      }
    }
    parts.pop_back();
  }
}

// What a path named on the command line is stored as: its last name (the directories above it
// are not stored, as DOS archivers do it), or nothing for "/", "." and "..", whose files are
// stored without a directory of theirs.
std::vector<std::string> parts_of(const std::string& path) {
  std::string_view name = path;
  while (name.size() > 1 && name.ends_with('/')) name.remove_suffix(1);
  const std::size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (name.empty() || name == "." || name == "..") return {};
  return {std::string(name)};
}

void Packer::add_named(const std::string& path) {
  std::vector<std::string> parts = parts_of(path);
  // A link named is left out as one inside a directory is: its own name is opened without
  // following it (a final "/" would follow it, so it is not passed on). The directories on the
  // way are the user's to name.
  std::string own = path;
  while (own.size() > 1 && own.ends_with('/')) own.pop_back();
  UniqueFd fd = open_entry(AT_FDCWD, own.c_str(), false);
  struct stat st {};
  if (!fd.valid() && errno == ELOOP) {
    failed(msg::kFmtLinkSkipped, {path});
    return;
  }
  if (!fd.valid() || fstat(fd.get(), &st) != 0) {
    failed(msg::kFmtRead, {path}, errno);
    return;
  }
  if (S_ISDIR(st.st_mode)) {
    add_tree(fd.get(), parts, 0);
  } else if (!S_ISREG(st.st_mode)) {
    failed(msg::kFmtNotPlain, {path});
  } else if (parts.empty()) {
    failed(msg::kFmtNotPlain, {path});
  } else if (!is_skipped(st)) {
    add_file(fd.get(), st, parts);
  }
}

// The archive's directory (as named, links followed) and its name in it.
std::pair<std::string, std::string> split_archive_path(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Copies the members of the archive `name` in `dir_fd` (up to its end mark) to the start of
// `to`: the offset after them, or nothing after a message.
std::optional<off_t> copy_members(int dir_fd, const std::string& name, int to,
                                  const std::string& archive) {
  UniqueFd from(openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  std::optional<off_t> end = from.valid() ? members_end(from.get()) : std::nullopt;
  if (!end) {
    report(msg::kFmtNotArchive, printable(archive).c_str());
    return std::nullopt;
  }
  std::vector<unsigned char> buffer(256 * 1024);
  off_t at = 0;
  while (at < *end) {
    const auto want = static_cast<std::size_t>(std::min<off_t>(*end - at, buffer.size()));
    ssize_t n = pread(from.get(), buffer.data(), want, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || pwrite(to, buffer.data(), static_cast<std::size_t>(n), at) != n) {
      report(msg::kFmtCreate, printable(archive).c_str(), std::strerror(n < 0 ? errno : EIO));
      return std::nullopt;
    }
    at += n;
  }
  return end;
}

int fail_archive(const std::string& archive, int error) {
  report(msg::kFmtCreate, printable(archive).c_str(), std::strerror(error));
  return 1;
}

}  // namespace

int pack_files(const PackOptions& options, const std::string& archive,
               std::span<const std::string> files) {
  auto [dir_path, name] = split_archive_path(archive);
  if (name.empty() || name == "." || name == "..") return fail_archive(archive, EISDIR);
  UniqueFd dir(open(dir_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return fail_archive(archive, errno);
  struct stat existing {};
  const bool exists = fstatat(dir.get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && !options.replace && !options.append) {
    report(msg::kFmtArchiveExists, printable(archive).c_str());
    return 1;
  }
  if (exists && !S_ISREG(existing.st_mode)) return fail_archive(archive, EEXIST);
  NewFile file(dir.get());
  if (file.error() != 0) return fail_archive(archive, file.error());
  struct stat made {};
  if (fstat(file.fd(), &made) != 0) return fail_archive(archive, errno);
  std::vector<FileId> skipped = {{made.st_dev, made.st_ino}};
  if (exists) skipped.push_back({existing.st_dev, existing.st_ino});
  off_t start = 0;
  if (exists && options.append) {
    std::optional<off_t> end = copy_members(dir.get(), name, file.fd(), archive);
    if (!end) return 1;
    start = *end;
  }
  Packer packer(options, file.fd(), start, std::move(skipped));
  try {
    for (const std::string& f : files) packer.add_named(f);
  } catch (const std::system_error& e) {
    return fail_archive(archive, e.code().value());
  }
  if (packer.members() == 0) {
    report(msg::kFmtNothingPacked, printable(archive).c_str());
    return 1;
  }
  // The end of the archive.
  const unsigned char end = 0;
  if (pwrite(file.fd(), &end, 1, packer.offset()) != 1 ||
      ftruncate(file.fd(), packer.offset() + 1) != 0 || fsync(file.fd()) != 0) {
    return fail_archive(archive, errno);
  }
  const bool over = options.replace || (exists && options.append);
  const int result = over ? file.replace(name) : file.publish(name);
  if (result == EEXIST) {
    report(msg::kFmtArchiveExists, printable(archive).c_str());
    return 1;
  }
  if (result != 0) return fail_archive(archive, result);
  return packer.status();
}

}  // namespace qxlha
