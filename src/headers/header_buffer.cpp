/*
 * Collects header text in a fixed 69-byte buffer, where an append that finds no room is dropped
 * silently and a pair is stored whole or not at all.
 */
#include "headers/header_buffer.hpp"

#include <algorithm>

#include "text/sjis.hpp"

namespace qx {

void HeaderBuffer::append(char c) {
  if (length < bytes.size()) bytes[length++] = c;
}

void HeaderBuffer::append(char lead, char trail) {
  if (length + 2 > bytes.size()) return;
  bytes[length++] = lead;
  bytes[length++] = trail;
}

void HeaderBuffer::append_label(std::string_view label, std::size_t max_bytes) {
  // The inner min keeps the subtraction from wrapping when length is already 68; room is then 0.
  std::size_t room = std::min(max_bytes, kHeaderLimit - std::min(length, kHeaderLimit));
  std::size_t n = sjis::cut_length(label, room);
  for (std::size_t i = 0; i < n; ++i) {
    auto c = static_cast<unsigned char>(label[i]);
    bytes[length++] = c < 0x20 ? '_' : label[i];
  }
}

void HeaderBuffer::finish() {
  if (length == 0) bytes[length++] = ' ';
  // A pair added at length 66 gives 68, so taking two bytes back leaves 66.
  if (length > kHeaderLimit) length -= 2;
}

void store_header(HeaderText& target, std::string_view text) {
  std::size_t n = std::min(text.size(), kHeaderLimit);
  text.copy(target.data(), n);
  target[n] = '\0';
}

}  // namespace qx
