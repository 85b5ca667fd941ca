// The real host services with faults injected, configured per test. The table is the real one
// (host_dos) on the test's real files; each of its drives is a FaultyDrive around the real
// drive, and its process services a FaultyProcess around the real ones. The faults chosen below
// replace a call's result (or shorten what it does), so a test shows how the program meets a
// failing disk without a mock of it. The drives count their calls together.
//
//   FaultyDos dos(fx.environment());
//   dos.fail_read = {3};                  // the third read and every later one fail
//   dos.fail_write = {1, dos::kDiskFull}; // every write fails as on a full disk
//   dos.disk_room = 1 << 20;              // the disk fills after 1 MiB: that write is short
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "dos/dos.hpp"
#include "dos/host/table/host_table.hpp"

namespace qx::test {

// A call that fails from its n-th time on (counted from 1), with `status`; `at` 0: never.
struct Fault {
  int at = 0;
  dos::Status status = dos::kGeneralFailure;
  int calls = 0;  // counted so far

  // Counts one call; whether it is to fail.
  bool strikes() { return at > 0 && ++calls >= at; }
};

struct Faults {
  // Calls failed from their n-th time on.
  Fault fail_open;    // open and open_listed (for reading)
  Fault fail_create;  // create, create_new and create_unique
  Fault fail_read;
  Fault fail_write;   // a failed write writes nothing
  Fault fail_commit;  // commit and commit_dir
  Fault fail_rename;  // rename, replace_file and place_copy
  Fault fail_remove;  // remove_file
  Fault fail_disk_free;

  // A full disk after this many bytes written (by write and copy_data): the write that crosses
  // it is short, as DOS reports a full disk; later writes write nothing.
  std::optional<std::uint64_t> disk_room;
  // A bad place after this many bytes read: the read that reaches it returns what came before
  // it, every later one fails with `bad_read_status` (and counts `size` bytes read when
  // `bad_read_claims_count`: a failing read that claims what it never read).
  std::optional<std::uint64_t> readable_bytes;
  dos::Status bad_read_status = dos::kReadFault;
  bool bad_read_claims_count = false;
  // Attribute bits that the file system cannot hold: set_attributes with any of them is
  // refused (5).
  std::uint8_t unsupported_attributes = 0;
  // copy_data: by default the block path, so that every byte goes through read and write and
  // their faults; with `kernel_copy` the host's own copy, cut at disk_room with kDiskFull.
  bool kernel_copy = false;
  // Called once each time a directory search finds an entry (find_first, find_next), after it
  // was found: a test changes the tree there while the program walks it.
  std::function<void(const dos::FindRecord&)> on_found;
  // Called before each write: a test ends the process there, half-way through a file.
  std::function<void()> on_write;
  // Called with the figures of each free-space request that succeeds: a test makes them those
  // of another disk.
  std::function<void(dos::DiskFree&)> on_disk_free;
  // Called before a captured program starts.
  std::function<void()> on_run_captured;
};

// A real open file with the faults of `faults` injected.
class FaultyFile final : public dos::File {
 public:
  FaultyFile(std::unique_ptr<dos::File> real, Faults& faults)
      : real_(std::move(real)), faults_(faults) {}

  dos::Status read(void* buffer, std::size_t size, std::size_t& count) override;
  dos::Status write(const void* data, std::size_t size, std::size_t& count) override;
  dos::Status seek(std::int64_t offset, dos::SeekOrigin origin,
                   std::uint32_t& position) override {
    return real_->seek(offset, origin, position);
  }
  dos::Status close() override { return real_->close(); }
  dos::Status commit() override;
  dos::Status length(std::uint32_t& length) override { return real_->length(length); }
  dos::Status get_permissions(std::uint16_t& bits) override {
    return real_->get_permissions(bits);
  }
  dos::Status get_time(std::uint16_t& date, std::uint16_t& time) override {
    return real_->get_time(date, time);
  }
  dos::Status set_time(std::uint16_t date, std::uint16_t time) override {
    return real_->set_time(date, time);
  }
  dos::Status copy_to(dos::File& to, std::uint64_t size, std::uint64_t& count) override;

 private:
  std::unique_ptr<dos::File> real_;
  Faults& faults_;
};

// A real drive with the faults of `faults` injected.
class FaultyDrive final : public dos::Drive {
 public:
  FaultyDrive(std::unique_ptr<dos::Drive> real, Faults& faults)
      : real_(std::move(real)), faults_(faults) {}

