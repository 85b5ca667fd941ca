// The base of the drive kinds that are only ever read (an archive, a CD-ROM image): every
// operation that would write answers 19 (write-protected), here, once. A kind derived from it
// writes only how its entries are found and read, and its open files derive from ReadOnlyFile.
#pragma once

#include "dos/drive.hpp"

namespace qx::dos {

class ReadOnlyDrive : public Drive {
 public:
  Status remove_found(const FindRecord& record) final;
  Status make_dir(const char* path) final;
  Status remove_dir(const char* path) final;
  Status rename(const char* from, const char* to) final;
  Status remove_file(const char* path) final;
  Status replace_file(const char* from, const char* to) final;
  Status copy_place(const CopyName& name, const char* dir, std::string& place,
                    bool& exists) final;
  Status place_copy(const char* from, const CopyName& name) final;
  Status set_attributes(const char* path, std::uint8_t attr) final;
  Status create(const char* path, std::uint8_t attr, std::unique_ptr<File>& file) final;
  Status create_new(const char* path, std::uint8_t attr, std::unique_ptr<File>& file) final;
  Status create_unique(const char* dir, std::uint16_t permissions, std::unique_ptr<File>& file,
                       std::string& path) final;
  // Nothing is ever waiting to be written.
  Status commit_dir(const char* path) final;
};

// An open file of such a drive: writing answers 19, committing 0.
class ReadOnlyFile : public File {
 public:
  Status write(const void* data, std::size_t size, std::size_t& count) final;
  Status set_time(std::uint16_t date, std::uint16_t time) final;
  Status commit() final;
};

}  // namespace qx::dos
