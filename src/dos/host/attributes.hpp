// DOS attribute bytes of host files. Directory from the file type, read-only from the owner
// write bit; hidden, system and archive from the extended attribute user.DOSATTRIB ("0x%x"),
// or by default: a dot name is hidden, DIR_HEAD.QX hidden and system, any other file archive.
// On a FAT file system the real attributes go through its ioctls.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "dos/host/dir_table.hpp"

namespace qx::dos::host {

// An entry: its directory (host path, and an open descriptor or -1) and its names.
struct AttrPlace {
  std::string_view dir_host;
  int dir_fd = -1;
  const char* host_name = "";  // NUL-terminated
  std::string_view dos_name;
  bool fat = false;
  // The entry's own path when it is held open (descriptor_path): used instead of the names,
  // so that nothing put at the name since is reached.
  const char* own_path = nullptr;
};

// The path through which the kernel reaches what descriptor `fd` holds ("/proc/self/fd/N").
std::string descriptor_path(int fd);

std::uint8_t default_attributes(const struct stat& st, std::string_view host_name,
                                std::string_view dos_name);

// `st` as stat gives it (links followed). The table's flags record a file system that refuses
// extended attributes and a kernel without getxattrat, so that neither is asked again.
std::uint8_t read_attributes(const AttrPlace& place, const struct stat& st, DirTable& flags);

// Sets read-only, hidden, system and archive (the directory and label bits are ignored; a
// directory's permissions stay). 0 or a DOS error.
Status write_attributes(const AttrPlace& place, const struct stat& st, std::uint8_t attr);

// The attribute byte of entry `index` of `table`, from the table's cache while the inode and
// its change time are the same.
std::uint8_t entry_attributes(DirTable& table, std::size_t index, const AttrPlace& place,
                              const struct stat& st);

}  // namespace qx::dos::host
