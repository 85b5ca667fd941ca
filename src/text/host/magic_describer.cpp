#include "text/host/magic_describer.hpp"

#include <magic.h>

namespace qx::kinds {

MagicDescriber::~MagicDescriber() {
  if (cookie_ != nullptr) magic_close(static_cast<magic_t>(cookie_));
}

std::string MagicDescriber::describe(std::span<const unsigned char> first_bytes) {
  if (cookie_ == nullptr && !failed_) {
    // No decompression, no following of anything: the bytes given are all it sees.
    magic_t cookie = magic_open(MAGIC_ERROR | MAGIC_NO_CHECK_COMPRESS);
    if (cookie != nullptr && magic_load(cookie, nullptr) != 0) {
      magic_close(cookie);
      cookie = nullptr;
    }
    cookie_ = cookie;
    failed_ = cookie == nullptr;
  }
  if (cookie_ == nullptr || first_bytes.empty()) return {};
  const char* text = magic_buffer(static_cast<magic_t>(cookie_), first_bytes.data(),
                                  first_bytes.size());
  if (text == nullptr) return {};
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    out.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
  }
  return out;
}

}  // namespace qx::kinds