  std::string source_name() const override { return real_->source_name(); }
  bool usable(int drive) override { return real_->usable(drive); }
  dos::Status enter(int drive) override { return real_->enter(drive); }
  dos::Status get_current_dir(int drive, bool entered, std::string& out) override {
    return real_->get_current_dir(drive, entered, out);
  }
  dos::Status change_dir(const char* path, bool entered) override {
    return real_->change_dir(path, entered);
  }
  dos::Status disk_free(const char* path, dos::DiskFree& out) override;
  dos::Status same_file(const char* a, const char* b, bool& same) override {
    return real_->same_file(a, b, same);
  }
  dos::Status find_first(const char* pattern, std::uint8_t attr_mask,
                         dos::FindRecord& record) override;
  dos::Status find_next(dos::FindRecord& record) override;
  dos::Status remove_found(const dos::FindRecord& record) override {
    return real_->remove_found(record);
  }
  dos::Status find_first_below(const dos::FindRecord& parent, const char* pattern,
                               std::uint8_t attr_mask, dos::FindRecord& record) override {
    return real_->find_first_below(parent, pattern, attr_mask, record);
  }
  dos::Status hold_dir(const char* path, std::shared_ptr<dos::DirHandle>& held) override {
    return real_->hold_dir(path, held);
  }
  dos::Status make_dir(const char* path) override { return real_->make_dir(path); }
  dos::Status remove_dir(const char* path) override { return real_->remove_dir(path); }
  dos::Status rename(const char* from, const char* to) override;
  dos::Status remove_file(const char* path) override;
  dos::Status replace_file(const char* from, const char* to) override;
  dos::Status copy_name(const char* path, dos::CopyName& name) override {
    return real_->copy_name(path, name);
  }
  dos::Status copy_place(const dos::CopyName& name, const char* dir, std::string& place,
                         bool& exists) override {
    return real_->copy_place(name, dir, place, exists);
  }
  dos::Status place_copy(const char* from, const dos::CopyName& name) override;
  dos::Status get_attributes(const char* path, std::uint8_t& attr) override {
    return real_->get_attributes(path, attr);
  }
  dos::Status set_attributes(const char* path, std::uint8_t attr) override;
  dos::Status open(const char* path, dos::ShareMode share,
                   std::unique_ptr<dos::File>& file) override;
  dos::Status open_listed(const char* path, dos::ShareMode share, const dos::ListedFile& listed,
                          std::unique_ptr<dos::File>& file) override;
  dos::Status create(const char* path, std::uint8_t attr,
                     std::unique_ptr<dos::File>& file) override;
  dos::Status create_new(const char* path, std::uint8_t attr,
                         std::unique_ptr<dos::File>& file) override;
  dos::Status create_unique(const char* dir, std::uint16_t permissions,
                            std::unique_ptr<dos::File>& file, std::string& path) override;
  dos::Status commit_dir(const char* path) override;

 private:
  std::unique_ptr<dos::Drive> real_;
  Faults& faults_;
};

// The real process services with the hooks of `faults`.
class FaultyProcess final : public dos::ProcessServices {
 public:
  FaultyProcess(std::unique_ptr<dos::ProcessServices> real, Faults& faults)
      : real_(std::move(real)), faults_(faults) {}

  void bind(dos::Dos& table) override { real_->bind(table); }
  dos::Status check_private_dir_of(std::string_view name) override {
    return real_->check_private_dir_of(name);
  }
  dos::Status create_private(const char* path, std::unique_ptr<dos::File>& file) override;
  std::optional<std::string> get_env(std::string_view name) override {
    return real_->get_env(name);
  }
  std::optional<std::string> find_on_path(std::string_view name) override {
    return real_->find_on_path(name);
  }
  bool break_checking() override { return real_->break_checking(); }
  void set_break_checking(bool on) override { real_->set_break_checking(on); }
  dos::ProgramResult run_program(std::string_view name,
                                 std::span<const std::string> args) override {
    return real_->run_program(name, args);
  }
  dos::ProgramResult run_captured(std::string_view name, std::span<const std::string> args,
                                  std::string& output, const std::function<bool()>& stop,
                                  std::uint64_t file_bytes, int deadline_ms) override {
    if (faults_.on_run_captured) faults_.on_run_captured();
    return real_->run_captured(name, args, output, stop, file_bytes, deadline_ms);
  }
  cp932::Converter& converter() override { return real_->converter(); }
  std::optional<std::string> dos_path_of_host(std::string_view host) override {
    return real_->dos_path_of_host(host);
  }
  dos::Status host_path(const char* path, std::string& host) override {
    return real_->host_path(path, host);
  }
  bool host_arguments(std::string_view word, std::vector<std::string>& out) override {
    return real_->host_arguments(word, out);
  }
  dos::Status working_dir_identity(dos::DirIdentity& id) override {
    return real_->working_dir_identity(id);
  }
  std::vector<std::string> kept_copies() override { return real_->kept_copies(); }
  dos::Status remove_leftovers(const char* dir) override { return real_->remove_leftovers(dir); }

 private:
  std::unique_ptr<dos::ProcessServices> real_;
  Faults& faults_;
};

// The host's table with the faults of this object in every drive and in the process services.
// Given where the program's services are asked for; it stays where it was made.
class FaultyDos : public Faults {
 public:
  explicit FaultyDos(dos::HostEnvironment env);
  FaultyDos(const FaultyDos&) = delete;
  FaultyDos& operator=(const FaultyDos&) = delete;
  operator dos::Dos&() { return table; }  // NOLINT: stands for the table it holds

  dos::Dos table;
};

}  // namespace qx::test
