// Descriptions of data from libmagic's database. The library itself is opened at the first
// description asked for, and its database loaded then (so that a run that never meets a binary
// file never maps either), and both are kept for the run.
#pragma once

#include "text/host/lazy_library.hpp"
#include "text/kinds.hpp"

namespace qx::kinds {

class MagicDescriber : public Describer {
 public:
  MagicDescriber() = default;
  ~MagicDescriber() override;
  MagicDescriber(const MagicDescriber&) = delete;
  MagicDescriber& operator=(const MagicDescriber&) = delete;

  std::string describe(std::span<const unsigned char> first_bytes) override;
  bool opened() const { return cookie_ != nullptr; }

 private:
  host::LazyLibrary library_{QX_LIBMAGIC_SONAME};
  void* cookie_ = nullptr;  // magic_t
  bool failed_ = false;     // the library or its database could not be loaded: never tried again
  void* close_ = nullptr;   // magic_close
  void* buffer_ = nullptr;  // magic_buffer
};

}  // namespace qx::kinds
