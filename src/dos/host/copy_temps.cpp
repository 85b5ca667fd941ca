/*
 * Tracks named copy temporaries in a fixed array of slots and mirrors them, where it can, into
 * records of a journal file, so that a signal handler or a later run can delete what is left over.
 * Normal code fills the slot first and the journal second; the handler's path reads the slots
 * alone, and the sweep reads the journal of another run. A listed file is deleted only after its
 * device, inode, type and owner are found to match the record. Until a TMP directory has been
 * given, only the slots are kept.
 */
#include "dos/host/copy_temps.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace qx::dos::host {
namespace {

// Also the number of records in a journal: slot i and record i belong together.
constexpr std::size_t kSlots = 8;
// Room for the 12 characters of a copy temporary name and its NUL.
constexpr std::size_t kNameSize = 16;
constexpr std::size_t kDirSize = 4096;
constexpr const char* kJournalPrefix = ".qx-copies-";

// One record of the journal: where the file is (the directory by its path and its identity)
// and which file it is. A record of zeros is free.
struct JournalRecord {
  // The directory's identity is kept beside its path, since the path may lead to another directory
  // by the time of the sweep.
  std::uint64_t dir_dev = 0;
  std::uint64_t dir_ino = 0;
  std::uint64_t dev = 0;
  std::uint64_t ino = 0;
  char name[kNameSize] = {};
  char dir[kDirSize] = {};
};

struct Slot {
  // Set last and cleared first, so that the other fields are valid whenever a handler finds it
  // nonzero.
  volatile sig_atomic_t used = 0;
  // The slot's own descriptor, closed by forget; it still reaches the directory after a rename.
  int dir = -1;
  dev_t dev = 0;
  ino_t ino = 0;
  char name[kNameSize] = {};
};

struct CopyTemps {
  std::array<Slot, kSlots> slots{};
  int tmp_dir = -1;  // where this run's journal is made at its first record
  int journal = -1;
};
CopyTemps temps;

// The file `name` of `dir` is still the one recorded (fstatat is async-signal-safe).
bool still_there(int dir, const char* name, dev_t dev, ino_t ino) {
  // The name itself is looked at, so a link put there fails the regular file test, and another
  // file shows a different inode.
  struct stat st {};
  return fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
         st.st_dev == dev && st.st_ino == ino && st.st_uid == geteuid();
}

void write_record(std::size_t slot, const JournalRecord& record) {
  if (temps.journal < 0) return;
  // A record takes 32 + 16 + 4096 = 4144 bytes, so slot 2 is written at 8288. Records passed over
  // in a new journal read back as zeros, which means free.
  const off_t at = static_cast<off_t>(slot * sizeof(JournalRecord));
  [[maybe_unused]] ssize_t n = pwrite(temps.journal, &record, sizeof record, at);
}

// This run's journal: ".qx-copies-<pid>" in TMP.
void journal_name(char (&name)[40]) {
  std::snprintf(name, sizeof name, "%s%ld", kJournalPrefix, static_cast<long>(getpid()));
}

// This run's journal, made at the first record.
void open_journal() {
  if (temps.journal >= 0 || temps.tmp_dir < 0) return;
  char name[40];
  journal_name(name);
  const int fd = openat(temps.tmp_dir, name, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  struct stat st {};
  // A file already at the name is used only if it is regular and the user's own. Otherwise there
  // is no journal for now, and the next record tries again.
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())) {
    ::close(fd);
    return;
  }
  temps.journal = fd;
}

void forget(std::size_t i) {
  Slot& s = temps.slots[i];
  // Cleared before the close: a handler running in between must not use a descriptor number that
  // is closed or already reused.
  s.used = 0;
  ::close(s.dir);
  s.dir = -1;
  // Zeros make the sweep pass over the record, as its directory does not start with a slash.
  write_record(i, JournalRecord{});
}

bool hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

}  // namespace

bool copy_temp_name(const char* name) {
  // For example QX00A1F3.$$$: two letters, six hex digits and four characters make 12.
  if (std::strlen(name) != 12) return false;
  if ((name[0] != 'Q' && name[0] != 'q') || (name[1] != 'X' && name[1] != 'x')) return false;
  for (int i = 2; i < 8; ++i) {
    if (!hex(name[i])) return false;
  }
  return std::strcmp(name + 8, ".$$$") == 0;
}

