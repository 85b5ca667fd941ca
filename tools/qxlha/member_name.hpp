// Member names as an archive stores them, and what they become: the key a member is asked for
// by, its path below the destination, and its text in messages. The names are read from the
// header's own bytes (the archive library's names are lower-cased and split at every 0x5C, a
// Shift-JIS trail byte included).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/host/iconv_converter.hpp"

namespace qxlha {

// The name fields of a member header, as stored.
struct StoredName {
  std::string name;     // the file name (at levels 0 and 1 it may hold a whole path)
  std::string dir;      // the directory name header, its parts ended by 0xFF
  std::string comment;  // what follows a NUL in the file name field
};

// The name fields of a member header of level 0 to 3, from the header's bytes.
StoredName stored_name_of(std::span<const unsigned char> header, int level);

// A field is UTF-8 when it looks like UTF-8 text as qx decides for its header (valid, with a
// character of three bytes or more); any other field is Shift-JIS.
class NameText {
 public:
  // The member's name after the last "\" or "/", in Shift-JIS, upper-cased as qx upper-cases:
  // the key that the name qx asks for is compared with.
  std::string match_key(const StoredName& stored);
  // The key of a name asked for on the command line (host text), or nothing when it is no
  // legal 8.3 name.
  std::optional<std::string> requested_key(std::string_view asked);
  // A key as a host file name.
  std::string host_name(std::string_view key);
  // The member's path below the destination as host names (empty parts and "." left out, so
  // a leading separator is dropped), or nothing when it would leave the destination: a drive,
  // "..", a control byte.
  std::optional<std::vector<std::string>> host_parts(const StoredName& stored);
  // The member's path for messages and the list: one "/" between its parts, printable.
  std::string shown(const StoredName& stored);
  // The comment stored after the name, printable (empty when there is none).
  std::string shown_comment(const StoredName& stored);

 private:
  std::string in_shift_jis(std::string_view field);
  std::string in_utf8(std::string_view part, bool utf8_field);

  qx::cp932::IconvConverter converter_;
};

}  // namespace qxlha
