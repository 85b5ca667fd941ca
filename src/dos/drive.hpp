// The services of one drive: the file system behind a drive letter (a host directory, or the
// FAT volume of an image file). Paths are NUL-terminated Shift-JIS DOS paths that name the
// drive's letter ("A:\DOC\README.TXT", "A:FILE" against the drive's current directory); the
// drive table (dos.hpp) gives each drive only paths of its own letters and applies the rules
// that no file system changes. Every operation returns a Status: 0 or a DOS error number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dos/dos_path.hpp"
#include "dos/errors.hpp"
#include "dos/file.hpp"
#include "dos/listed_file.hpp"

namespace qx::dos {

// Attribute bits.
inline constexpr std::uint8_t kReadOnly = 0x01;
inline constexpr std::uint8_t kHidden = 0x02;
inline constexpr std::uint8_t kSystem = 0x04;
inline constexpr std::uint8_t kVolumeLabel = 0x08;
inline constexpr std::uint8_t kDirectory = 0x10;
inline constexpr std::uint8_t kArchive = 0x20;

// The DOS command tail: the arguments, each after one blank.
inline constexpr std::size_t kMaxCommandTail = 126;

// Permission bits (owner, group, others: read, write, execute) of a file created where no
// source gives its own; the host takes away what its umask forbids.
inline constexpr std::uint16_t kNewFileBits = 0666;

// A directory held open as it was when it was listed (a pane's directory): while it is held,
// operations on the names below its path reach them through it, whatever has been put in its
// place or on the way to it since. Only the drive that gave it knows its insides.
class DirHandle {
 public:
  virtual ~DirHandle() = default;
};

// What a search must tell of each entry besides its name: everything; the kind of entry
// (directory, volume label, link), the read-only bit and the size; or the kind alone. What is
// not asked for may be 0. Only a search whose attribute mask takes hidden, system and
// directories alike may be told less than everything. A drive that has no use for less may
// tell everything all the same.
enum class FindDetail { everything, sizes, kinds };

// What a drive keeps of one search between find_first and find_next: each kind of drive derives
// its own. The table gives a drive only the searches that drive began (each search of the table
// remembers its drive), so a drive takes the state as its own kind without asking.
class SearchState {
 public:
  virtual ~SearchState() = default;
};

// A search record, owned by the caller (searches nest).
struct FindRecord {
  // Set before find_first; a search may be told less before any find_next (a reader that only
  // counts the entries after those it keeps).
  FindDetail detail = FindDetail::everything;
  std::uint8_t attr = 0;
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  std::uint32_t size = 0;  // saturated at 0xFFFFFFFF
  char name[13] = {};      // "NAME.EXT", or "NAME" without an extension
  bool link = false;       // a symbolic link, shown as what it points to (walks do not follow)
  FileIdentity id;         // the file shown (a link's target); not told with FindDetail::kinds
  // Set before find_first by a walk that removes: the directory searched is reached with no
  // symbolic link on the way below the drive's root, and only such a search (or one started
  // by find_first_below) may remove what it found.
  bool no_links = false;
  // Set before find_first by a reader of a held directory (a pane): the pattern's directory is
  // searched as that handle holds it, when the handle is of that path.
  std::shared_ptr<DirHandle> in;
  std::shared_ptr<SearchState> search;  // the drive's state between find_first and find_next
};

struct DiskFree {
  std::uint64_t bytes_per_sector = 512;
  std::uint64_t sectors_per_cluster = 2;
  std::uint64_t free_clusters = 0;
  std::uint64_t total_clusters = 0;
};

enum class ShareMode { compatible, deny_write };

// The name a copy of a file takes: its 8.3 name and, when the file system keeps a longer real
// name behind it, that name in host text. `own` tells that the 8.3 name is the real name.
struct CopyName {
  std::string dos;
  std::string real;
  bool own = true;
};

class Drive {
 public:
  virtual ~Drive() = default;

