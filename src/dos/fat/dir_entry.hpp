// A 32-byte directory entry, kept as its bytes (fields this system does not know stay as they
// are), and the 8.3 names of entries as the DOS services give them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "dos/clock.hpp"

namespace qx::dos::fat {

inline constexpr std::size_t kEntryBytes = 32;
inline constexpr std::uint8_t kDeletedMark = 0xE5;
inline constexpr std::uint8_t kLongNameAttr = 0x0F;

using ShortName = std::array<std::uint8_t, 11>;

struct DirEntry {
  std::array<std::uint8_t, kEntryBytes> raw{};

  static DirEntry from(std::span<const std::uint8_t> bytes);
  bool is_end() const { return raw[0] == 0; }
  bool is_deleted() const { return raw[0] == kDeletedMark; }
  bool is_long_name() const { return (raw[11] & 0x3F) == kLongNameAttr; }
  // A file or directory (no end, deleted, long-name or volume-label entry).
  bool is_file_or_dir() const;
  bool is_label() const;
  bool is_dir() const { return (raw[11] & 0x10) != 0; }

  std::uint8_t attr() const { return raw[11]; }
  void set_attr(std::uint8_t attr) { raw[11] = attr; }
  std::uint32_t cluster(int bits) const;
  void set_cluster(std::uint32_t cluster, int bits);
  std::uint32_t size() const;
  void set_size(std::uint32_t size);
  std::uint16_t time() const;
  std::uint16_t date() const;
  void set_stamp(std::uint16_t date, std::uint16_t time);

  ShortName short_name() const;
  void set_short_name(const ShortName& name);
  // "NAME.EXT" (or "NAME"), the form a search returns; bytes that no DOS name may hold are
  // shown as '_' and a-z upper-cased, so that every name the services give can be named back.
  std::string name() const;
  // The volume label in its DOS form ("MYDISKLA.BEL").
  std::string label() const;
  // The checksum that the long-name entries of this entry carry.
  std::uint8_t long_name_checksum() const;
};

// The 11 bytes of a legal upper-case 8.3 name; false for anything else.
bool to_short_name(std::string_view name, ShortName& out);

// A DOS date and time word pair of a moment (clamped to 1980 .. 2107).
struct Stamp {
  std::uint16_t date;
  std::uint16_t time;
};
Stamp stamp_of(const DateTime& t);

}  // namespace qx::dos::fat
