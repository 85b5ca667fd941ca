// The drive table: the drives under their letters, the current drive, and the process
// services beside them. Each path goes to the drive of its letter (the current drive's when it
// names none), each handle to the drive whose range holds it, each search to the drive it
// began on. The DOS rules that no file system changes are applied here, once: a rename or a
// replacement across drives is refused (17), a rename onto an existing name, or a replacement
// of a directory, too (5); a drive letter without a drive is 15. Not final: a test may derive
// to inject one fault.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "dos/dos.hpp"
#include "dos/drive.hpp"
#include "dos/process.hpp"

namespace qx::dos {

class Router : public Dos {
 public:
  Router() = default;
  ~Router() override;
  Router(Router&&) noexcept;
  Router& operator=(Router&&) noexcept;

  // The table takes the drive; `letters` (0 = A) are served by it.
  void add_drive(std::unique_ptr<Drive> drive, const std::vector<int>& letters);
  void set_process(std::unique_ptr<ProcessServices> process);
  // The drive the program starts on; `on_a_drive` false when its starting directory lay on
  // none, so that the current directory is unknown until a drive is chosen.
  void start_on(int drive, bool on_a_drive);
  // The drive of a letter, or null.
  [[nodiscard]] Drive* drive_at(int drive) const;
  [[nodiscard]] ProcessServices& process() { return *process_; }

  int current_drive() override;
  Status set_current_drive(int drive) override;
  Status get_current_dir(char drive_letter, std::string& out) override;
  Status change_dir(const char* path) override;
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
  std::string image_name(const char* path) override;
  Status copy_place(const char* original, const char* dir, std::string& place,
                    bool& exists) override;
  Status place_copy(const char* from, const char* original) override;
  Status get_attributes(const char* path, std::uint8_t& attr) override;
  Status set_attributes(const char* path, std::uint8_t attr) override;

  Status open(const char* path, ShareMode share, int& handle) override;
  Status open_listed(const char* path, ShareMode share, const ListedFile& listed,
                     int& handle) override;
  Status create(const char* path, std::uint8_t attr, int& handle) override;
  Status create_new(const char* path, std::uint8_t attr, int& handle) override;
  Status create_unique(const char* dir, std::uint16_t permissions, int& handle,
                       std::string& path) override;
  Status read(int handle, void* buffer, std::size_t size, std::size_t& count) override;
  Status write(int handle, const void* data, std::size_t size, std::size_t& count) override;
  Status seek(int handle, std::int64_t offset, SeekOrigin origin, std::uint32_t& position) override;
  Status close(int handle) override;
  Status commit(int handle) override;
  Status commit_dir(const char* path) override;
  Status copy_data(int from, int to, std::uint64_t size, std::uint64_t& count) override;
  Status file_length(int handle, std::uint32_t& length) override;
  Status get_permissions(int handle, std::uint16_t& bits) override;
  Status get_file_time(int handle, std::uint16_t& date, std::uint16_t& time) override;
  Status set_file_time(int handle, std::uint16_t date, std::uint16_t time) override;

  Status check_private_dir_of(std::string_view name) override;
  Status create_private(const char* path, int& handle) override;
  std::optional<std::string> get_env(std::string_view name) override;
  std::optional<std::string> find_on_path(std::string_view name) override;
  bool break_checking() override;
  void set_break_checking(bool on) override;
  ProgramResult run_program(std::string_view name, std::span<const std::string> args) override;
  ProgramResult run_captured(std::string_view name, std::span<const std::string> args,
                             std::string& output, const std::function<bool()>& stop = {},
                             std::uint64_t file_bytes = 0,
                             int deadline_ms = kCapturedDeadlineMs) override;
  cp932::Converter& converter() override;
  Status host_path(const char* path, std::string& host) override;
  std::optional<std::string> dos_path_of_host(std::string_view host) override;
  bool host_arguments(std::string_view word, std::vector<std::string>& out) override;
  Status working_dir_identity(DirIdentity& id) override;
  Status remove_leftovers(const char* dir) override;
  std::vector<std::string> kept_copies() override;

 private:
  struct Routed;
  struct Search;

  // The path with its drive letter ("X:" put first when it names none) and its drive.
  Status route(const char* path, Routed& out) const;
  // Routes a rename or replacement: an existing source (its attributes in `attr`), refused (5)
  // when it has one of the `refused` attributes, and a target on the same drive (17 otherwise).
  Status route_pair(const char* from, const char* to, std::uint8_t refused, Routed& src,
                    Routed& dst, std::uint8_t& attr) const;
  Drive* drive_of_handle(int handle) const;
  Status wrap(Drive& drive, Status status, FindRecord& record);

  std::vector<std::unique_ptr<Drive>> owned_;
  std::array<Drive*, 26> drives_{};
  std::unique_ptr<ProcessServices> process_;
  int current_ = 0;
  bool started_off_drives_ = false;  // the starting directory lay on no drive
};

}  // namespace qx::dos
