// The LZH member header writer that qxlha and the test archives share: each level read back by
// qx's own header reader, the checksums and CRCs it writes, the padding and the refusals.
#include "qxlha/lzh_header.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

#include "headers/lzh_header.hpp"

namespace qx::test {
namespace {

// The span only points into the string, which must outlive it.
std::span<const unsigned char> bytes_of(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// Reads a little-endian number of up to 4 bytes, from its last byte down: 00 01 gives 256. The
// cast to unsigned char keeps bytes from 0x80 up from being sign-extended.
std::uint32_t le(const std::string& s, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

// A stored member whose sizes and CRC belong to the 4 bytes "data", so a test that appends those
// bytes has a whole member.
qxlha::HeaderFields fields(int level, const std::string& name = "README.TXT") {
  qxlha::HeaderFields f;
  f.level = level;
  f.method = "-lh0-";
  f.packed = 4;
  f.original = 4;
  f.time = 0x21000000;
  f.crc = qxlha::lzh_crc16("data");
  f.name = name;
  return f;
}

TEST(LzhHeader, EveryLevelReadsBackWithItsNameLengthAndOs) {
  struct Case {
    int level;
    char os;
    bool header_crc;
    bool dir;
  };
  const Case cases[] = {
      {0, 'M', true, false}, {1, 'M', true, false}, {1, 'U', true, true},
      {2, 'U', true, false}, {2, 'w', false, true}, {3, 'U', true, true},
      {3, '\x7F', false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " os " << c.os);
    qxlha::HeaderFields f = fields(c.level);
    f.os = c.os;
    f.header_crc = c.header_crc;
    // Each part of a path in the directory header ends in 0xFF.
    if (c.dir) f.extended.push_back({qxlha::kExtDir, std::string("DOC\xFF", 4)});
    const std::optional<std::string> header = qxlha::lzh_header(f);
    ASSERT_TRUE(header);
    // The length read back covers header and packed data together, so the data must be there for
    // the member to count as whole.
    const std::string member = *header + "data";
    ASSERT_TRUE(lzh::is_lzh_member(bytes_of(member)));
    const std::optional<lzh::MemberHeader> read = lzh::parse_member_header(bytes_of(member));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, "README.TXT");
    EXPECT_TRUE(read->whole);
    EXPECT_EQ(read->length, member.size());
    // Level 0 reads back as OS 0, whatever os was set to.
    EXPECT_EQ(read->os_id, c.level == 0 ? 0 : static_cast<unsigned char>(c.os));
  }
}

TEST(LzhHeader, ChecksumsAndHeaderCrcsCoverTheirBytes) {
  for (int level : {0, 1}) {
    const std::string h = *qxlha::lzh_header(fields(level));
    // The first byte counts what follows the two leading bytes, and the second is the sum of those
    // same bytes modulo 256.
    ASSERT_EQ(static_cast<unsigned char>(h[0]), h.size() - 2) << level;
    unsigned sum = 0;
    for (std::size_t i = 2; i < h.size(); ++i) sum += static_cast<unsigned char>(h[i]);
    EXPECT_EQ(static_cast<unsigned char>(h[1]), sum & 0xFF) << level;
  }
  struct Case {
    int level;
    std::size_t crc_at;  // the header CRC header's data: just after the fixed fields
  };
  // An extended header is its size, a type byte, then data. The first one's size takes 2 bytes at
  // 24 in level 2, so its data is at 27; in level 3 it takes 4 bytes at 28, so the data is at 33.
  for (const Case c : {Case{2, 27}, Case{3, 33}}) {
    std::string h = *qxlha::lzh_header(fields(c.level));
    EXPECT_EQ(static_cast<unsigned char>(h[c.crc_at - 1]), qxlha::kExtHeaderCrc) << c.level;
    const std::uint32_t stored = le(h, c.crc_at, 2);
    // The CRC is taken over the header with its own two bytes zero, so they are cleared before it
    // is computed again.
    h[c.crc_at] = h[c.crc_at + 1] = '\0';
    EXPECT_EQ(stored, qxlha::lzh_crc16(h)) << c.level;
    if (c.level == 3) {
      EXPECT_EQ(le(h, 0, 2), 4u);  // the word size
      // Level 3 keeps the whole header's size in 4 bytes at 24, level 2 in its first 2 bytes.
      EXPECT_EQ(le(h, 24, 4), h.size());
    } else {
      EXPECT_EQ(le(h, 0, 2), h.size());
    }
  }
  qxlha::HeaderFields plain = fields(2);
  plain.header_crc = false;  // the name header comes first
  const std::string h = *qxlha::lzh_header(plain);
  EXPECT_EQ(static_cast<unsigned char>(h[26]), qxlha::kExtName);
}

TEST(LzhHeader, ALevel2SizeEndingInAZeroByteIsPaddedOnlyWhenAsked) {
  // 26 fixed bytes, the CRC header (5) and the name header (3 + name): 256 with 222 bytes.
  qxlha::HeaderFields f = fields(2, std::string(222, 'n'));
  // 256 is stored as 00 01, and a header starting with a zero byte can be taken for the end of the
  // archive. One byte of padding makes it 257, stored as 01 01.
  EXPECT_EQ(qxlha::lzh_header(f)->size(), 256u);
  f.pad_zero_size = true;
  const std::string padded = *qxlha::lzh_header(f);
  EXPECT_EQ(padded.size(), 257u);
  EXPECT_EQ(le(padded, 0, 2), 257u);
  EXPECT_EQ(padded.back(), '\0');
}

TEST(LzhHeader, FieldsThatDoNotFitTheLevelAreRefused) {
  // Level 1 has a single byte for the name's length, so 255 is the most it can hold.
  EXPECT_FALSE(qxlha::lzh_header(fields(1, std::string(256, 'n'))));
  // The size byte counts 22 bytes besides the name: 240 would need 262, while 230 needs 252 and
  // fits.
  EXPECT_FALSE(qxlha::lzh_header(fields(0, std::string(240, 'n'))));  // the header's size byte
  EXPECT_TRUE(qxlha::lzh_header(fields(0, std::string(230, 'n'))));
  // The same name is too long for level 2's 16-bit header size but fits level 3's 32-bit one.
  EXPECT_FALSE(qxlha::lzh_header(fields(2, std::string(0x10000, 'n'))));
  EXPECT_TRUE(qxlha::lzh_header(fields(3, std::string(0x10000, 'n'))));
  EXPECT_FALSE(qxlha::lzh_header(fields(4)));
}

}  // namespace
}  // namespace qx::test