  // The file that a drive kept in one stands for (an image), for messages (Shift-JIS); empty
  // for a host directory.
  virtual std::string source_name() const { return {}; }
  // Whether the drive `drive` (0 = A) can be used now: its disk is there and readable.
  [[nodiscard]] virtual bool usable(int drive) = 0;
  // The drive becomes the current drive: the process follows into its current directory
  // where the drive has one on the host. Fails (15) for an unusable drive.
  virtual Status enter(int drive) = 0;
  // The drive's current directory: "X:\" for a root, "X:\DIR\SUB" otherwise; a directory
  // that went away gives the root again.
  // `entered`: the drive is the current drive, whose directory the process follows.
  virtual Status get_current_dir(int drive, bool entered, std::string& out) = 0;
  // Changes the drive's current directory (the process's own too while the drive is entered).
  virtual Status change_dir(const char* path, bool entered) = 0;
  // Free space at a path's directory (not the drive's root).
  virtual Status disk_free(const char* path, DiskFree& out) = 0;
  // Same file or directory, whatever names of this drive reach it.
  virtual Status same_file(const char* a, const char* b, bool& same) = 0;

  // Directory search with a DOS wildcard pattern and an attribute mask: "." and ".." (in a
  // subdirectory), the volume label (labelled root), then the entries in the drive's order.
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

  // Holds the directory `path` (following links, as entering a directory does) in `held`. A
  // handle that `held` has already of the same path is kept while its directory exists, so a
  // pane read again lists, and its names reach, the directory it showed. By default nothing is
  // held (a file system where nothing can be swapped for a link).
  virtual Status hold_dir(const char* path, std::shared_ptr<DirHandle>& held);

  // Directories and names. The drive table has checked that both names of a rename or a
  // replacement lie on this drive and that a rename's new name is free.
  virtual Status make_dir(const char* path) = 0;
  virtual Status remove_dir(const char* path) = 0;
  virtual Status rename(const char* from, const char* to) = 0;
  virtual Status remove_file(const char* path) = 0;
  // Puts the file `from` in the place of `to` in one step: `to`, when it exists, is a file
  // (never a directory or a symbolic link) and is replaced whole; there is no moment without
  // it.
  virtual Status replace_file(const char* from, const char* to) = 0;
  // The name a copy of the file `path` (of this drive) takes on any drive.
  virtual Status copy_name(const char* path, CopyName& name) = 0;
  // The place of a copy named `name` in the directory `dir` (ending in a backslash): the entry
  // there that has the real name or, when the 8.3 name is the real name, the entry of that 8.3
  // name. `exists` false when there is none; `place` is then `dir` followed by the 8.3 name.
  virtual Status copy_place(const CopyName& name, const char* dir, std::string& place,
                            bool& exists) = 0;
  // Puts the file `from` in the place of a copy named `name` in from's own directory, in one
  // step: a file there is replaced whole (never a directory), or a new entry is made under the
  // real name.
  virtual Status place_copy(const char* from, const CopyName& name) = 0;
  virtual Status get_attributes(const char* path, std::uint8_t& attr) = 0;
  virtual Status set_attributes(const char* path, std::uint8_t attr) = 0;

  // Files (regular files only; anything else is refused with 5). Reading follows a symbolic
  // link; writing never does: a link at the name is refused with 5, and so is a file that is
  // not the user's own. An open file is an object of the drive's kind (file.hpp); it lives no
  // longer than its drive.
  virtual Status open(const char* path, ShareMode share, std::unique_ptr<File>& file) = 0;
  // Opens for reading the file that a listing showed under `path`'s name, and no other: a name
  // listed as no link is opened without following one; a name listed as a link only when it
  // still leads to the file listed. Anything else is kNotAsListed, and nothing is opened. By
  // default a plain open (a file system without links).
  virtual Status open_listed(const char* path, ShareMode share, const ListedFile& listed,
                             std::unique_ptr<File>& file);
  // New or emptied.
  virtual Status create(const char* path, std::uint8_t attr, std::unique_ptr<File>& file) = 0;
  // A new file only: 80 when the name is taken (by anything, a link included).
  virtual Status create_new(const char* path, std::uint8_t attr, std::unique_ptr<File>& file) = 0;
  // A new file with a name that nothing in the directory `dir` (ending in a backslash) has,
  // never replacing anything; its DOS path in `path`. It gets the permission bits
  // `permissions` (kNewFileBits, or its source's), less what the host forbids, where the drive
  // keeps any.
  virtual Status create_unique(const char* dir, std::uint16_t permissions,
                               std::unique_ptr<File>& file, std::string& path) = 0;
  // Writes the entries of the directory (names made, replaced or removed) through to the disk.
  virtual Status commit_dir(const char* path) = 0;
};

}  // namespace qx::dos
