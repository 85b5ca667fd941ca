/*
 * Gathers a file's opening bytes by repeating DOS reads, because one read may deliver less than
 * was asked for.
 */
#include "headers/read_bytes.hpp"

namespace qx {

std::size_t read_up_to(dos::Dos& dos, int handle, unsigned char* buffer, std::size_t size) {
  std::size_t total = 0;
  while (total < size) {
    std::size_t count = 0;
    if (dos.read(handle, buffer + total, size - total, count) != dos::kOk || count == 0) break;
    // Clamped to the space left, so the total never passes size and the unsigned subtraction
    // cannot wrap.
    total += count < size - total ? count : size - total;
  }
  return total;
}

dos::Status read_sample(dos::Dos& dos, const char* path, Sample& sample) {
  int handle = -1;
  if (dos::Status error = dos.open(path, dos::ShareMode::compatible, handle); error != dos::kOk) {
    return error;
  }
  sample.count = read_up_to(dos, handle, sample.bytes.data(), sample.bytes.size());
  sample.position = 0;
  (void)dos.close(handle);  // read only: a failed close loses nothing
  return dos::kOk;
}

}  // namespace qx
