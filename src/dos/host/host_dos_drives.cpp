// The drive table, the current drive and directories, free space and the same-file test.
#include <sys/statvfs.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "dos/dos_name.hpp"
#include "dos/dos_path.hpp"
#include "dos/host/errno_map.hpp"
#include "dos/host/host_dos.hpp"
#include "dos/host/image_drive.hpp"
#include "text/sjis.hpp"

extern char** environ;

namespace qx::dos {
namespace {

// Counted in bytes, so a label made of double-byte characters holds five of them.
constexpr std::size_t kLabelMax = 11;

// True only when standard input is a terminal that turns its interrupt key into a signal; a pipe
// or a file gives false. The constructor takes this as the first state of break checking.
bool terminal_isig() {
  termios modes{};
  return isatty(0) && tcgetattr(0, &modes) == 0 && (modes.c_lflag & ISIG) != 0;
}

// The DOS form of a label given on the host: converted, cut to 11 bytes, upper-cased,
// illegal bytes as '_'.
std::string clean_label(std::string_view text, cp932::Converter& conv) {
  std::string sjis = host::host_name_to_sjis(text, conv);
  sjis.resize(sjis::cut_length(sjis, kLabelMax));
  sjis::upper_case_ascii(sjis.data(), sjis.size());
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    // A double-byte character is stepped over whole, because its second byte may equal an ASCII
    // one: in 0x83 0x5C the 0x5C is no backslash and must stay. A lead byte with nothing after it
    // goes to the legality test instead.
    if (sjis::is_lead_byte(sjis[i]) && i + 1 < sjis.size()) {
      ++i;
    } else if (!is_legal_name_byte(static_cast<unsigned char>(sjis[i]))) {
      sjis[i] = '_';
    }
  }
  return sjis.empty() ? std::string() : label_name(sjis);
}

}  // namespace

HostEnvironment process_environment() {
  HostEnvironment env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    std::string_view entry(*e);
    std::size_t eq = entry.find('=');
    // An entry without '=' or with an empty name is dropped. The split is at the first '=', so
    // "A=b=c" gives the name A and the value "b=c".
    if (eq == std::string_view::npos || eq == 0) continue;
    env.variables.emplace_back(std::string(entry.substr(0, eq)), std::string(entry.substr(eq + 1)));
  }
  char buffer[4096];
  // When getcwd fails, also for a path too long for the buffer, working_dir stays empty, and
  // set_up_current_dir takes that as a start off the drives.
  if (getcwd(buffer, sizeof buffer) != nullptr) env.working_dir = buffer;
  return env;
}

// The order counts: labels go through conv_, and the current directory is chosen from the drives
// that set_up_drives has entered.
HostDos::HostDos(HostEnvironment env)
    : conv_(std::make_unique<cp932::IconvConverter>()), env_(std::move(env)) {
  set_up_drives();
  set_up_current_dir();
  break_checking_ = terminal_isig();
}

HostDos::~HostDos() = default;
HostDos::HostDos(HostDos&&) noexcept = default;
HostDos& HostDos::operator=(HostDos&&) noexcept = default;

// Compares names exactly, case included, and the first of two equal names wins. The pointer leads
// into env_, so it holds only while the variables stay unchanged.
const std::string* HostDos::variable(std::string_view name) const {
  for (const auto& [key, value] : env_.variables) {
    if (key == name) return &value;
  }
  return nullptr;
}

void HostDos::set_up_drives() {
  const std::string* spec = variable("QX_DRIVES");
  std::vector<std::pair<int, std::string>> list;
  if (spec != nullptr) list = host::parse_drive_list(*spec);
  // Relative and empty roots go before the test for an empty list, so a QX_DRIVES with nothing
  // usable in it gets the same default drives as an unset one.
  std::erase_if(list,
                [](const auto& entry) { return entry.second.empty() || entry.second[0] != '/'; });
  if (list.empty()) {
    const std::string* home = variable("HOME");
    // The defaults are HOME as A: (number 0) and the host's root as Z: (number 25). Without an
    // absolute HOME only Z: is left.
    if (home != nullptr && !home->empty() && (*home)[0] == '/') list.emplace_back(0, *home);
    list.emplace_back(25, "/");
  }
  for (auto& [drive, root] : list) {
    std::string canonical = host::canonical_host(root);
    if (host::is_image_file(canonical)) {
      set_up_image_drive(drive, canonical);
    } else {
      drives_[drive] = host::Drive{canonical, {}, {}};
    }
  }
  if (const std::string* labels = variable("QX_LABELS")) {
    for (auto& [drive, text] : host::parse_drive_list(*labels)) {
      // A label for a letter that has no host drive is ignored.
      if (drives_[drive]) drives_[drive]->label = clean_label(text, *conv_);
    }
  }
}

