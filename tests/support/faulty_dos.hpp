// The real host services with faults injected, configured per test. Every call goes to
// HostDos on the test's real files; the faults chosen below replace a call's result (or shorten
// what it does), so a test shows how the program meets a failing disk without a mock of it.
//
//   FaultyDos dos(fx.environment());
//   dos.fail_read = {3};                  // the third read and every later one fail
//   dos.fail_write = {1, dos::kDiskFull}; // every write fails as on a full disk
//   dos.disk_room = 1 << 20;              // the disk fills after 1 MiB: that write is short
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "dos/dos.hpp"
#include "dos/host/host_dos.hpp"

namespace qx::test {

// A call that fails from its n-th time on (counted from 1), with `status`; `at` 0: never.
struct Fault {
  int at = 0;
  dos::Status status = dos::kGeneralFailure;
  int calls = 0;  // counted so far

  // Counts one call; whether it is to fail.
  bool strikes() { return at > 0 && ++calls >= at; }
};

class FaultyDos : public dos::HostDos {
 public:
  using HostDos::HostDos;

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

  dos::Status open(const char* path, dos::ShareMode share, int& handle) override;
  dos::Status create(const char* path, std::uint8_t attr, int& handle) override;
  dos::Status create_new(const char* path, std::uint8_t attr, int& handle) override;
  dos::Status open_listed(const char* path, dos::ShareMode share, const dos::ListedFile& listed,
                          int& handle) override;
  dos::Status create_unique(const char* dir, std::uint16_t permissions, int& handle,
                            std::string& path) override;
  dos::Status read(int handle, void* buffer, std::size_t size, std::size_t& count) override;
  dos::Status write(int handle, const void* data, std::size_t size, std::size_t& count) override;
  dos::Status commit(int handle) override;
  dos::Status commit_dir(const char* path) override;
  dos::Status rename(const char* from, const char* to) override;
  dos::Status replace_file(const char* from, const char* to) override;
  dos::Status place_copy(const char* from, const char* original) override;
  dos::Status remove_file(const char* path) override;
  dos::Status disk_free(const char* path, dos::DiskFree& out) override;
  dos::Status set_attributes(const char* path, std::uint8_t attr) override;
  dos::Status copy_data(int from, int to, std::uint64_t size, std::uint64_t& count) override;
  dos::Status find_first(const char* pattern, std::uint8_t attr_mask,
                         dos::FindRecord& record) override;
  dos::Status find_next(dos::FindRecord& record) override;
};

}  // namespace qx::test
