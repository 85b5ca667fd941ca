// The DOS services on a Linux host. Drives map to host directories (QX_DRIVES), names to 8.3
// names through per-directory tables, attributes to the write bits and user.DOSATTRIB, and
// programs start through posix_spawn. A drive that QX_DRIVES gives an image file instead of a
// directory is the FAT volume inside it: its calls go to that drive's own services (see
// host_dos_images.cpp). Not final: a test may derive to inject one fault.
#pragma once

#include <sys/stat.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/dos.hpp"
#include "dos/host/dir_cache.hpp"
#include "dos/host/drive_table.hpp"
#include "dos/host/image_copies.hpp"
#include "dos/host/unique_fd.hpp"
#include "text/host/iconv_converter.hpp"

namespace qx::dos {

// What the host process starts with: its environment and its working directory.
struct HostEnvironment {
  std::vector<std::pair<std::string, std::string>> variables;
  std::string working_dir;
};

// A snapshot of environ and getcwd.
HostEnvironment process_environment();

class HostDos : public Dos {
 public:
  explicit HostDos(HostEnvironment env);
  ~HostDos() override;
  HostDos(HostDos&&) noexcept;
  HostDos& operator=(HostDos&&) noexcept;

  int current_drive() override;
  Status set_current_drive(int drive) override;
  Status get_current_dir(char drive_letter, std::string& out) override;
  Status change_dir(const char* path) override;
  Status disk_free(const char* path, DiskFree& out) override;
  Status same_file(const char* a, const char* b, bool& same) override;
  Status check_private_dir_of(std::string_view name) override;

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
  Status copy_place(const char* original, const char* dir, std::string& place,
                    bool& exists) override;
  Status place_copy(const char* from, const char* original) override;
  Status get_attributes(const char* path, std::uint8_t& attr) override;
  Status set_attributes(const char* path, std::uint8_t attr) override;

  Status open(const char* path, ShareMode share, int& handle) override;
  Status create(const char* path, std::uint8_t attr, int& handle) override;
  Status create_new(const char* path, std::uint8_t attr, int& handle) override;
  Status create_unique(const char* dir, int& handle, std::string& path) override;
  Status read(int handle, void* buffer, std::size_t size, std::size_t& count) override;
  Status write(int handle, const void* data, std::size_t size, std::size_t& count) override;
  Status seek(int handle, std::int64_t offset, SeekOrigin origin, std::uint32_t& position) override;
  Status close(int handle) override;
  Status commit(int handle) override;
  Status commit_dir(const char* path) override;
  Status copy_data(int from, int to, std::uint64_t size, std::uint64_t& count) override;
  Status file_length(int handle, std::uint32_t& length) override;
  Status get_file_time(int handle, std::uint16_t& date, std::uint16_t& time) override;
  Status set_file_time(int handle, std::uint16_t date, std::uint16_t time) override;
  Status create_private(const char* path, int& handle) override;

  std::optional<std::string> get_env(std::string_view name) override;
  std::optional<std::string> find_on_path(std::string_view name) override;

  bool break_checking() override;
  void set_break_checking(bool on) override;

  ProgramResult run_program(std::string_view name, std::span<const std::string> args) override;
  ProgramResult run_captured(std::string_view name, std::span<const std::string> args,
                             std::string& output, const std::function<bool()>& stop = {}) override;

  cp932::Converter& converter() override { return *conv_; }
  Status host_path(const char* path, std::string& host) override;
  bool host_arguments(std::string_view word, std::vector<std::string>& out) override;

 private:
  struct SearchState;
  struct ProgramCommand;

  // A DOS path resolved to the host: the parent directory's table and the entry in it.
  struct Located {
    int drive = 0;
    std::vector<std::string> parts;  // absolute DOS components, upper-cased
    std::string given;               // the last component as written
    std::string dir_host;            // the parent's host path (the root's own for a root)
    struct stat dir_st {};
    std::shared_ptr<host::DirTable> dir;  // null for a root
    const host::NamedEntry* entry = nullptr;
    bool exists = false;
    bool link = false;  // the entry is a symbolic link
    std::string host;   // host path (when it exists)
    struct stat st {};
    bool is_root() const { return parts.empty(); }
  };
  enum class Want { existing, parent };

  // Resolution (host_dos_paths.cpp).
  int locate(const char* path, Want want, Located& out);
  int locate_parts(int drive, std::vector<std::string> parts, Want want, Located& out);
  const host::NamedEntry* lookup(std::shared_ptr<host::DirTable>& table, const std::string& dir,
                                 std::string_view dos);
  int host_dir_of(int drive, const std::vector<std::string>& parts, std::string& host,
                  struct stat& st);
  bool usable(int drive);
  bool translate_host(std::string_view host, bool allow_missing, int& drive,
                      std::vector<std::string>& parts);
  std::optional<std::string> dos_path_of_host(std::string_view host);
  std::uint8_t attributes_of(Located& loc);
  std::string new_host_name(const Located& loc, int& error);
  void mark_changed(const Located& loc);
  // The entry of `table` (the directory `dir_host`) that a copy of `original` takes, or null.
  const host::NamedEntry* copy_entry(const Located& original,
                                     std::shared_ptr<host::DirTable>& table,
                                     const std::string& dir_host);

  // Drives (host_dos_drives.cpp).
  void set_up_drives();
  void set_up_current_dir();
  const std::string* variable(std::string_view name) const;

  // Search (host_dos_find.cpp).
  bool next_match(SearchState& s, FindRecord& record);
  // Whether the directory `st` is the current directory of a drive.
  bool is_current_dir(const struct stat& st);

  // Files (host_dos_files.cpp).
  // How a file is created: over an existing one (emptied), only under a free name, or only
  // under a free name and readable by the user alone.
  enum class Creation { replace, only_new, only_new_private };
  int create_file(const char* path, std::uint8_t attr, Creation creation, int& handle);
  int add_handle(host::UniqueFd fd, int& handle);
  int fd_of(int handle);

  // Drives on image files (host_dos_images.cpp): the drive's services for a path (its drive
  // letter, else the current drive), a handle, a drive number; null for a host drive.
  void set_up_image_drive(int drive, const std::string& host);
  Dos* image_of_path(const char* path);
  Dos* image_of_handle(int handle);
  Dos* image_of_drive(int drive);
  int image_find_first(Dos& image, const char* pattern, std::uint8_t attr_mask, FindRecord& record);
  int image_host_path(Dos& image, const char* path, std::string& host);
  int image_copy_place(const char* original, const char* dir, std::string& place, bool& exists);

  // Programs (host_dos_program.cpp).
  int prepare_program(std::string_view name, std::span<const std::string> args,
                      ProgramCommand& command);
  int find_program(std::string_view name, std::string& host);
  int find_host_program(const std::string& base, std::string& host);
  bool word_arguments(std::string_view word, bool copies, std::vector<std::string>& out);
  int argument_path(const char* path, bool copies, std::string& host);

  std::unique_ptr<cp932::IconvConverter> conv_;
  HostEnvironment env_;
  host::Drives drives_;
  std::array<std::unique_ptr<Dos>, 26> images_;
  int current_ = 0;
  bool started_off_drives_ = false;  // the working directory lay on no drive
  host::DirCache cache_;
  std::vector<host::UniqueFd> files_;
  unsigned unique_serial_ = 0;  // names tried by create_unique
  bool break_checking_ = false;
  host::ImageCopies copies_;  // after images_: brought back before the drives close
};

}  // namespace qx::dos
