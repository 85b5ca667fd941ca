// The drives of the host: each drive letter of QX_DRIVES that names a directory maps to it;
// names map to 8.3 names through per-directory tables, attributes to the write bits and
// user.DOSATTRIB. One object serves every host letter, since one directory may be reached
// through two of them (a same-file test sees it) and all share the tables and the handles.
#pragma once

#include <sys/stat.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/drive.hpp"
#include "dos/host/dir_cache.hpp"
#include "dos/host/drive_roots.hpp"
#include "dos/host/unique_fd.hpp"
#include "text/cp932.hpp"

namespace qx::dos {

class HostDrive : public Drive {
 public:
  // `conv` outlives the drive.
  explicit HostDrive(cp932::Converter& conv);
  ~HostDrive() override;
  // Whether create_unique makes files without a name where the file system allows it.
  void set_unnamed_files(bool on) { unnamed_files_ = on; }

  // Set-up: drive `drive` on the canonical host directory `root`, and its label.
  void add(int drive, std::string root);
  void set_label(int drive, std::string_view text);
  [[nodiscard]] bool serves(int drive) const;
  [[nodiscard]] std::vector<int> letters() const;
  // The drive and current directory of the host working directory `host`; false when it lies
  // on no drive of the host (the first host drive's root is then the start).
  bool start_in(const std::string& host, int& drive);

  bool usable(int drive) override;
  Status enter(int drive) override;
  Status get_current_dir(int drive, bool entered, std::string& out) override;
  Status change_dir(const char* path, bool entered) override;
  Status disk_free(const char* path, DiskFree& out) override;
  Status same_file(const char* a, const char* b, bool& same) override;

  Status hold_dir(const char* path, std::shared_ptr<DirHandle>& held) override;
  Status find_first(const char* pattern, std::uint8_t attr_mask, FindRecord& record) override;
  Status find_next(FindRecord& record) override;
  Status remove_found(const FindRecord& record) override;
  Status find_first_below(const FindRecord& parent, const char* pattern, std::uint8_t attr_mask,
                          FindRecord& record) override;

  Status make_dir(const char* path) override;
  Status remove_dir(const char* path) override;
  Status rename(const char* from, const char* to) override;
  Status remove_file(const char* path) override;
  Status replace_file(const char* from, const char* to) override;
  Status copy_name(const char* path, CopyName& name) override;
  Status copy_place(const CopyName& name, const char* dir, std::string& place,
                    bool& exists) override;
  Status place_copy(const char* from, const CopyName& name) override;
  Status get_attributes(const char* path, std::uint8_t& attr) override;
  Status set_attributes(const char* path, std::uint8_t attr) override;

  Status open(const char* path, ShareMode share, std::unique_ptr<File>& file) override;
  Status open_listed(const char* path, ShareMode share, const ListedFile& listed,
                     std::unique_ptr<File>& file) override;
  Status create(const char* path, std::uint8_t attr, std::unique_ptr<File>& file) override;
  Status create_new(const char* path, std::uint8_t attr, std::unique_ptr<File>& file) override;
  Status create_unique(const char* dir, std::uint16_t permissions, std::unique_ptr<File>& file,
                       std::string& path) override;
  Status commit_dir(const char* path) override;

  // For the process services, which reach the host through these drives.
  // A new file readable and writable by the user alone (see ProcessServices::create_private).
  Status create_private(const char* path, std::unique_ptr<File>& file);
  // The host path of an existing entry, or the one a new name would get.
  Status host_path(const char* path, std::string& host);
  // An existing regular file: its host path, its stat, its DOS path written out in full.
  Status find_file(const char* path, std::string& host, struct stat& st, std::string& dos);
  // An existing regular file, reached for reading as a change is (no symbolic link on the way
  // below the root or a held directory, none at its end): its directory, its host name there
  // and the file open for reading.
  Status open_listed(const char* path, host::UniqueFd& dir, std::string& name,
                     host::UniqueFd& file);
  // The drive and DOS components of a host path (canonical); a missing rest is taken as DOS
  // names when `allow_missing`.
  bool translate_host(std::string_view host, bool allow_missing, int& drive,
                      std::vector<std::string>& parts);
  std::optional<std::string> dos_path_of_host(std::string_view host);
  // Programs start in the directory held as the current directory of the drive the process
  // follows (a pane's, or a root as it was opened at the start), never in one looked up again
  // by its name: the process changes into it by its handle.
  void settle_working_dir();
  // The name relative to the process's working directory of an entry of the current directory
  // of the drive the process follows: "./NAME" (its host name, so that a name beginning with
  // "-" is no option), "." for that directory itself. False for any other path.
  bool relative_argument(const char* path, std::string& relative);

