// Header making on any bytes: the text filter and the raw first line over a sample from any
// position, and the member list over an archive of these bytes. Nothing reads outside the bytes
// given, every header is 1 to 67 bytes without a control byte or half a character, and the
// member list stays within its limits.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "headers/filter.hpp"
#include "headers/member_choice.hpp"
#include "headers/member_list.hpp"
#include "headers/sample.hpp"
#include "text/host/iconv_converter.hpp"
#include "text/sjis.hpp"

namespace qx::fuzz {
namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

void check_header(const HeaderBuffer& header) {
  std::string_view text = header.text();
  require(!text.empty() && text.size() <= kHeaderLimit);
  require(sjis::cut_length(text, text.size()) == text.size());
}

// The sample holds only the bytes given; what lies after them is poisoned with a marker that
// the filter's output must never show.
Sample sample_of(std::string_view bytes, std::size_t position) {
  Sample sample;
  sample.bytes.fill(0x1F);
  sample.count = std::min(bytes.size(), kSampleBytes);
  std::memcpy(sample.bytes.data(), bytes.data(), sample.count);
  sample.position = std::min(position, sample.count);
  return sample;
}

void fuzz_filters(std::string_view bytes, std::size_t position, std::size_t label) {
  const std::string_view label_text = bytes.substr(0, std::min(label, bytes.size()));
  {
    static cp932::IconvConverter conv;  // opened once for the run
    Sample sample = sample_of(bytes, position);
    convert_sample_text(conv, nullptr, sample);
    require(sample.count <= kSampleBytes && sample.position <= sample.count);
    HeaderBuffer header;
    header.append_label(label_text, kHeaderLimit);
    filter_text(sample, header);
    check_header(header);
    for (char c : header.text()) require(static_cast<unsigned char>(c) >= 0x20);
  }
  {
    Sample sample = sample_of(bytes, position);
    HeaderBuffer header;
    header.append_label(label_text, kHeaderLimit);
    copy_raw_line(sample, header);
    check_header(header);
    for (char c : header.text()) require(static_cast<unsigned char>(c) >= 0x20);
  }
}

void fuzz_member_list(std::string_view archive) {
  static cp932::IconvConverter conv;  // opened once for the run
  std::size_t reads = 0;
  auto read = [&](std::uint64_t offset, std::span<unsigned char> bytes) {
    ++reads;
    require(bytes.size() <= 0xFFFF);  // at most a level-2 header whole
    if (offset >= archive.size()) return std::size_t{0};
    std::size_t n = std::min(bytes.size(), archive.size() - static_cast<std::size_t>(offset));
    std::memcpy(bytes.data(), archive.data() + offset, n);
    return n;
  };
  MemberList list = read_member_list(read, conv);
  require(reads <= 2 + 2 * kMaxMembers);  // a level-2 header is read again whole
  require(list.count >= 0 && list.count <= kMaxMembers);
  require(list.text_length <= kMemberListText);
  for (char c : list.names()) require(static_cast<unsigned char>(c) >= 0x20);
  for (int i = 0; i < list.count; ++i) {
    const Member& m = list.members[static_cast<std::size_t>(i)];
    require(std::memchr(m.base, '\0', sizeof m.base) && std::memchr(m.ext, '\0', sizeof m.ext));
    if (is_plain_file_name(m)) {
      std::string name = member_file_name(m);
      require(!name.empty() && name[0] != '-');
      for (std::size_t k = 0; k < name.size(); ++k) {
        if (sjis::is_lead_byte(name[k])) {
          ++k;  // a trail byte 0x5C is no separator
        } else {
          require(static_cast<unsigned char>(name[k]) > 0x20 &&
                  std::string_view("\\/:*?").find(name[k]) == std::string_view::npos);
        }
      }
    }
  }
  // A member is chosen exactly when one can be unpacked, and the chosen one can.
  bool any_plain = false;
  for (int i = 0; i < list.count; ++i) {
    any_plain = any_plain || is_plain_file_name(list.members[static_cast<std::size_t>(i)]);
  }
  int chosen = choose_member(list, "AB");
  require(any_plain ? chosen >= 0 && chosen < list.count &&
                          is_plain_file_name(list.members[static_cast<std::size_t>(chosen)])
                    : chosen == -1);
}

}  // namespace
}  // namespace qx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte places the read position (a rule's skip), the second the label's length.
  std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  qx::fuzz::fuzz_filters(bytes, data[0] % 8 == 0 ? 0 : data[0], data[1] % 80);
  qx::fuzz::fuzz_member_list(bytes);
  return 0;
}
