#include "dos/host/table/host_table.hpp"

#include <algorithm>
#include <array>

#include "dos/host/host_drive.hpp"
#include "dos/host/image/image_drive.hpp"
#include "text/host/iconv_converter.hpp"

namespace qx::dos {
namespace {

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

// What the probes build: the table, its host drive (one object for every directory) and what
// they found out.
struct Setup {
  Dos& table;
  HostDrive& host;
  cp932::Converter& conv;
  host::ImageDrives images;  // each image opened once, however many drives it has
  DriveSetup found;
  int first_image = -1;
};

// A probe takes the entries of its kind: true when the entry (`value` of drive `drive`) was
// one, and its drive is made, or refused.
using Probe = bool (*)(Setup& setup, int drive, const std::string& value);

// An image file, or "disk.hdi:2": a partition of one.
bool probe_image(Setup& setup, int drive, const std::string& value) {
  std::string image = host::canonical_host(value);
  int partition = 0;
  if (!host::is_image_file(image)) {
    if (!host::split_partition(value, image, partition) ||
        !host::is_image_file(image = host::canonical_host(image))) {
      return false;
    }
  }
  RefusedDrive refusal;
  auto made = setup.images.open(drive, image, partition, setup.conv, refusal);
  if (!made) setup.found.refused.push_back(refusal);
  if (made && setup.first_image < 0) setup.first_image = drive;
  setup.table.add_drive(std::move(made), {drive});
  return true;
}

// Anything else is a host directory (usable or not: drive_trouble tells).
bool probe_directory(Setup& setup, int drive, const std::string& value) {
  setup.host.add(drive, host::canonical_host(value));
  return true;
}

constexpr std::array<Probe, 2> kProbes = {probe_image, probe_directory};

// The entries of QX_DRIVES with an absolute host path, the others noted as problems; the
// default table when none is left.
std::vector<std::pair<int, std::string>> drive_entries(const HostEnvironment& env,
                                                       std::vector<DriveTableProblem>& problems) {
  const std::string* spec = find_variable(env, "QX_DRIVES");
  std::vector<std::pair<int, std::string>> list;
  if (spec != nullptr) list = host::parse_drive_list(*spec, &problems);
  std::erase_if(list, [&](const auto& entry) {
    if (!entry.second.empty() && entry.second[0] == '/') return false;
    problems.push_back({std::string(1, static_cast<char>('A' + entry.first)) + "=" +
                            entry.second,
                        DriveTableProblem::Kind::not_absolute});
    return true;
  });
  if (list.empty()) {
    const std::string* home = find_variable(env, "HOME");
    if (home != nullptr && !home->empty() && (*home)[0] == '/') list.emplace_back(0, *home);
    list.emplace_back(25, "/");
  }
  return list;
}

// Why a drive of the table cannot be used now, from its entry as given.
DriveTrouble explain(Dos& table, const std::vector<RefusedDrive>& refused,
                     const std::array<std::string, 26>& entries, int drive) {
  if (drive < 0 || drive >= 26) return trouble(DriveTrouble::Why::no_entry);
  const std::string& value = entries[static_cast<std::size_t>(drive)];
  for (const RefusedDrive& r : refused) {
    if (r.drive != drive) continue;
    DriveTrouble t = trouble(DriveTrouble::Why::refused, value);
    t.refused = r;
    return t;
  }
  std::string dir;
  if (table.get_current_dir(static_cast<char>('A' + drive), dir) == kOk) return {};
  if (value.empty()) return trouble(DriveTrouble::Why::no_entry);
  // An image's path and a text after its ':' that is no partition number.
  if (const std::size_t colon = value.rfind(':'); colon != std::string::npos && colon > 0) {
    const std::string image = value.substr(0, colon);
    if (host::is_image_file(host::canonical_host(image)))
      return trouble(DriveTrouble::Why::bad_partition_number, image, value.substr(colon + 1));
  }
  const host::HostEntry entry = host::host_entry(host::canonical_host(value));
  if (entry == host::HostEntry::missing) {
    const char last = value.back();
    const bool blank = last == ' ' || last == '\t';
    return trouble(blank ? DriveTrouble::Why::blank_at_end : DriveTrouble::Why::missing, value);
  }
  if (entry == host::HostEntry::other) return trouble(DriveTrouble::Why::not_a_directory, value);
  return trouble(DriveTrouble::Why::no_access, value);
}

}  // namespace

Dos host_dos(HostEnvironment env) {
  Dos table;
  auto owned_conv = std::make_unique<cp932::IconvConverter>();
  cp932::Converter& conv = *owned_conv;
  table.keep_converter(std::move(owned_conv));
  auto drives = std::make_unique<HostDrive>(conv);
  drives->set_unnamed_files(env.unnamed_files);
  Setup setup{table, *drives, conv, {}, {}};
  std::array<std::string, 26> entries;
  for (auto& [drive, value] : drive_entries(env, setup.found.problems)) {
    entries[static_cast<std::size_t>(drive)] = value;
    for (Probe probe : kProbes) {
      if (probe(setup, drive, value)) break;
    }
  }
  HostDrive& host = *drives;
  setup.found.read_only = setup.images.read_only();
  if (const std::string* labels = find_variable(env, "QX_LABELS")) {
    for (auto& [drive, text] : host::parse_drive_list(*labels)) host.set_label(drive, text);
  }
  int start = 0;
  bool on_a_drive = host.start_in(env.working_dir, start);
  if (host.letters().empty()) start = std::max(setup.first_image, 0);  // the first image, if any
  table.start_on(start, on_a_drive);
  auto services = std::make_unique<HostProcess>(std::move(env), host, conv);
  const std::vector<int> letters = host.letters();
  table.add_drive(std::move(drives), letters);
  table.set_process(std::move(services));
  setup.found.trouble = [refused = setup.found.refused, entries](Dos& t, int drive) {
    return explain(t, refused, entries, drive);
  };
  table.set_setup(std::move(setup.found));
  return table;
}

}  // namespace qx::dos