 private:
  struct SearchState;
  struct Anchor;
  static void read_ahead_from(SearchState& s, std::size_t i);

  // A DOS path resolved to the host: the parent directory's table and the entry in it.
  struct Located {
    int drive = 0;
    std::vector<std::string> parts;  // absolute DOS components, upper-cased
    std::string given;               // the last component as written
    std::string dir_host;            // the parent's host path (the root's own for a root)
    struct stat dir_st {};
    std::shared_ptr<host::DirTable> dir;  // null for a root
    std::optional<host::NamedEntry> entry;
    bool exists = false;
    bool link = false;  // the entry is a symbolic link
    std::string host;   // host path (when it exists)
    struct stat st {};
    // Found for a change (locate_written): the parent directory open as reached with no link
    // on the way (from the drive's root or a held directory), and the entry's host name in it
    // (the name to be made for a new entry).
    host::UniqueFd dir_fd;
    std::string name;
    bool is_root() const { return parts.empty(); }
  };
  enum class Want { existing, parent };

  // Resolution for a change (host_dir_walk.cpp): as locate, but every directory on the way
  // opened in turn below the drive's root or the deepest held directory above the entry, none
  // through a symbolic link; the tables read through those descriptors.
  Status locate_written(const char* path, Want want, Located& out);
  Status walk(int drive, std::vector<std::string> parts, Want want, Located& out);
  // The drive, absolute components and last name as given of a path (a name to be made cut
  // to 8.3 as DOS cuts it).
  Status parse_path(const char* path, Want want, int& drive, std::vector<std::string>& parts,
                 std::string& given);
  std::optional<host::NamedEntry> lookup_at(std::shared_ptr<host::DirTable>& table, int dirfd,
                                    std::string_view dos);
  // The held directory to start a walk of `parts` from: the deepest above the last part (null:
  // the root). `error` 5 when two held directories of that path differ.
  const Anchor* start_of(int drive, const std::vector<std::string>& parts, Status& error);
  std::shared_ptr<Anchor> make_anchor(const Located& loc);
  // The directory held at exactly this path (a pane's), whether or not the path still leads
  // to it; null when none is, or when two held directories of this path differ.
  std::shared_ptr<Anchor> held_at(int drive, const std::vector<std::string>& parts);
  // The directory `parts` as the handle `held` holds it, when it is one of this drive's of that
  // path: a new descriptor of it and its host path.
  bool held_dir(const std::shared_ptr<DirHandle>& held, int drive,
                const std::vector<std::string>& parts, host::UniqueFd& fd, std::string& host);
  // The directory `parts` itself, reached with no link on the way (or held).
  Status open_dir_written(int drive, const std::vector<std::string>& parts, host::UniqueFd& fd,
                       std::string& host);
  int root_fd(int drive);
  // The directory open as `fd` (with its stat) as a search's own: its table read through it.
  int open_search_dir(int fd, const struct stat& st, SearchState& s);