void HostDos::set_up_current_dir() {
  int drive = 0;
  std::vector<std::string> parts;
  if (env_.working_dir.empty() || !translate_host(env_.working_dir, false, drive, parts)) {
    // Started on no drive: the first drive's root, and no current directory to report until
    // one is chosen.
    started_off_drives_ = true;
    // With no host drive at all the search stops at the end of the table, and that index leads to
    // the image drives below.
    drive = static_cast<int>(
        std::find_if(drives_.begin(), drives_.end(), [](const auto& d) { return d.has_value(); }) -
        drives_.begin());
    parts.clear();
  }
  if (drive >= 26) {  // no host drive: the first drive on an image, if any
    auto image =
        std::find_if(images_.begin(), images_.end(), [](const auto& d) { return d != nullptr; });
    if (image != images_.end()) current_ = static_cast<int>(image - images_.begin());
    return;
  }
  // A current directory that DOS cannot hold is cut to the deepest one it can.
  while (dos_path_text(drive, parts).size() + 1 > kMaxDirPath) parts.pop_back();
  // From here on the drive is a host drive, so its table entry can be used without a test.
  current_ = drive;
  drives_[drive]->cwd = parts;
  std::string host;
  struct stat st {};
  // The process moves too, since the DOS directory may have been cut or replaced by a root above.
  // If it cannot enter the directory, the drive falls back to its root.
  if (host_dir_of(drive, parts, host, st) == kOk && ::chdir(host.c_str()) != 0) {
    drives_[drive]->cwd.clear();
  }
}

int HostDos::current_drive() { return current_; }

// Each host drive remembers its own directory, and the process enters it when the drive becomes
// current. current_ changes only after chdir has worked, so a failed switch leaves the old drive
// current.
Status HostDos::set_current_drive(int drive) {
  if (image_of_drive(drive) != nullptr) {
    current_ = drive;  // the process stays in its host directory
    started_off_drives_ = false;
    return kOk;
  }
  if (!usable(drive)) return kInvalidDrive;
  std::string host;
  struct stat st {};
  // A remembered directory that no longer resolves is forgotten, and the switch goes to the
  // drive's root instead of failing.
  if (host_dir_of(drive, drives_[drive]->cwd, host, st) != kOk) {
    drives_[drive]->cwd.clear();
    host = drives_[drive]->root;
  }
  if (::chdir(host.c_str()) != 0) return kInvalidDrive;
  current_ = drive;
  started_off_drives_ = false;
  return kOk;
}

Status HostDos::get_current_dir(char drive_letter, std::string& out) {
  int drive = current_;
  // Only the question about the current drive (letter 0) is refused after a start off the drives;
  // a drive named by its letter still answers.
  if (drive_letter == 0 && started_off_drives_) return kInvalidDrive;
  if (drive_letter != 0) {
    char letter = drive_letter >= 'a' && drive_letter <= 'z'
                      ? static_cast<char>(drive_letter - 'a' + 'A')
                      : drive_letter;
    if (letter < 'A' || letter > 'Z') return kInvalidDrive;
    // Either case of letter works: 'c' becomes 'C' and then drive 2.
    drive = letter - 'A';
  }
  if (Dos* image = image_of_drive(drive)) return image->get_current_dir(drive_letter, out);
  if (!usable(drive)) return kInvalidDrive;
  std::string host;
  struct stat st {};
  if (host_dir_of(drive, drives_[drive]->cwd, host, st) != kOk) {
    // The directory went away: the drive's root, as after a change of disk.
    drives_[drive]->cwd.clear();
    // Only the current drive's directory is also the process's, so for another drive clearing the
    // remembered one is enough.
    if (drive == current_ && ::chdir(drives_[drive]->root.c_str()) != 0) return kInvalidDrive;
  }
  out = dos_path_text(drive, drives_[drive]->cwd);
  return kOk;
}

