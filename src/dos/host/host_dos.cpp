// The drive table of the host, built from the environment: QX_DRIVES (else A=$HOME;Z=/), each
// directory a host drive and each image file the FAT drive inside it, QX_LABELS, and the
// current drive and directory from the working directory.
#include "dos/host/host_dos.hpp"

#include <sys/stat.h>

#include <algorithm>

#include "dos/host/image_drive.hpp"

namespace qx::dos {
namespace {

// Handles of image drives follow the host's: each drive has its own range.
constexpr int kFirstImageHandle = 1000;
// Spacing between the drives' handle ranges: drive C (2) gets base 1000 + 2 * 64 = 1128, and D
// starts at 1192.
constexpr int kImageHandles = 64;

// The first entry with the key wins. The pointer leads into `env`, so it must not be used once
// `env` has been moved from.
const std::string* find_variable(const HostEnvironment& env, std::string_view name) {
  for (const auto& [key, value] : env.variables) {
    if (key == name) return &value;
  }
  return nullptr;
}

DriveTrouble trouble(DriveTrouble::Why why, std::string path = {}, std::string number = {}) {
  DriveTrouble t;
  t.why = why;
  t.path = std::move(path);
  t.number = std::move(number);
  return t;
}

}  // namespace

// Fills the table in a fixed order: the drive list, then images and directories, labels, the start
// directory, and last the process services. `host` stays usable after `drives` is moved, because
// only the owning pointer changes hands.
HostDos::HostDos(HostEnvironment env) {
  auto drives = std::make_unique<HostDrive>(*conv);
  HostDrive& host = *drives;
  host.set_unnamed_files(env.unnamed_files);
  const std::string* spec = find_variable(env, "QX_DRIVES");
  std::vector<std::pair<int, std::string>> list;
  if (spec != nullptr) list = host::parse_drive_list(*spec, &problems_);
  // Only absolute host paths stay. "C=games" is taken out and reported as that same text, and an
  // empty value goes the same way.
  std::erase_if(list, [&](const auto& entry) {
    if (!entry.second.empty() && entry.second[0] == '/') return false;
    problems_.push_back({std::string(1, static_cast<char>('A' + entry.first)) + "=" +
                             entry.second,
                         DriveTableProblem::Kind::not_absolute});
    return true;
  });
  // Also reached when each entry given was dropped above. A needs an absolute HOME; Z is added
  // regardless.
  if (list.empty()) {
    const std::string* home = find_variable(env, "HOME");
    if (home != nullptr && !home->empty() && (*home)[0] == '/') list.emplace_back(0, *home);
    list.emplace_back(25, "/");
  }
  int first_image = -1;
  host::ImageDrives images;  // each image opened once, however many drives it has
  for (auto& [drive, root] : list) {
    // The value as given is kept, not the canonical path, because drive_trouble later examines and
    // reports what the user wrote.
    entries_[static_cast<std::size_t>(drive)] = root;
    std::string canonical = host::canonical_host(root);
    std::string image_path;
    int partition = 0;
    // The whole value is tried as an image first, so a colon in an image's own name is no
    // partition mark; `partition` then stays 0.
    if (!host::is_image_file(canonical)) {
      // "disk.hdi:2": a partition of an image, when the text before the number names one.
      if (!host::split_partition(root, image_path, partition) ||
          !host::is_image_file(image_path = host::canonical_host(image_path))) {
        host.add(drive, canonical);
        continue;
      }
      canonical = image_path;
    }
    RefusedDrive refusal;
    auto image = images.open(drive, canonical, partition,
                             kFirstImageHandle + drive * kImageHandles, *conv, refusal);
    if (!image) refused_.push_back(refusal);
    if (image && first_image < 0) first_image = drive;
    add_drive(std::move(image), {drive});
  }
  read_only_ = images.read_only();
  if (const std::string* labels = find_variable(env, "QX_LABELS")) {
    for (auto& [drive, text] : host::parse_drive_list(*labels)) host.set_label(drive, text);
  }
  int start = 0;
  // Both the working directory and the variables are read before `env` is moved into the process
  // services below.
  bool on_a_drive = host.start_in(env.working_dir, start);
  if (host.letters().empty()) start = std::max(first_image, 0);  // the first image, if any
  start_on(start, on_a_drive);
  auto services = std::make_unique<HostProcess>(std::move(env), host, *conv);
  services_ = services.get();
  const std::vector<int> letters = host.letters();
  add_drive(std::move(drives), letters);
  set_process(std::move(services));
  // Binding waits until the drives and the services are in the table.
  services_->bind(*this);
}

// Tests go from the specific to the general: a recorded refusal first, then whether the drive
// answers at all (an empty result means no trouble), then what the raw value points to.
DriveTrouble HostDos::drive_trouble(int drive) {
  if (drive < 0 || drive >= 26) return trouble(DriveTrouble::Why::no_entry);
  const std::string& value = entries_[static_cast<std::size_t>(drive)];
  for (const RefusedDrive& r : refused_) {
    if (r.drive != drive) continue;
    DriveTrouble t = trouble(DriveTrouble::Why::refused, value);
    t.refused = r;
    return t;
  }
  std::string dir;
  if (get_current_dir(static_cast<char>('A' + drive), dir) == kOk) return {};
  if (value.empty()) return trouble(DriveTrouble::Why::no_entry);
  // An image's path and a text after its ':' that is no partition number.
  if (const std::size_t colon = value.rfind(':'); colon != std::string::npos && colon > 0) {
    // "/img/disk.hdi:x" splits at its last colon into the image "/img/disk.hdi" and the number
    // "x", which are reported apart.
    const std::string image = value.substr(0, colon);
    if (host::is_image_file(host::canonical_host(image)))
      return trouble(DriveTrouble::Why::bad_partition_number, image, value.substr(colon + 1));
  }
  struct stat st {};
  const std::string canonical = host::canonical_host(value);
  if (::stat(canonical.c_str(), &st) != 0) {
    // The value isn't empty here, so back() is valid. A trailing blank is blamed only after the
    // path proved unreachable; a directory whose name really ends in one passes.
    const char last = value.back();
    const bool blank = last == ' ' || last == '\t';
    return trouble(blank ? DriveTrouble::Why::blank_at_end : DriveTrouble::Why::missing, value);
  }
  if (!S_ISDIR(st.st_mode)) return trouble(DriveTrouble::Why::not_a_directory, value);
  // The directory is there, yet its current directory couldn't be had above.
  return trouble(DriveTrouble::Why::no_access, value);
}

HostDos::~HostDos() = default;

// Each base takes only its own part of `other`. The converter stays at its heap address, so the
// references drives and services keep to it hold; the services must still be bound to the new
// object.
HostDos::HostDos(HostDos&& other) noexcept
    : HostConverter(std::move(other)),
      Router(std::move(other)),
      services_(other.services_),
      refused_(std::move(other.refused_)),
      problems_(std::move(other.problems_)),
      read_only_(std::move(other.read_only_)),
      entries_(std::move(other.entries_)) {
  if (services_ != nullptr) services_->bind(*this);
}

// Router is assigned before the converter, the reverse of construction, so the drives being
// replaced don't outlive the converter they refer to.
HostDos& HostDos::operator=(HostDos&& other) noexcept {
  Router::operator=(std::move(other));
  HostConverter::operator=(std::move(other));
  services_ = other.services_;
  refused_ = std::move(other.refused_);
  problems_ = std::move(other.problems_);
  read_only_ = std::move(other.read_only_);
  entries_ = std::move(other.entries_);
  if (services_ != nullptr) services_->bind(*this);
  return *this;
}

}  // namespace qx::dos
