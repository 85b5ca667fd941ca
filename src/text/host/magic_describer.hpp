// Descriptions of data from libmagic's database, opened at the first description asked for
// (so that a run that never meets a binary file never loads it) and kept for the run.
#pragma once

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
  void* cookie_ = nullptr;  // magic_t
  bool failed_ = false;     // the database could not be loaded: never tried again
};

}  // namespace qx::kinds
