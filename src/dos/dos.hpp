// The MS-DOS services, as the program uses them: the drive table. Everything above it speaks
// DOS: drive letters, 8.3 names in Shift-JIS, attribute bytes, date and time words, DOS error
// numbers. The table owns the drives under their letters (drive.hpp: one implementation per
// kind of drive), the current drive and the process services (process.hpp), and applies once
// the DOS rules that no file system changes: a rename or a replacement across drives is refused
// (17), a rename onto an existing name, or a replacement of a directory, too (5); a drive letter
// without a drive is 15. Each path goes to the drive of its letter (the current drive's when it
// names none), each search to the drive it began on; the table keeps the open files under their
// handles.
// The host's table is built by dos/table/ from the environment; faults are injected by a
// decorator around a real drive.
//
// Paths are NUL-terminated Shift-JIS DOS paths ("A:\DOC\README.TXT"); relative paths resolve
// against the drive's current directory. Every operation returns a Status: 0 or a DOS error
// number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dos/drive.hpp"
#include "dos/errors.hpp"
#include "dos/file_table.hpp"
#include "dos/process.hpp"

namespace qx::dos {

// A drive of the drive table whose source (a file that holds a disk, or a numbered part of
// one) holds no drive. The reason is told in words of no kind; the kind that refused says
// which applies, and the messages above the DOS layer name it.
struct RefusedDrive {
  enum class Why {
    unreadable,         // the source cannot be opened or read
    no_file_system,     // it holds no file system the kind reads
    not_divided,        // a part is named, but the source is not divided into parts
    no_such_part,       // the source has no part of that number
    other_file_system,  // the part holds something else (`type` says what)
    past_end,           // the part reaches past the end of the source
    too_large,          // the whole source's file system declares more than the source holds
    damaged,            // the whole source's file system describes sizes none can have
  };
  int drive = 0;      // 0 = A
  int partition = 0;  // the part as named, from 1; 0 when none was
  std::string type;   // what the part holds, as the source's list of parts names it, ASCII
  Why why = Why::unreadable;
};

// A drive on a part of a disk that is only read, whatever its source allows: the
// partition shares bytes with another partition (`overlapped`, its number) or with the
// partition table (`overlapped` 0), and a change there would destroy the other.
struct ReadOnlyPartition {
  int drive = 0;  // 0 = A
  int partition = 0;
  int overlapped = 0;
};

// An entry of the drive table (QX_DRIVES) that is none: it gives no drive at all.
struct DriveTableProblem {
  enum class Kind : std::uint8_t {
    not_an_entry,  // not a letter, "=" and a value
    letter_twice,  // a drive letter given before
    not_absolute,  // the value is no absolute host path
  };
  std::string entry;  // host text
  Kind kind;
};

// Why a drive letter cannot be used now (`why` none when it can).
struct DriveTrouble {
  enum class Why {
    none,
    no_entry,              // the drive table has no entry for the letter
    missing,               // the entry's host path does not exist (a removable disk, a typo)
    blank_at_end,          // the entry's path ends in a blank and names nothing
    bad_partition_number,  // a disk file's path is followed by ':' and no number 1-999
    not_a_directory,       // it names neither a directory nor a file that holds a disk
    no_access,             // a directory that cannot be read
    refused,               // a disk file, or a part of one, that holds no drive (`refused`)
  };
  Why why = Why::none;
  std::string path;    // the entry's host path as given (UTF-8); for a part, its disk file's
  std::string number;  // the text after the disk file's ':' (bad_partition_number)
  RefusedDrive refused;
};

class Dos;

// What the set-up of a table found out, for the messages of the program's start and of a drive
// that cannot be used.
struct DriveSetup {
  // The drives whose source holds no drive; each is unusable.
  std::vector<RefusedDrive> refused;
  // The drives on partitions that are only read because they overlap.
  std::vector<ReadOnlyPartition> read_only;
  // The entries of the drive table that were no entries.
  std::vector<DriveTableProblem> problems;
  // Why the drive (0 = A) of a table cannot be used now: none when it can, or when nothing is
  // known of it.
  std::function<DriveTrouble(Dos& table, int drive)> trouble;
};

class Dos final {
 public:
  Dos();
  ~Dos();
  Dos(Dos&& other) noexcept;
  Dos& operator=(Dos&& other) noexcept;

  // Set-up. The table takes the drive; `letters` (0 = A) are served by it.
  void add_drive(std::unique_ptr<Drive> drive, const std::vector<int>& letters);
  // Each drive is replaced by what `wrap` makes of it (a decorator around it).
  void wrap_drives(const std::function<std::unique_ptr<Drive>(std::unique_ptr<Drive>)>& wrap);
  // The services are given the table again whenever it moves.
  void set_process(std::unique_ptr<ProcessServices> process);
  // The services are replaced by what `wrap` makes of them (a decorator around them).
  void wrap_process(
      const std::function<std::unique_ptr<ProcessServices>(std::unique_ptr<ProcessServices>)>&
          wrap);
  // The converter that the drives and the services keep: it goes last.
  void keep_converter(std::unique_ptr<cp932::Converter> conv);
  void set_setup(DriveSetup setup);
  // The drive the program starts on; `on_a_drive` false when its starting directory lay on
  // none, so that the current directory is unknown until a drive is chosen.
  void start_on(int drive, bool on_a_drive);

  // The drive of a letter, or null.
  [[nodiscard]] Drive* drive_at(int drive) const;
  // The drive (0 = A) that a path names, the current one when it names none: 3 for no path, 15
  // for a letter without a drive.
  Status drive_of(const char* path, int& drive) const;
  // Whether the current drive's directory is known: false while the program's starting
  // directory lay on no drive and no other was chosen.
  [[nodiscard]] bool current_dir_known() const { return !started_off_drives_; }
  // The services of the process: the environment, programs, host paths.
  [[nodiscard]] ProcessServices& process() { return *process_; }

