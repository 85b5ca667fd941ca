// The MS-DOS services, as the program uses them. Everything above this interface speaks DOS:
// drive letters, 8.3 names in Shift-JIS, attribute bytes, date and time words, DOS error
// numbers. Two kinds of service meet here: those of the drives (drive.hpp), which the drive
// table (router.hpp) sends to the drive that a path, a handle or a search belongs to, and
// those of the process (process.hpp). The host implementation (dos/host/) builds both.
//
// Paths are NUL-terminated Shift-JIS DOS paths ("A:\DOC\README.TXT"); relative paths resolve
// against the drive's current directory. Every operation returns a Status: 0 or a DOS error
// number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dos/drive.hpp"
#include "dos/errors.hpp"
#include "dos/process.hpp"

namespace qx::dos {

// A drive of the drive table that names a partition of an image that cannot be a drive.
struct RefusedDrive {
  enum class Why {
    unreadable,    // the image cannot be opened or read
    no_volume,     // it holds no FAT volume at all
    no_table,      // a partition is named, but the image has no partition table
    no_partition,  // the table has no partition of that number
    not_fat,       // the partition holds no FAT volume (`type` says what it is)
    past_end,      // the partition reaches past the end of the image
    too_large,     // the whole image's volume declares more than the file holds
    damaged,       // the whole image's boot sector gives sizes no FAT volume has
  };
  int drive = 0;      // 0 = A
  int partition = 0;  // as named, from 1; 0 when none was
  std::string type;   // the table's type of the partition ("FreeBSD", "empty"), ASCII
  Why why = Why::unreadable;
};

// A drive on a partition of an image that is only read, whatever the image allows: the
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
    bad_partition_number,  // an image's path is followed by ':' and no number 1-999
    not_a_directory,       // it names neither a directory nor an image file
    no_access,             // a directory that cannot be read
    refused,               // an image, or a partition of one, that holds no drive (`refused`)
  };
  Why why = Why::none;
  std::string path;    // the entry's host path as given (UTF-8); for an image, the image's
  std::string number;  // the text after the image's ':' (bad_partition_number)
  RefusedDrive refused;
};

class Dos : public ProcessServices {
 public:
  // Drives and current directories. Drive numbers: 0 = A.
  [[nodiscard]] virtual int current_drive() = 0;
  virtual Status set_current_drive(int drive) = 0;
  // "X:\" for a root, "X:\DIR\SUB" otherwise. `drive_letter` 0 means the current drive.
  // Fails (15) for an unknown or unusable drive, and for the current drive while the program's
  // starting directory lay on no drive and no other was chosen.
  virtual Status get_current_dir(char drive_letter, std::string& out) = 0;
  // Changes the drive's current directory; the process's own when it is the current drive.
  virtual Status change_dir(const char* path) = 0;
  // Free space at a path's directory (not the drive's root).
  virtual Status disk_free(const char* path, DiskFree& out) = 0;
  // Same file or directory (device and inode), whatever names reach it.
  virtual Status same_file(const char* a, const char* b, bool& same) = 0;
  // Holds the directory `path` for a pane (see Drive::hold_dir): names below that path are
  // then reached through the directory as it was listed.
  virtual Status hold_dir(const char* path, std::shared_ptr<DirHandle>& held) = 0;
  // Directory search with a DOS wildcard pattern and an attribute mask: "." and ".." (in a
  // subdirectory), the volume label (labelled root), then the entries in host byte order.
  virtual Status find_first(const char* pattern, std::uint8_t attr_mask, FindRecord& record) = 0;
  virtual Status find_next(FindRecord& record) = 0;
  // Removes the entry that the search of `record` found last (not "." or ".." or a label): a
  // file or a link whatever its attributes, or an empty directory that is no drive's current
  // directory. An entry that is already gone counts as removed.
  virtual Status remove_found(const FindRecord& record) = 0;
  // Starts a search as find_first does, of `pattern` in the directory that the search of
  // `parent` found last, reached as itself: refused (5) when that name has become a symbolic
  // link or another directory since it was found, so that a walk never leaves its tree. By
  // default a plain find_first (a file system without links).
  virtual Status find_first_below(const FindRecord& parent, const char* pattern,
                                  std::uint8_t attr_mask, FindRecord& record);

