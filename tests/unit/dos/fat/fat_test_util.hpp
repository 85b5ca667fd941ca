// A drive on an image file for the tests: the image in a fresh temporary directory, the
// drive's services opened on it, and helpers that read and write through them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dos/dos.hpp"
#include "dos/file_table.hpp"
#include "dos/host/image/image_drive.hpp"
#include "support/temp_dir.hpp"
#include "text/host/iconv_converter.hpp"
#include "unit/dos/fat/image_builder.hpp"

namespace qx::test {

// A drive's open files under handle numbers, kept as the drive table keeps them, for tests
// of one drive alone.
class DriveFiles {
 public:
  explicit DriveFiles(std::unique_ptr<dos::Drive>& drive) : drive_(drive) {}

  dos::Status open(const char* path, dos::ShareMode share, int& handle) {
    std::unique_ptr<dos::File> file;
    return keep(drive_->open(path, share, file), file, handle);
  }
  dos::Status create(const char* path, std::uint8_t attr, int& handle) {
    std::unique_ptr<dos::File> file;
    return keep(drive_->create(path, attr, file), file, handle);
  }
  dos::Status create_new(const char* path, std::uint8_t attr, int& handle) {
    std::unique_ptr<dos::File> file;
    return keep(drive_->create_new(path, attr, file), file, handle);
  }
  dos::Status create_unique(const char* dir, std::uint16_t permissions, int& handle,
                            std::string& path) {
    std::unique_ptr<dos::File> file;
    return keep(drive_->create_unique(dir, permissions, file, path), file, handle);
  }
  dos::Status read(int handle, void* buffer, std::size_t size, std::size_t& count) {
    count = 0;
    dos::File* f = files_.at(handle);
    return f != nullptr ? f->read(buffer, size, count) : dos::kInvalidHandle;
  }
  dos::Status write(int handle, const void* data, std::size_t size, std::size_t& count) {
    count = 0;
    dos::File* f = files_.at(handle);
    return f != nullptr ? f->write(data, size, count) : dos::kInvalidHandle;
  }
  dos::Status seek(int handle, std::int64_t offset, dos::SeekOrigin origin,
                   std::uint32_t& position) {
    dos::File* f = files_.at(handle);
    return f != nullptr ? f->seek(offset, origin, position) : dos::kInvalidHandle;
  }
  dos::Status close(int handle) { return files_.close(handle); }
  dos::Status commit(int handle) {
    dos::File* f = files_.at(handle);
    return f != nullptr ? f->commit() : dos::kInvalidHandle;
  }
  dos::Status file_length(int handle, std::uint32_t& length) {
    dos::File* f = files_.at(handle);
    return f != nullptr ? f->length(length) : dos::kInvalidHandle;
  }
  dos::Status get_permissions(int handle, std::uint16_t& bits) {
    dos::File* f = files_.at(handle);
    return f != nullptr ? f->get_permissions(bits) : dos::kInvalidHandle;
  }
  dos::Status get_file_time(int handle, std::uint16_t& date, std::uint16_t& time) {
    dos::File* f = files_.at(handle);
    return f != nullptr ? f->get_time(date, time) : dos::kInvalidHandle;
  }
  dos::Status set_file_time(int handle, std::uint16_t date, std::uint16_t time) {
    dos::File* f = files_.at(handle);
    return f != nullptr ? f->set_time(date, time) : dos::kInvalidHandle;
  }
  dos::Status copy_data(int from, int to, std::uint64_t size, std::uint64_t& count) {
    count = 0;
    dos::File* a = files_.at(from);
    dos::File* b = files_.at(to);
    return a != nullptr && b != nullptr ? a->copy_to(*b, size, count) : dos::kInvalidHandle;
  }
  // Every file closed, before its drive goes.
  void clear() { files_.clear(); }

 private:
  dos::Status keep(dos::Status status, std::unique_ptr<dos::File>& file, int& handle) {
    return status.ok() ? files_.add(std::move(file), handle) : status;
  }

  std::unique_ptr<dos::Drive>& drive_;
  dos::FileTable files_;
};

class FatTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir.path() / name).string(); }
  // Opens drive F: on the image.
  void open_drive(const std::string& image) {
    files.clear();
    drive.reset();
    drive = dos::host::open_image_drive(5, image, conv);
    ASSERT_NE(drive, nullptr) << image;
  }
  std::vector<std::string> list(const char* pattern, std::uint8_t mask = 0xFF) {
    std::vector<std::string> names;
    dos::FindRecord r;
    for (dos::Status e = drive->find_first(pattern, mask, r); e == dos::kOk; e = drive->find_next(r)) {
      names.emplace_back(r.name);
    }
    return names;
  }
  std::string read_all(const char* file) {
    int h = -1;
    if (files.open(file, dos::ShareMode::compatible, h) != dos::kOk) return "<open failed>";
    std::string out;
    char buf[4096];
    std::size_t n = 0;
    while (files.read(h, buf, sizeof buf, n) == dos::kOk && n > 0) out.append(buf, n);
    EXPECT_EQ(files.close(h), dos::kOk);
    return out;
  }
  // Creates the file with these bytes (in blocks as a copy writes them); the DOS error.
  dos::Status write_file(const char* file, const std::string& bytes, std::uint8_t attr = 0,
                 std::size_t block = 65535) {
    int h = -1;
    dos::Status error = files.create(file, attr, h);
    if (error != dos::kOk) return error;
    for (std::size_t at = 0; at < bytes.size() && error == dos::kOk; at += block) {
      std::size_t n = std::min(block, bytes.size() - at), written = 0;
      error = files.write(h, bytes.data() + at, n, written);
      if (error == dos::kOk && written != n) error = dos::kDiskFull;
    }
    dos::Status closed = files.close(h);
    return error != dos::kOk ? error : closed;
  }
  std::string image_2hd(const std::string& label = "") {
    std::string image = path("disk.hdm");
    make_2hd(image, label);
    return image;
  }
  std::string host_file(const std::string& name, const std::string& bytes) {
    return dir.write("host/" + name, bytes).string();
  }
  std::uint64_t free_clusters() {
    dos::DiskFree free;
    EXPECT_EQ(drive->disk_free("F:\\", free), dos::kOk);
    return free.free_clusters;
  }
  // The drive closed, fsck.fat checks the image, and the drive is opened on it again.
  void expect_clean(const std::string& image) {
    files.clear();
    drive.reset();
    std::string report;
    EXPECT_TRUE(fsck_clean(image, &report)) << report;
    open_drive(image);
  }

  TempDir dir;
  cp932::IconvConverter conv;  // before the drive, which keeps it
  std::unique_ptr<dos::Drive> drive;
  DriveFiles files{drive};  // before the drive, which its files reach
};

// A 2HD image with a file of three clusters, F:\OLD.TXT, and a directory, F:\DIR.
class SmallImageTest : public FatTest {
 protected:
  SmallImageTest() {
    image = image_2hd();
    mcopy_in(image, host_file("OLD.TXT", std::string(3000, 'o')), "::/OLD.TXT");
    mmd(image, "::/DIR");
    open_drive(image);
  }
  void expect_clean() { FatTest::expect_clean(image); }

  std::string image;
};

}  // namespace qx::test
