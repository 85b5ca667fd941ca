// The process services on a Linux host: the environment in its DOS view, programs started
// through posix_spawn with their arguments translated (a file of an image drive given as a
// host copy, see ImageCopies), Ctrl-Break checking as the terminal's ISIG flag.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/dos.hpp"
#include "dos/host/host_drive.hpp"
#include "dos/host/image/image_copies.hpp"
#include "dos/process.hpp"

namespace qx::dos {

// What the host process starts with: its environment and its working directory.
struct HostEnvironment {
  std::vector<std::pair<std::string, std::string>> variables;
  std::string working_dir;
  // Whether a copy is made without a name where the file system allows it (a test turns it off
  // to reach the named form that other file systems get).
  bool unnamed_files = true;
};

// A snapshot of environ and getcwd.
HostEnvironment process_environment();

class HostProcess : public ProcessServices {
 public:
  // `drives` (the host's) and `conv` outlive the services; the drive table that holds them
  // binds itself, for the drives on images.
  HostProcess(HostEnvironment env, HostDrive& drives, cp932::Converter& conv);
  ~HostProcess() override;
  void bind(Dos& table) override { table_ = &table; }

  const std::string* variable(std::string_view name) const;

  Status check_private_dir_of(std::string_view name) override;
  Status create_private(const char* path, std::unique_ptr<File>& file) override;
  std::optional<std::string> get_env(std::string_view name) override;
  std::optional<std::string> find_on_path(std::string_view name) override;
  bool break_checking() override;
  void set_break_checking(bool on) override;
  ProgramResult run_program(std::string_view name, std::span<const std::string> args) override;
  ProgramResult run_captured(std::string_view name, std::span<const std::string> args,
                             std::string& output, const std::function<bool()>& stop = {},
                             std::uint64_t file_bytes = 0,
                             int deadline_ms = kCapturedDeadlineMs) override;
  cp932::Converter& converter() override { return conv_; }
  Status host_path(const char* path, std::string& host) override;
  std::optional<std::string> dos_path_of_host(std::string_view host) override;
  bool host_arguments(std::string_view word, std::vector<std::string>& out) override;
  Status working_dir_identity(DirIdentity& id) override;
  Status remove_leftovers(const char* dir) override;
  std::vector<std::string> kept_copies() override;

 private:
  struct ProgramCommand;

  // 0 when a path names a drive of the table (its letter, else the current drive): 3 or 15 as
  // the table says otherwise.
  Status on_table(const char* path) const;
  // Whether a path lies on a drive of the host (its letter, else the current drive's); the
  // path with its letter in `qualified`.
  bool on_host(const char* path, std::string& qualified) const;
  Status prepare_program(std::string_view name, std::span<const std::string> args,
                      ProgramCommand& command);
  Status find_program(std::string_view name, std::string& host);
  Status find_host_program(const std::string& base, std::string& host);
  bool word_arguments(std::string_view word, bool copies, std::vector<std::string>& out);
  Status argument_path(const char* path, bool copies, std::string& host);
  Status image_host_path(const char* path, std::string& host);
  Status private_copy(const char* path, std::string& host);

  HostEnvironment env_;
  HostDrive& drives_;
  cp932::Converter& conv_;
  Dos* table_ = nullptr;
  bool break_checking_ = false;
  host::ImageCopies copies_;
};

}  // namespace qx::dos