void note_copy_temp(int dir_fd, const char* name) {
  for (std::size_t i = 0; i < kSlots; ++i) {
    Slot& s = temps.slots[i];
    // Nothing reports a finished copy, so its slot is freed here, once the name no longer holds
    // the recorded inode.
    if (s.used && !still_there(s.dir, s.name, s.dev, s.ino)) forget(i);
  }
  struct stat file {};
  struct stat dir {};
  if (!copy_temp_name(name) || fstatat(dir_fd, name, &file, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(file.st_mode) || fstat(dir_fd, &dir) != 0) {
    return;
  }
  for (std::size_t i = 0; i < kSlots; ++i) {
    Slot& s = temps.slots[i];
    if (s.used) continue;
    // A duplicate, so that the record does not depend on how long the caller keeps dir_fd open.
    s.dir = fcntl(dir_fd, F_DUPFD_CLOEXEC, 0);
    if (s.dir < 0) return;
    s.dev = file.st_dev;
    s.ino = file.st_ino;
    std::snprintf(s.name, sizeof s.name, "%s", name);
    s.used = 1;  // last: a handler sees the slot only whole
    open_journal();
    JournalRecord record;
    char link[32];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", dir_fd);
    // readlink adds no NUL; the zeroed buffer and the byte held back supply it.
    const ssize_t n = readlink(link, record.dir, sizeof record.dir - 1);
    if (n <= 0 || record.dir[0] != '/') return;  // too long a path: removed at the end only
    record.dir_dev = dir.st_dev;
    record.dir_ino = dir.st_ino;
    record.dev = file.st_dev;
    record.ino = file.st_ino;
    std::snprintf(record.name, sizeof record.name, "%s", name);
    write_record(i, record);
    // The record has to reach the disk to be of use after a power cut.
    if (temps.journal >= 0) (void)fdatasync(temps.journal);
    return;
  }
}

void remove_copy_temps_now() {
  for (Slot& s : temps.slots) {
    if (s.used && still_there(s.dir, s.name, s.dev, s.ino)) (void)unlinkat(s.dir, s.name, 0);
  }
}

int copy_journal_owner(const char* name) {
  const std::size_t prefix = std::strlen(kJournalPrefix);
  if (std::strncmp(name, kJournalPrefix, prefix) != 0) return 0;
  long pid = 0;
  const char* p = name + prefix;
  // The bound stops a long run of digits; those left over fail the test for the end of the name.
  // ".qx-copies-4321" gives 4321, while ".qx-copies-" and ".qx-copies-12x" give 0.
  for (; *p >= '0' && *p <= '9' && pid < 0x7FFFFFFF; ++p) pid = pid * 10 + (*p - '0');
  if (*p != '\0' || p == name + prefix) return 0;
  return pid > 0 && pid < 0x7FFFFFFF ? static_cast<int>(pid) : 0;
}

void sweep_copy_journal(int tmp_fd, const char* name) {
  // O_NONBLOCK keeps a FIFO at this name from blocking the open; the check below then turns it
  // away.
  const int old = openat(tmp_fd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (old < 0) return;
  struct stat st {};
  if (fstat(old, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    ::close(old);
    return;
  }
  JournalRecord record;
  for (std::size_t i = 0; i < kSlots; ++i) {
    const off_t at = static_cast<off_t>(i * sizeof record);
    // A short read is the end of the journal: if only slot 0 was ever used, the read for slot 1
    // gives 0 bytes.
    if (pread(old, &record, sizeof record, at) != static_cast<ssize_t>(sizeof record)) break;
    // The bytes come from a file, so both strings are terminated before they are used as C
    // strings.
    record.name[kNameSize - 1] = '\0';
    record.dir[kDirSize - 1] = '\0';
    // Free records can lie between used ones, so the loop goes on instead of stopping.
    if (record.dir[0] != '/' || !copy_temp_name(record.name)) continue;
    const int dir = open(record.dir, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) continue;
    struct stat d {};
    if (fstat(dir, &d) == 0 && d.st_dev == record.dir_dev && d.st_ino == record.dir_ino &&
        still_there(dir, record.name, static_cast<dev_t>(record.dev),
                    static_cast<ino_t>(record.ino))) {
      (void)unlinkat(dir, record.name, 0);
    }
    ::close(dir);
  }
  ::close(old);
  (void)unlinkat(tmp_fd, name, 0);
}

void keep_copy_journal_in(int tmp_fd) {
  struct stat now {};
  struct stat kept {};
  if (fstat(tmp_fd, &now) != 0) return;
  if (temps.tmp_dir >= 0 && fstat(temps.tmp_dir, &kept) == 0 && kept.st_dev == now.st_dev &&
      kept.st_ino == now.st_ino) {
    return;
  }
  // Another TMP than before (only a test asks for one): this run's journal is made there.
  if (temps.tmp_dir >= 0) ::close(temps.tmp_dir);
  if (temps.journal >= 0) ::close(temps.journal);
  temps.journal = -1;
  temps.tmp_dir = fcntl(tmp_fd, F_DUPFD_CLOEXEC, 0);
}

void close_copy_journal() {
  bool left = false;
  for (std::size_t i = 0; i < kSlots; ++i) {
    Slot& s = temps.slots[i];
    if (s.used && !still_there(s.dir, s.name, s.dev, s.ino)) forget(i);
    // A slot still used after the check above has its file in place; the journal then stays for a
    // later start to sweep.
    left = left || s.used;
  }
  if (left || temps.journal < 0) return;
  char name[40];
  journal_name(name);
  (void)unlinkat(temps.tmp_dir, name, 0);
  ::close(temps.journal);
  temps.journal = -1;
}


}  // namespace qx::dos::host