  // Resolution (host_drive_paths.cpp).
  Status locate(const char* path, Want want, Located& out);
  Status locate_parts(int drive, std::vector<std::string> parts, Want want, Located& out);
  std::optional<host::NamedEntry> lookup(std::shared_ptr<host::DirTable>& table, const std::string& dir,
                                 std::string_view dos);
  Status host_dir_of(int drive, const std::vector<std::string>& parts, std::string& host,
                  struct stat& st);
  std::uint8_t attributes_of(Located& loc);
  std::string new_host_name(const Located& loc, Status& error);
  // The host name a new entry of `loc` gets in its directory.
  std::string new_name(const Located& loc, Status& error);
  void mark_changed(const Located& loc);
  // The entry of `table` (the directory `dir_host`) that a copy named `name` takes, or null.
  // `dirfd` the directory's descriptor, or -1 to read it by its path.
  std::optional<host::NamedEntry> copy_entry(const CopyName& name, std::shared_ptr<host::DirTable>& table,
                                     const std::string& dir_host, int dirfd);

  // Search (host_drive_find.cpp).
  bool next_match(SearchState& s, FindRecord& record);
  // Whether the directory `st` is the current directory of a drive.
  bool is_current_dir(const struct stat& st);

  // Files (host_drive_files.cpp).
  // How a file is created: over an existing one (emptied), only under a free name, only
  // under a free name and readable by the user alone, or only under a free name as a copy's
  // temporary file (recorded for its removal at an end: copy_temps.hpp).
  enum class Creation { replace, only_new, only_new_private, copy_temp };
  // `permissions`: the bits a new file gets (less the umask), read-only taking the write bits.
  Status create_file(const char* path, std::uint8_t attr, Creation creation,
                     std::unique_ptr<File>& file, std::uint16_t permissions = kNewFileBits);
  // Unnamed files (host_unnamed_file.cpp): a file of create_unique made with O_TMPFILE, known
  // by the path create_unique gave until it is linked into its place. kInvalidFunction where
  // the file system cannot make one.
  struct Unnamed;
  Status create_unnamed(const char* dir, std::uint16_t permissions, std::unique_ptr<File>& file,
                        std::string& path);
  Unnamed* unnamed_at(const char* path);
  // Links the unnamed file `u` in as `target` of the directory `dir`, over a file there when
  // `replace`; the file is then no longer unnamed.
  Status link_unnamed(Unnamed& u, int dir, const std::string& target, bool replace);
  void forget_unnamed(const Unnamed& u);
  Status place_unnamed(Unnamed& u, const CopyName& name);

  cp932::Converter& conv_;
  host::Drives drives_;
  std::array<host::UniqueFd, 26> roots_;  // each drive's root, opened once
  std::array<std::shared_ptr<Anchor>, 26> cwd_held_;  // each drive's current directory
  std::vector<std::weak_ptr<Anchor>> anchors_;  // every held directory, oldest first
  int entered_ = -1;  // the drive whose current directory the process is in, or -1
  host::DirCache cache_;
  unsigned unique_serial_ = 0;  // names tried by create_unique
  bool unnamed_files_ = true;
  std::vector<std::unique_ptr<Unnamed>> unnamed_;
};

// An open file of the host on the descriptor `fd` (host_drive_files.cpp).
Status give_file(host::UniqueFd fd, std::unique_ptr<File>& file);

// A held directory: its path as it was held and the directory itself.
struct HostDrive::Anchor : DirHandle {
  int drive = 0;
  std::vector<std::string> parts;  // absolute DOS components, upper-cased
  host::UniqueFd fd;               // O_PATH of the directory
  std::string host;                // its host path when it was held
  dev_t dev = 0;
  ino_t ino = 0;

  bool same(const struct stat& st) const { return st.st_dev == dev && st.st_ino == ino; }
  // Still a directory of the file system (not removed since).
  bool exists() const {
    struct stat st {};
    return ::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_nlink > 0;
  }
};

// A copy's file made without a name, and the path that stands for it.
struct HostDrive::Unnamed {
  int drive = 0;
  std::vector<std::string> parts;  // the path create_unique gave, upper-cased
  std::string name;                // its last part: the name it is linked under to replace
  host::UniqueFd file;             // the file itself, kept open after its handle is closed
  host::UniqueFd dir;              // the directory it was made in
  bool fat = false;
};

}  // namespace qx::dos
