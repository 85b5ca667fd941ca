// Drives on images beside host drives: QX_DRIVES names an image file, every call of the DOS
// services goes to its drive, and programs get host copies of the image's files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/dos_fixture.hpp"
#include "unit/dos/fat/image_builder.hpp"

namespace qx::test {
namespace {

using dos::kOk;

// Gives the tests a host directory as A: and, as F:, an FDI image labelled FLOPPY whose only file
// is README.TXT, 9 bytes long. The tests expect these names, bytes and sizes exactly, so a change
// in the constructor changes their expected values.
class ImageDriveTest : public ::testing::Test, public DosFixture {
 protected:
  ImageDriveTest() {
    image = host("disk.fdi");
    std::string raw = host("raw.img");
    make_2hd(raw, "FLOPPY");
    dir.write("in/README.TXT", "read me\r\n");
    mcopy_in(raw, host("in/README.TXT"), "::/README.TXT");
    // README.TXT has to be in the raw image by now: fdi_of copies the bytes, so later changes to
    // raw.img do not reach disk.fdi.
    write_bytes(image, fdi_of(read_bytes(raw), {1024, 8, 2}));
    rebuild({{"QX_DRIVES", "A=" + dir.path().string() + ";F=" + image}});
  }
  // Names come in the order the drive finds them, and the tests rely on that order. An error from
  // find_first ends the loop at once, so an invalid drive and a pattern without a match both give
  // an empty list. The record r carries the search from one call to the next.
  std::vector<std::string> list(const char* pattern, std::uint8_t mask = 0xFF) {
    std::vector<std::string> names;
    dos::FindRecord r;
    for (dos::Status e = dos.find_first(pattern, mask, r); e == kOk; e = dos.find_next(r)) {
      names.emplace_back(r.name);
    }
    return names;
  }
  // Copies as the copy command does: blocks of 65,535 bytes, then the date and time.
  dos::Status copy(const char* from, const char* to) {
    int in = -1, out = -1;
    dos::Status error = dos.open(from, dos::ShareMode::deny_write, in);
    if (error != kOk) return error;
    std::uint8_t attr = 0;
    if ((error = dos.get_attributes(from, attr)) != kOk) return error;
    if ((error = dos.create(to, attr, out)) != kOk) return error;
    std::vector<char> buffer(65535);
    std::size_t n = 0, written = 0;
    // A read that succeeds with n at 0 marks the end of the file. A failed read or write stays in
    // error, so the date step below is skipped.
    while ((error = dos.read(in, buffer.data(), buffer.size(), n)) == kOk && n > 0) {
      if ((error = dos.write(out, buffer.data(), n, written)) != kOk) break;
      if (written != n) return dos::kDiskFull;
    }
    std::uint16_t date = 0, time = 0;
    if (error == kOk && (error = dos.get_file_time(in, date, time)) == kOk) {
      error = dos.set_file_time(out, date, time);
    }
    dos::Status closed_in = dos.close(in);
    dos::Status closed_out = dos.close(out);
    return error != kOk ? error : closed_in != kOk ? closed_in : closed_out;
  }
  // Cuts off the 4096 bytes of FDI header so that fsck.fat and mtools see a plain volume. It reads
  // the image file itself, so the tests first call rebuild without F:, which closes the image.
  std::string image_volume() {
    Bytes b = read_bytes(image);
    std::string v = host("check.img");
    write_bytes(v, Bytes(b.begin() + 4096, b.end()));
    return v;
  }

