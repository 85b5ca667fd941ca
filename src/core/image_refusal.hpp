// A change that the DOS services refused because of the image a drive stands for: another
// program holds it (DOS error 32) or qx may not write it (19). The DOS error alone does not
// tell the user which file to look at.
#pragma once

#include "core/qx.hpp"

namespace qx {

// After a change on `path` failed with `error`: says so in the message area, naming the image,
// when the drive is an image and the error is one of those; otherwise nothing. True when it
// said something.
bool report_image_refusal(Qx& qx, const char* path, int error);

}  // namespace qx
