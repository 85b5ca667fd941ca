// A change that the DOS services refused because of the image a drive stands for: another
// program holds it (DOS error 32) or qx may not write it (19). The DOS error alone does not
// tell the user which file to look at.
#pragma once

#include <string>

#include "core/qx.hpp"
#include "dos/errors.hpp"

namespace qx {

// After a change on `path` failed with `error`: says so in the message area, naming the image,
// when the drive is an image and the error is one of those; otherwise nothing. True when it
// said something.
bool report_image_refusal(Qx& qx, const char* path, dos::Status error);

// As report_image_refusal; and when the change found no way to `path` although a search of
// `readable` finds something (reading follows a symbolic link, a change never does below a
// drive's root), says that the way runs through a link. True when it said something.
bool report_change_refusal(Qx& qx, const char* path, dos::Status error, const char* readable);

// The search pattern of the directory that `path` names its entry in ("A:\DIR\*.*").
std::string listing_of_parent(const char* path);

}  // namespace qx