  std::string image;
};

TEST_F(ImageDriveTest, CallsGoToTheImageDrive) {
  EXPECT_EQ(list("F:\\*.*"), (std::vector<std::string>{"FLOPPY", "README.TXT"}));
  EXPECT_EQ(list("A:\\*.*", 0), (std::vector<std::string>{"DISK.FDI", "RAW.IMG"}));
  std::string cwd;
  ASSERT_EQ(dos.get_current_dir('F', cwd), kOk);
  EXPECT_EQ(cwd, "F:\\");
  ASSERT_EQ(dos.make_dir("F:\\DOC"), kOk);
  ASSERT_EQ(dos.change_dir("F:\\DOC"), kOk);
  // Drives count from 0 for A: here, so 5 is F:. In get_current_dir below, 0 means the current
  // drive instead.
  ASSERT_EQ(dos.set_current_drive(5), kOk);
  EXPECT_EQ(dos.current_drive(), 5);
  ASSERT_EQ(dos.get_current_dir(0, cwd), kOk);
  EXPECT_EQ(cwd, "F:\\DOC");
  EXPECT_EQ(copy("A:\\IN\\README.TXT", "COPY.TXT"), kOk);  // relative: the current drive F:
  EXPECT_EQ(list("*.*", 0), (std::vector<std::string>{"COPY.TXT"}));
  ASSERT_EQ(dos.set_current_drive(0), kOk);
  EXPECT_EQ(std::filesystem::current_path(), dir.path());

  // Back out, byte for byte with its date.
  EXPECT_EQ(copy("F:\\DOC\\COPY.TXT", "A:\\BACK.TXT"), kOk);
  EXPECT_EQ(dir.read("BACK.TXT"), "read me\r\n");
  struct stat in {
  }, back{};
  ASSERT_EQ(stat(host("in/README.TXT").c_str(), &in), 0);
  ASSERT_EQ(stat(host("BACK.TXT").c_str(), &back), 0);
  // DOS file times count seconds in steps of two, so a file of second 11 comes back as 10; halved,
  // both give 5.
  EXPECT_EQ(in.st_mtime / 2, back.st_mtime / 2);

  // Starts as true so that the false expected below has to come from the call.
  bool same = true;
  ASSERT_EQ(dos.same_file("F:\\DOC\\COPY.TXT", "A:\\BACK.TXT", same), kOk);
  EXPECT_FALSE(same);
  EXPECT_EQ(dos.rename("F:\\DOC\\COPY.TXT", "A:\\X.TXT"), dos::kNotSameDevice);
  EXPECT_EQ(dos.rename("A:\\BACK.TXT", "F:\\X.TXT"), dos::kNotSameDevice);
  dos::DiskFree free{};
  ASSERT_EQ(dos.disk_free("F:\\DOC\\", free), kOk);
  EXPECT_EQ(free.bytes_per_sector * free.sectors_per_cluster, 1024u);
  // 1232 sectors less 1 boot sector, 2 FATs of 2 sectors and 6 sectors of root directory (192
  // entries of 32 bytes) leave 1221, at one sector a cluster.
  EXPECT_EQ(free.total_clusters, 1221u);
  ASSERT_EQ(dos.remove_file("F:\\DOC\\COPY.TXT"), kOk);
  // The directory is empty by now, so the refusal comes from its being the current directory of
  // F:, although the current drive is A:. After the change to the root the same call succeeds.
  EXPECT_EQ(dos.remove_dir("F:\\DOC"), dos::kCurrentDirectory);
  ASSERT_EQ(dos.change_dir("F:\\"), kOk);
  ASSERT_EQ(dos.remove_dir("F:\\DOC"), kOk);
  rebuild({{"QX_DRIVES", "A=" + dir.path().string()}});  // the image is closed
  std::string report;
  EXPECT_TRUE(fsck_clean(image_volume(), &report)) << report;
}

TEST_F(ImageDriveTest, ADriveWhoseImageHoldsNoFatIsNoDrive) {
  dir.write("junk.img", std::string(4096, 'j'));
  rebuild({{"QX_DRIVES", "A=" + dir.path().string() + ";G=" + host("junk.img")}});
  std::string cwd;
  EXPECT_EQ(dos.get_current_dir('G', cwd), dos::kInvalidDrive);
  EXPECT_EQ(list("G:\\*.*"), std::vector<std::string>{});
  EXPECT_EQ(dos.set_current_drive(6), dos::kInvalidDrive);
}

TEST_F(ImageDriveTest, ProgramsWorkOnHostCopies) {
  dir.write("bin/EDIT",
            "#!/bin/sh\nprintf 'edited' >> \"$1\"\nprintf 'new' > \"$2\"\ncat \"$3\"\n");
  chmod(host("bin/EDIT").c_str(), 0755);
  set_path(host("bin") + ":/usr/bin:/bin");
  rebuild({{"QX_DRIVES", "A=" + dir.path().string() + ";F=" + image}});
  // The script appends to its first argument, makes the second and prints the third. The first and
  // third name the same file, so the output ends in "edited" only if both lead to one host copy.
  std::vector<std::string> args = {"F:\\README.TXT", "F:\\NEW.TXT", "F:\\README.TXT"};
  std::string output;
  dos::ProgramResult r = dos.process().run_captured("EDIT", args, output);
  ASSERT_EQ(r.error, kOk);
  EXPECT_EQ(output, "read me\r\nedited");
  int h = -1;
  ASSERT_EQ(dos.open("F:\\README.TXT", dos::ShareMode::compatible, h), kOk);
  char buf[64];
  std::size_t n = 0;
  ASSERT_EQ(dos.read(h, buf, sizeof buf, n), kOk);
  EXPECT_EQ(std::string(buf, n), "read me\r\nedited");
  ASSERT_EQ(dos.close(h), kOk);
  // The changed file was written beside the old one and put in its place in one step: the
  // entry keeps its place in the directory.
  EXPECT_EQ(list("F:\\*.*", 0), (std::vector<std::string>{"README.TXT", "NEW.TXT"}));
  // The copies are gone from TMP.
  EXPECT_TRUE(std::filesystem::is_empty(host("tmp")));
  rebuild({{"QX_DRIVES", "A=" + dir.path().string()}});
  std::string report;
  EXPECT_TRUE(fsck_clean(image_volume(), &report)) << report;
  EXPECT_EQ(mtype(image_volume(), "::/NEW.TXT"), "new");
}

TEST_F(ImageDriveTest, AFileInsideAnImageHasNoHostPathOfItsOwn) {
  // A hand-off line runs after qx, when no copy is left: the word stays as written.
  std::string host_name;
  EXPECT_EQ(dos.process().host_path("F:\\README.TXT", host_name), dos::kAccessDenied);
  std::vector<std::string> words;
  EXPECT_FALSE(dos.process().host_arguments("F:\\README.TXT", words));
  EXPECT_FALSE(dos.process().host_arguments("F:\\*.TXT", words));
  // Both calls add to the same list, and a refused word is added just as written, the pattern
  // unexpanded.
  EXPECT_EQ(words, (std::vector<std::string>{"F:\\README.TXT", "F:\\*.TXT"}));
  EXPECT_TRUE(std::filesystem::is_empty(host("tmp")));
  // A file readable by the user alone cannot be made where there are no owners.
  int h = -1;
  EXPECT_EQ(dos.create_private("F:\\HAND.OFF", h), dos::kAccessDenied);
}

TEST_F(ImageDriveTest, DataIsCopiedBetweenHandlesOfAnImageAndOfTheHost) {
  struct Case {
    const char* from;
    const char* to;
  };
  // The order matters: each case after the first reads the file that the one before it wrote.
  // Together they cover image to host, host to image, and image to image.
  const Case cases[] = {{"F:\\README.TXT", "A:\\OUT.TXT"},
                        {"A:\\OUT.TXT", "F:\\BACK.TXT"},
                        {"F:\\BACK.TXT", "F:\\AGAIN.TXT"}};
  for (const Case& c : cases) {
    int in = -1, out = -1;
    ASSERT_EQ(dos.open(c.from, dos::ShareMode::deny_write, in), kOk) << c.from;
    ASSERT_EQ(dos.create(c.to, 0, out), kOk) << c.to;
    std::uint64_t count = 0;
    EXPECT_EQ(dos.copy_data(in, out, 4, count), kOk) << c.to;  // a part, both handles move on
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(dos.copy_data(in, out, 1000, count), kOk) << c.to;
    EXPECT_EQ(count, 5u);  // the rest, fewer at the end
    ASSERT_EQ(dos.close(in), kOk);
    ASSERT_EQ(dos.close(out), kOk);
  }
  EXPECT_EQ(dir.read("OUT.TXT"), "read me\r\n");
  rebuild({{"QX_DRIVES", "A=" + dir.path().string()}});
  EXPECT_EQ(mtype(image_volume(), "::/BACK.TXT"), "read me\r\n");
  EXPECT_EQ(mtype(image_volume(), "::/AGAIN.TXT"), "read me\r\n");
  std::string report;
  EXPECT_TRUE(fsck_clean(image_volume(), &report)) << report;
}

}  // namespace
}  // namespace qx::test
