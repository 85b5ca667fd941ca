#include "dos/host/image_copies.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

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
int export_file(Dos& image, const std::string& dos_path, const std::string& host) {
  int handle = -1;
  int error = image.open(dos_path.c_str(), ShareMode::compatible, handle);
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
  int closed = image.close(handle);
  (void)closed;  // a read handle: nothing is lost when its close fails
  if (error != kOk) return error;
  timespec times[2] = {{0, UTIME_OMIT}, {unpack_time(stamp), 0}};
  if (::futimens(fd.get(), times) != 0 || ::close(fd.release()) != 0) return dos_error(errno);
  return kOk;
}

// The host file's bytes into the new file of the image open at `handle`, with the host file's
// time; the handle is closed.
int import_file(Dos& image, const std::string& host, int handle) {
  UniqueFd fd(::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  int error = kOk;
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
  int closed = image.close(handle);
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

}  // namespace

ImageCopies::~ImageCopies() { bring_back(); }

int ImageCopies::make_dir(const std::string& tmp, std::string& dir) {
  if (root_.empty()) {
    std::string pattern = (tmp.empty() ? std::string("/tmp") : tmp);
    if (pattern.back() != '/') pattern.push_back('/');
    pattern += "qx-image-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return dos_error(errno);
    root_ = pattern;
  }
  // One directory per copy: two files of one name from two directories both fit.
  dir = root_ + "/" + std::to_string(next_dir_++);
  if (::mkdir(dir.c_str(), 0700) != 0) return dos_error(errno);
  return kOk;
}

int ImageCopies::copy_out(Dos& image, const std::string& dos_path, const std::string& tmp,
                          const std::string& name, std::string& host) {
  for (const Copy& c : copies_) {
    if (c.image == &image && c.dos_path == dos_path) {
      host = c.host;
      return kOk;
    }
  }
  std::uint8_t attr = 0;
  int error = image.get_attributes(dos_path.c_str(), attr);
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
  struct stat st {};
  if (copy.existed && ::lstat(copy.host.c_str(), &st) == 0) {
    copy.size = st.st_size;
    copy.mtime = st.st_mtim;
  }
  host = copy.host;
  copies_.push_back(std::move(copy));
  return kOk;
}

// Written under a new unique name beside the file, then put in its place in one step: a
// failure on the way leaves the file as it was.
bool ImageCopies::put_back(const Copy& copy) {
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

void ImageCopies::bring_back(bool changes) {
  bool all_gone = true;
  for (const Copy& copy : copies_) {
    struct stat st {};
    bool present = ::lstat(copy.host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    bool changed = changes && present && (!copy.existed || !same_stat(st, copy.size, copy.mtime));
    if (changed && !put_back(copy)) {
      all_gone = false;  // the program's work stays in the copy
      continue;
    }
    if (present) ::unlink(copy.host.c_str());
    if (::rmdir(copy.dir.c_str()) != 0) all_gone = false;
  }
  copies_.clear();
  if (!root_.empty() && all_gone) ::rmdir(root_.c_str());
  if (all_gone) root_.clear();
}

}  // namespace qx::dos::host
