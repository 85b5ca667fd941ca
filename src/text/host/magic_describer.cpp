/*
 * Describes a block of bytes in printable ASCII using libmagic. The first describe() call resolves
 * four functions, opens a cookie and loads the database; later calls reuse the cookie, or return
 * an empty text if that setup failed.
 */
#include "text/host/magic_describer.hpp"

#include <magic.h>

namespace qx::kinds {
namespace {

using Open = decltype(&magic_open);
using Load = decltype(&magic_load);
using Close = decltype(&magic_close);
using Buffer = decltype(&magic_buffer);

}  // namespace

MagicDescriber::~MagicDescriber() {
  if (cookie_ != nullptr) reinterpret_cast<Close>(close_)(static_cast<magic_t>(cookie_));
}

std::string MagicDescriber::describe(std::span<const unsigned char> first_bytes) {
  if (cookie_ == nullptr && !failed_) {
    auto open = library_.function<Open>("magic_open");
    auto load = library_.function<Load>("magic_load");
    auto close = library_.function<Close>("magic_close");
    auto buffer = library_.function<Buffer>("magic_buffer");
    magic_t cookie = nullptr;
    if (open != nullptr && load != nullptr && close != nullptr && buffer != nullptr) {
      // No decompression, no following of anything: the bytes given are all it sees.
      cookie = open(MAGIC_ERROR | MAGIC_NO_CHECK_COMPRESS);
      // A null path selects libmagic's default database. A cookie without one is closed here, so
      // cookie_ never holds it.
      if (cookie != nullptr && load(cookie, nullptr) != 0) {
        close(cookie);
        cookie = nullptr;
      }
    }
    cookie_ = cookie;
    close_ = reinterpret_cast<void*>(close);
    buffer_ = reinterpret_cast<void*>(buffer);
    failed_ = cookie == nullptr;
  }
  if (cookie_ == nullptr || first_bytes.empty()) return {};
  // A non-null cookie_ guarantees that buffer_ was resolved, since the cookie is opened only when
  // all four functions were found.
  const char* text = reinterpret_cast<Buffer>(buffer_)(static_cast<magic_t>(cookie_),
                                                       first_bytes.data(), first_bytes.size());
  if (text == nullptr) return {};
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    out.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
  }
  return out;
}

}  // namespace qx::kinds