  // Drives and current directories. Drive numbers: 0 = A.
  [[nodiscard]] int current_drive() const { return current_; }
  Status set_current_drive(int drive);
  // "X:\" for a root, "X:\DIR\SUB" otherwise. `drive_letter` 0 means the current drive.
  // Fails (15) for an unknown or unusable drive, and for the current drive while its directory
  // is not known (current_dir_known).
  Status get_current_dir(char drive_letter, std::string& out);
  // Changes the drive's current directory; the process's own when it is the current drive.
  Status change_dir(const char* path);
  Status disk_free(const char* path, DiskFree& out);
  // Same file or directory (device and inode), whatever names reach it; two files on two
  // drives, when both are there.
  Status same_file(const char* a, const char* b, bool& same);
  Status hold_dir(const char* path, std::shared_ptr<DirHandle>& held);
  // Searches: as Drive's, on the drive of the pattern; find_next and remove_found on the drive
  // the search began on, find_first_below on the drive of its parent search only (5 otherwise).
  Status find_first(const char* pattern, std::uint8_t attr_mask, FindRecord& record);
  Status find_next(FindRecord& record);
  Status remove_found(const FindRecord& record);
  Status find_first_below(const FindRecord& parent, const char* pattern, std::uint8_t attr_mask,
                          FindRecord& record);

  // Directories and names, as Drive's. A rename or a replacement stays on one drive (17); a
  // rename's new name is free, and only a file replaces a file (5 otherwise).
  Status make_dir(const char* path);
  Status remove_dir(const char* path);
  Status rename(const char* from, const char* to);
  Status remove_file(const char* path);
  Status replace_file(const char* from, const char* to);
  // The file that holds `path`'s drive (Drive::source_name), for messages (Shift-JIS); empty
  // when the drive is a host directory or there is none.
  std::string source_name(const char* path);
  // The place of a copy of the file `original` in the directory `dir` (ending in a backslash):
  // the entry there that has original's real name (the long name its 8.3 name may stand for)
  // or, when original's 8.3 name is its real name, the entry of that 8.3 name. `exists` false
  // when there is none; `place` is then `dir` followed by original's 8.3 name.
  Status copy_place(const char* original, const char* dir, std::string& place, bool& exists);
  // Puts the file `from` in the place of a copy of `original` (as copy_place tells it) in
  // from's own directory, in one step: a file there is replaced whole (never a directory), or a
  // new entry is made under original's real name.
  Status place_copy(const char* from, const char* original);
  Status get_attributes(const char* path, std::uint8_t& attr);
  Status set_attributes(const char* path, std::uint8_t attr);

  // Files, as Drive's; a handle is a number of the table's open files (6 for none), and reaches
  // the file as file.hpp tells.
  // The process services' private file (ProcessServices::create_private), kept by the table.
  Status create_private(const char* path, int& handle);
  Status open(const char* path, ShareMode share, int& handle);
  Status open_listed(const char* path, ShareMode share, const ListedFile& listed, int& handle);
  Status create(const char* path, std::uint8_t attr, int& handle);
  Status create_new(const char* path, std::uint8_t attr, int& handle);
  Status create_unique(const char* dir, std::uint16_t permissions, int& handle,
                       std::string& path);
  Status read(int handle, void* buffer, std::size_t size, std::size_t& count);
  Status write(int handle, const void* data, std::size_t size, std::size_t& count);
  Status seek(int handle, std::int64_t offset, SeekOrigin origin, std::uint32_t& position);
  Status close(int handle);
  Status commit(int handle);
  Status commit_dir(const char* path);
  // As File::copy_to, from the file of `from` to that of `to`.
  Status copy_data(int from, int to, std::uint64_t size, std::uint64_t& count);
  Status file_length(int handle, std::uint32_t& length);
  Status get_permissions(int handle, std::uint16_t& bits);
  Status get_file_time(int handle, std::uint16_t& date, std::uint16_t& time);
  Status set_file_time(int handle, std::uint16_t date, std::uint16_t time);

  // What the set-up found (DriveSetup).
  [[nodiscard]] const std::vector<RefusedDrive>& refused_drives() const { return setup_.refused; }
  [[nodiscard]] const std::vector<ReadOnlyPartition>& read_only_partitions() const {
    return setup_.read_only;
  }
  [[nodiscard]] const std::vector<DriveTableProblem>& drive_table_problems() const {
    return setup_.problems;
  }
  [[nodiscard]] DriveTrouble drive_trouble(int drive);

 private:
  struct Routed;
  struct Search;

  // The path with its drive letter ("X:" put first when it names none) and its drive.
  Status route(const char* path, Routed& out) const;
  // Routes a rename or replacement: an existing source (its attributes in `attr`), refused (5)
  // when it has one of the `refused` attributes, and a target on the same drive (17 otherwise).
  Status route_pair(const char* from, const char* to, std::uint8_t refused, Routed& src,
                    Routed& dst, std::uint8_t& attr) const;
  Status wrap(Drive& drive, Status status, FindRecord& record);
  // A file just opened (`status` 0) is kept under `handle`.
  Status keep(Status status, std::unique_ptr<File>& file, int& handle);

  std::unique_ptr<cp932::Converter> converter_;  // first in, last out
  std::vector<std::unique_ptr<Drive>> owned_;
  std::array<Drive*, 26> drives_{};
  std::unique_ptr<ProcessServices> process_;  // goes before the drives: it may reach them
  FileTable files_;                           // before the drives that made them
  DriveSetup setup_;
  int current_ = 0;
  bool started_off_drives_ = false;  // the starting directory lay on no drive
};

}  // namespace qx::dos
