// One drive of the drive table whose disk is an image file: the FAT file system inside it, read
// and written by this code (its names are DOS names already, nothing is mapped).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dos/clock.hpp"
#include "dos/drive.hpp"
#include "dos/image_file.hpp"
#include "dos/fat/volume.hpp"
#include "text/cp932.hpp"

namespace qx::dos::fat {

class FatDos : public Drive {
 public:
  // The drive `drive` (0 = A) on the volume of `file`. `write_error` is the DOS error of every change (0: writable). `converter`
  // is the host boundary's, which outlives the drive.
  // `partition` chooses the volume as Volume::mount does.
  static std::unique_ptr<FatDos> mount(int drive, std::unique_ptr<ImageFile> file,
                                       std::unique_ptr<Clock> clock, Status write_error,
                                       cp932::Converter& converter, int partition = 0);
  ~FatDos() override;

  static constexpr int kMaxFiles = 64;  // open at once

  // The disk is the image, open for the whole run: always there; entering it moves no
  // process (the image has no host directory).
  bool usable(int drive) override;
  std::string source_name() const override { return file_->name(); }
  Status enter(int drive) override;
  Status get_current_dir(int drive, bool entered, std::string& out) override;
  Status change_dir(const char* path, bool entered) override;
  Status disk_free(const char* path, DiskFree& out) override;
  Status same_file(const char* a, const char* b, bool& same) override;

  Status find_first(const char* pattern, std::uint8_t attr_mask, FindRecord& record) override;
  Status find_next(FindRecord& record) override;
  Status remove_found(const FindRecord& record) override;

  Status make_dir(const char* path) override;
  Status remove_dir(const char* path) override;
  Status rename(const char* from, const char* to) override;
  Status remove_file(const char* path) override;
  // In one step: the new file's own entry goes first, then the target's entry takes its
  // clusters, and the target's old clusters are freed last.
  Status replace_file(const char* from, const char* to) override;
  // The names here are 8.3 names, each its own real name: the place of a copy is the entry of
  // its 8.3 name.
  Status copy_name(const char* path, CopyName& name) override;
  Status copy_place(const CopyName& name, const char* dir, std::string& place,
                    bool& exists) override;
  Status place_copy(const char* from, const CopyName& name) override;
  Status get_attributes(const char* path, std::uint8_t& attr) override;
  Status set_attributes(const char* path, std::uint8_t attr) override;

  // Open files see each other (sharing, a copy's writer): each is a slot of the drive.
  Status open(const char* path, ShareMode share, std::unique_ptr<File>& file) override;
  Status create(const char* path, std::uint8_t attr, std::unique_ptr<File>& file) override;
  Status create_new(const char* path, std::uint8_t attr, std::unique_ptr<File>& file) override;
  // The copy's file has no entry until it is placed: its path names it for the services that
  // follow (attributes, placing, removal) and it is listed nowhere; its clusters are held in
  // memory only. A copy cut short, by anything up to SIGKILL, leaves the volume as it was.
  // A FAT volume keeps no permission bits: `permissions` counts for nothing.
  Status create_unique(const char* dir, std::uint16_t permissions, std::unique_ptr<File>& file,
                       std::string& path) override;
  // Every change is flushed at its end already: this flushes the image once more.
  Status commit_dir(const char* path) override;

 private:
  struct SearchState;
  struct OpenFile;
  struct Unnamed;
  class FatFile;

  // A DOS path resolved in the volume: the directory that holds it and its entry there.
  struct Node {
    std::vector<std::string> parts;  // absolute components, upper-cased
    std::string given;               // the last component as written
    bool exists = false;
    std::uint32_t parent = 0;  // the holding directory's first cluster
    std::uint64_t offset = 0;  // the entry's place in the volume
    std::size_t index = 0;     // and its index in the holding directory
    DirEntry entry;
    bool is_root() const { return parts.empty(); }
    bool is_dir() const { return is_root() || entry.is_dir(); }
  };
  enum class Want { existing, parent };

  FatDos(int drive, std::unique_ptr<ImageFile> file, std::unique_ptr<Volume> volume,
         std::unique_ptr<Clock> clock, cp932::Converter& converter);

  // Paths (fat_dos_paths.cpp).
  Status parse(const char* path, std::vector<std::string>& parts, std::string& given,
            LastName last = LastName::as_written);
  Status locate(const char* path, Want want, Node& out);
  Status locate_parts(std::vector<std::string> parts, Want want, Node& out);
  std::uint32_t dir_cluster(const Node& node) const;
  std::uint32_t cluster_of(const DirEntry& e) const;
  bool find_in(std::uint32_t dir, std::string_view name, Node& out);

  // Changes (fat_dos_names.cpp).
  Status new_entry_name(const Node& node, ShortName& name);
  Status free_slot(std::uint32_t dir, std::uint64_t& offset);
  void stage_removal(const Node& node);
  // The entry goes and its clusters are freed after it (the checks made by the caller).
  Status remove_entry(const Node& node);
  bool is_current_dir(std::uint32_t cluster);
  bool is_empty_dir(const Node& node);
  Stamp now();
  bool is_open(std::uint64_t offset) const;

  // Files (fat_dos_files.cpp), by their slots.
  Status opened(Status status, int slot, std::unique_ptr<File>& file);
  Status open_slot(const char* path, ShareMode share, int& handle);
  Status read(int handle, void* buffer, std::size_t size, std::size_t& count);
  Status write(int handle, const void* data, std::size_t size, std::size_t& count);
  Status seek(int handle, std::int64_t offset, SeekOrigin origin, std::uint32_t& position);
  Status close(int handle);
  Status commit(int handle);
  Status file_length(int handle, std::uint32_t& length);
  // The image file's own bits.
  Status get_permissions(int handle, std::uint16_t& bits);
  Status get_file_time(int handle, std::uint16_t& date, std::uint16_t& time);
  Status set_file_time(int handle, std::uint16_t date, std::uint16_t time);
  OpenFile* file_of(int handle);
  Status create_file(const char* path, std::uint8_t attr, bool only_new, int& handle);
  Status add_file(const Node& node, bool writable, ShareMode share, int& handle);
  Status write_at(OpenFile& f, const std::uint8_t* data, std::size_t size, std::size_t& count);
  Status truncate(OpenFile& f);
  template <typename Bytes, typename Op>
  bool each_run(const OpenFile& f, std::uint32_t position, Bytes bytes, Op op);

  // Files without an entry (fat_dos_unnamed.cpp).
  Unnamed* unnamed_at(const char* path);
  DirEntry& entry_of(Unnamed& u);
  bool in_use(const Unnamed& u) const;
  void forget_unnamed(const Unnamed& u);
  // Gives the file its entry `to`, over the file there when `replace`.
  Status place_unnamed(Unnamed& u, const char* to, bool replace);
  Status truncate_unnamed(OpenFile& f);

  // Search (fat_dos_find.cpp).
  bool next_match(SearchState& s, FindRecord& record);

  int drive_;
  std::unique_ptr<ImageFile> file_;
  std::unique_ptr<Volume> volume_;
  std::unique_ptr<Clock> clock_;
  std::vector<std::string> cwd_;
  std::vector<OpenFile> files_;
  cp932::Converter& converter_;
  std::vector<std::unique_ptr<Unnamed>> unnamed_;
  unsigned unique_serial_ = 0;  // names tried by create_unique
};

}  // namespace qx::dos::fat
