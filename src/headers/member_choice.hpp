// Which member of an archive is unpacked for its header: the one that most looks like a
// document describing the archive.
#pragma once

#include <string>

#include "headers/member_list.hpp"

namespace qx {

// In this order, each over the members whose names can be unpacked (is_plain_file_name): the
// first with the extension HED; the first whose base name begins with READ; the first DOC whose
// base name begins with the same two bytes as the archive's own name; the first DOC, TXT, LOG or
// MAN; the first of them. -1 when no member can be unpacked.
int choose_member(const MemberList& list, const char* archive_name);

// The member's file name: base name, and a dot and the extension when there is one.
std::string member_file_name(const Member& member);

// The file name is a plain DOS file name (legal 8.3 bytes, no path, no blank, no leading
// "-"), safe as the extraction program's last argument and as a name in the temporary directory,
// and the member's whole name: a name cut to fit names no member of the archive.
bool is_plain_file_name(const Member& member);

}  // namespace qx