// Sets the directory of the drive named in the path without making that drive current: with A:
// current, a change on B: is only remembered until set_current_drive enters it.
Status HostDos::change_dir(const char* path) {
  if (Dos* image = image_of_path(path)) return image->change_dir(path);
  Located loc;
  int error = locate(path, Want::existing, loc);
  if (error != kOk) return error == kFileNotFound ? kPathNotFound : error;
  if (!S_ISDIR(loc.st.st_mode)) return kPathNotFound;
  std::string text = dos_path_text(loc.drive, loc.parts);
  // Below the root one byte more than the text is counted, so such a path may have at most
  // kMaxDirPath - 1 bytes.
  if (text.size() + (loc.is_root() ? 0 : 1) > kMaxDirPath) return kPathNotFound;
  // chdir comes before the table is changed, so on failure the old directory stays in force on
  // both sides.
  if (loc.drive == current_ && ::chdir(loc.host.c_str()) != 0) return host::dos_error(errno);
  if (loc.drive == current_) started_off_drives_ = false;
  drives_[loc.drive]->cwd = loc.parts;
  return kOk;
}

Status HostDos::disk_free(const char* path, DiskFree& out) {
  if (Dos* image = image_of_path(path)) return image->disk_free(path, out);
  Located loc;
  int error = locate(path, Want::existing, loc);
  if (error != kOk) return error == kFileNotFound ? kPathNotFound : error;
  // For a file the question goes to its parent directory, which lies on the drive's side of the
  // path.
  const std::string& dir = S_ISDIR(loc.st.st_mode) ? loc.host : loc.dir_host;
  struct statvfs fs {};
  if (statvfs(dir.c_str(), &fs) != 0) return host::dos_error(errno);
  // statvfs counts its blocks in f_frsize units; f_bsize stands in only where that is zero.
  std::uint64_t block = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
  // The cluster is kept between 1 and 64 sectors. With f_bsize 1048576 and f_frsize 4096 it
  // becomes 32768 bytes, and 1000 available blocks give 1000 * 4096 / 32768 = 125 free clusters.
  std::uint64_t cluster = std::clamp<std::uint64_t>(fs.f_bsize, 512, 32768);
  out.bytes_per_sector = 512;
  out.sectors_per_cluster = cluster / 512;
  // Rounded down to whole sectors, so that the counts below match the cluster size the caller
  // works out from the two fields.
  cluster = out.sectors_per_cluster * 512;
  out.free_clusters = static_cast<std::uint64_t>(fs.f_bavail) * block / cluster;
  out.total_clusters = static_cast<std::uint64_t>(fs.f_blocks) * block / cluster;
  return kOk;
}

Status HostDos::same_file(const char* a, const char* b, bool& same) {
  Dos* image_a = image_of_path(a);
  Dos* image_b = image_of_path(b);
  if (image_a != nullptr && image_a == image_b) return image_a->same_file(a, b, same);
  if (image_a != nullptr || image_b != nullptr) {  // an image and another drive: two files
    std::uint8_t attr = 0;
    // The attributes themselves are not used: reading them makes a missing file an error here too,
    // as it is for two host paths.
    int error = get_attributes(a, attr);
    if (error == kOk) error = get_attributes(b, attr);
    same = false;
    return error;
  }
  Located la;
  Located lb;
  int error = locate(a, Want::existing, la);
  if (error == kOk) error = locate(b, Want::existing, lb);
  if (error != kOk) return error;
  // An inode number is unique only within its device, so both must match. Two hard links to one
  // file therefore count as the same file.
  same = la.st.st_dev == lb.st.st_dev && la.st.st_ino == lb.st.st_ino;
  return kOk;
}

bool HostDos::break_checking() { return break_checking_; }
void HostDos::set_break_checking(bool on) { break_checking_ = on; }

}  // namespace qx::dos
