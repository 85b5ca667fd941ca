// The services of the process rather than of a drive: the environment in its DOS view, the
// search along PATH, program start (on the terminal or captured), Ctrl-Break checking, the
// host paths that DOS paths become for programs, the private hand-off file and the CP932
// converter of the host boundary. One implementation serves them all (dos/host/).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos/errors.hpp"
#include "dos/file.hpp"
#include "text/cp932.hpp"

namespace qx::dos {

// How long a captured program may run before its process group is ended, unless its caller
// gives a deadline of its own.
inline constexpr int kCapturedDeadlineMs = 5000;

// The outcome of a program start: `error` 0 and the DOS return code word (exit code in the low
// byte, kind of end in the high byte), or the DOS error number of a failed start.
struct [[nodiscard]] ProgramResult {
  Status error;
  std::uint16_t return_code = 0;
  bool stopped = false;  // a captured program ended early because its caller asked
};

// Which directory a host path reaches: its device and inode, which a shell that changes there can
// compare.
struct DirIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// The first byte of a program argument that names a file to be given as a private copy ("$F"):
// the rest is the file's DOS path. The program gets the host path of a copy in a private
// directory of TMP, made from the file listed; after it ends, a changed copy is written back
// onto that file, whole or not at all, or kept (kept_copies).
inline constexpr char kPrivateCopyWord = '\x03';

class Dos;

class ProcessServices {
 public:
  virtual ~ProcessServices() = default;

  // The drive table that holds the services (dos.hpp), given again whenever it moves: the
  // services reach the drives through it.
  virtual void bind(Dos& table) = 0;

  // Whether the directory that the environment variable `name` names, as the host gives it,
  // holds only what this user put there: 0 for an existing directory on a drive, named by an
  // absolute path with a final separator, that is no symbolic link, is the user's own and that
  // nobody else may write; 3 when the value names no such directory; 5 otherwise.
  virtual Status check_private_dir_of(std::string_view name) = 0;
  // A new file for writing, readable and writable by the user alone (the hand-off file, on a
  // drive of the host); refused (80) when the name exists in any form, a symbolic link
  // included, which is never followed; 5 on a drive that keeps no owners. The table keeps it
  // (Dos::create_private).
  virtual Status create_private(const char* path, std::unique_ptr<File>& file) = 0;

  // The environment in its DOS view (PATH and host paths translated, text in Shift-JIS).
  [[nodiscard]] virtual std::optional<std::string> get_env(std::string_view name) = 0;
  // A regular file in each directory of PATH in turn (never the current directory): its DOS
  // path.
  [[nodiscard]] virtual std::optional<std::string> find_on_path(std::string_view name) = 0;

  // Ctrl-Break checking.
  virtual bool break_checking() = 0;
  virtual void set_break_checking(bool on) = 0;

  // Starts a program with the terminal (stdin, stdout, stderr) and waits for it.
  virtual ProgramResult run_program(std::string_view name, std::span<const std::string> args) = 0;
  // Starts a program with stdin from /dev/null and collects its stdout and stderr. While it
  // runs, `stop` (when given) is asked every few milliseconds; when it answers true, the
  // program's process group is ended, its output dropped, and the result says `stopped`.
  // `file_bytes`, when not 0, is the most that any file the program writes may hold (the host's
  // file size limit: a program that writes past it fails), and the program is told so in the
  // environment variable QX_FILE_BYTES, so that one that can (qxlha) writes less instead.
  // A program still running `deadline_ms` after its start is ended with its group (a return
  // code of the signal).
  virtual ProgramResult run_captured(std::string_view name, std::span<const std::string> args,
                                     std::string& output, const std::function<bool()>& stop = {},
                                     std::uint64_t file_bytes = 0,
                                     int deadline_ms = kCapturedDeadlineMs) = 0;

  // The CP932 converter of the host boundary, for host text the program reads (UTF-8 files).
  virtual cp932::Converter& converter() = 0;

  // The DOS path of an absolute host path (UTF-8) that lies on a drive, a final "/" kept as a
  // final backslash; names below it that do not exist are taken as DOS names. None when it lies
  // on no drive.
  [[nodiscard]] virtual std::optional<std::string> dos_path_of_host(std::string_view host) = 0;
  // The host path that a DOS path names (where a DOS path reaches the host); 5 for a path
  // inside an image, which has none.
  virtual Status host_path(const char* path, std::string& host) = 0;
  // The host arguments that one word of a command line becomes, appended to `out`: a DOS path
  // word (a drive letter and a colon, or a backslash; not beginning with "/" or "-") its host
  // path, one per match for a wildcard; any other word, or a path that names nothing there, the
  // word itself in host text. True when the word was taken as a path.
  [[nodiscard]] virtual bool host_arguments(std::string_view word,
                                            std::vector<std::string>& out) = 0;
  // The directory that programs start in (the process's working directory, as it has been since
  // the current directory last changed, not looked up again by its name): its identity. Fails
  // (15) when the current drive has no host directory.
  virtual Status working_dir_identity(DirIdentity& id) = 0;
  // The host paths of the copies made for the programs since the last call that were changed
  // and could not go back onto their files (the file is no longer the one copied, has more than
  // one name, is read-only, or the write failed): they stay where they are.
  [[nodiscard]] virtual std::vector<std::string> kept_copies() = 0;
  // Removes from the directory `dir` (a DOS path ending in a backslash, on a drive of the host)
  // the temporary files that an extraction program left when it was ended before it could: the
  // user's own regular files named as qxlha names them, of a process that no longer runs.
  virtual Status remove_leftovers(const char* dir) = 0;
};

}  // namespace qx::dos
