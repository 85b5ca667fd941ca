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

struct AttrPlace {
  const std::string& host_path;
  std::string_view host_name;
  std::string_view dos_name;
  bool fat = false;
};

std::uint8_t default_attributes(const struct stat& st, std::string_view host_name,
                                std::string_view dos_name);

// `st` as stat gives it (links followed); `no_xattr` is set once the file system refuses
// extended attributes, and then skips them.
std::uint8_t read_attributes(const AttrPlace& place, const struct stat& st, bool& no_xattr);

// Sets read-only, hidden, system and archive (the directory and label bits are ignored; a
// directory's permissions stay). 0 or a DOS error.
int write_attributes(const AttrPlace& place, const struct stat& st, std::uint8_t attr);

// The attribute byte of entry `index` of `table` at `host_path`, from the table's cache while
// the inode and its change time are the same.
std::uint8_t entry_attributes(DirTable& table, std::size_t index, const std::string& host_path,
                              const struct stat& st);

}  // namespace qx::dos::host