  // Directories and names.
  virtual Status make_dir(const char* path) = 0;
  virtual Status remove_dir(const char* path) = 0;
  virtual Status rename(const char* from, const char* to) = 0;
  virtual Status remove_file(const char* path) = 0;
  // Puts the file `from` in the place of `to` in one step, on one drive: `to`, when it exists,
  // is a file (never a directory or a symbolic link) and is replaced whole; there is no moment
  // without it.
  virtual Status replace_file(const char* from, const char* to) = 0;
  // The image file that holds `path`'s drive, for messages (Shift-JIS); empty when the drive is
  // a host directory or there is none.
  virtual std::string image_name(const char* path) {
    (void)path;
    return {};
  }
  // The place of a copy of the file `original` in the directory `dir` (ending in a backslash):
  // the entry there that has original's real name (the long name its 8.3 name may stand for)
  // or, when original's 8.3 name is its real name, the entry of that 8.3 name. `exists` false
  // when there is none; `place` is then `dir` followed by original's 8.3 name.
  virtual Status copy_place(const char* original, const char* dir, std::string& place,
                            bool& exists) = 0;
  // Puts the file `from` in the place of a copy of `original` (as copy_place tells it) in
  // from's own directory, in one step: a file there is replaced whole (never a directory), or a
  // new entry is made under original's real name.
  virtual Status place_copy(const char* from, const char* original) = 0;
  virtual Status get_attributes(const char* path, std::uint8_t& attr) = 0;
  virtual Status set_attributes(const char* path, std::uint8_t attr) = 0;

  // Files (regular files only; anything else is refused with 5). Reading follows a symbolic
  // link; writing never does: a link at the name is refused with 5, and so is a file that is
  // not the user's own.
  virtual Status open(const char* path, ShareMode share, int& handle) = 0;      // for reading
  // Opens for reading the file a listing showed under `path`'s name, and no other (see
  // Drive::open_listed): kNotAsListed when the name leads elsewhere now.
  virtual Status open_listed(const char* path, ShareMode share, const ListedFile& listed,
                             int& handle) = 0;
  virtual Status create(const char* path, std::uint8_t attr, int& handle) = 0;  // new or emptied
  // A new file only: 80 when the name is taken (by anything, a link included).
  virtual Status create_new(const char* path, std::uint8_t attr, int& handle) = 0;
  // A new file with a name that nothing in the directory `dir` (ending in a backslash) has,
  // never replacing anything; its DOS path in `path`. Its permission bits are `permissions`
  // (kNewFileBits, or its source's) less what the host forbids, where the drive keeps any.
  virtual Status create_unique(const char* dir, std::uint16_t permissions, int& handle,
                               std::string& path) = 0;
  virtual Status read(int handle, void* buffer, std::size_t size, std::size_t& count) = 0;
  virtual Status write(int handle, const void* data, std::size_t size, std::size_t& count) = 0;
  virtual Status seek(int handle, std::int64_t offset, SeekOrigin origin,
                      std::uint32_t& position) = 0;
  virtual Status close(int handle) = 0;
  // Writes the file's data and length through to the disk.
  virtual Status commit(int handle) = 0;
  // Writes the entries of the directory (names made, replaced or removed) through to the disk.
  virtual Status commit_dir(const char* path) = 0;
  // Copies up to `size` bytes from the position of handle `from` to the position of handle
  // `to`, both moving on; `count` the bytes copied, fewer only at the end of `from`. A failed
  // read is kReadFault; a failed or short write is the write's error (kDiskFull when the disk
  // is full); kNotEnoughMemory when no buffer can be had. Reads and writes blocks by default.
  virtual Status copy_data(int from, int to, std::uint64_t size, std::uint64_t& count);
  virtual Status file_length(int handle, std::uint32_t& length) = 0;
  // The permission bits of an open file, for a copy of it to take (Drive::get_permissions).
  virtual Status get_permissions(int handle, std::uint16_t& bits) = 0;
  virtual Status get_file_time(int handle, std::uint16_t& date, std::uint16_t& time) = 0;
  virtual Status set_file_time(int handle, std::uint16_t date, std::uint16_t time) = 0;

  // The drives that name a partition of an image that cannot be a drive, as the drive table
  // was set up; each of those drives is unusable.
  [[nodiscard]] virtual std::vector<RefusedDrive> refused_drives() { return {}; }
  // The drives on partitions that are only read because they overlap, as the table was set up.
  [[nodiscard]] virtual std::vector<ReadOnlyPartition> read_only_partitions() { return {}; }
  // The entries of the drive table that were no entries, as the drive table was set up.
  [[nodiscard]] virtual std::vector<DriveTableProblem> drive_table_problems() { return {}; }
  // Why the drive `drive` (0 = A) cannot be used now; none when it can, or when nothing is
  // known of it.
  [[nodiscard]] virtual DriveTrouble drive_trouble(int drive) {
    (void)drive;
    return {};
  }
};

}  // namespace qx::dos
