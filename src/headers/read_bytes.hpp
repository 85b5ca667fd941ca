// Reading a file's first bytes through the DOS services.
#pragma once

#include <cstddef>

#include "dos/dos.hpp"
#include "headers/sample.hpp"

namespace qx {

// Reads until `size` bytes are read, the file ends or a read fails; returns the bytes read.
std::size_t read_up_to(dos::Dos& dos, int handle, unsigned char* buffer, std::size_t size);

// Opens the file, reads up to 1024 bytes into the sample (its position at the first byte) and
// closes it. 0, or the DOS error number of the open; a failed read keeps what was read before.
dos::Status read_sample(dos::Dos& dos, const char* path, Sample& sample);

}  // namespace qx
