// The progress of long work (a copy, a tree removal, a tree measurement): once the work has run
// for half a second, a line in the message area tells how far it got, redrawn a few times a
// second and erased when the work ends; ESC stops the work.
#pragma once

#include <cstdint>

namespace qx {

struct Qx;

enum class ProgressKind { copy, remove, measure };

class Progress {
 public:
  // `check_every`: how many steps go by between two looks at the clock.
  Progress(Qx& qx, ProgressKind kind, unsigned check_every = 1);
  ~Progress() { hide(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // One step of the work, `done` and `total` as the kind counts them (bytes for a copy,
  // entries and bytes for a measurement, entries for a removal). True once ESC was pressed: the
  // work stops.
  [[nodiscard]] bool step(std::uint64_t done, std::uint64_t total = 0);
  bool stopped() const { return stopped_; }
  // Erases the progress line and puts the cursor back where the work's messages go on.
  void hide();

 private:
  long elapsed_ms() const;
  void draw(std::uint64_t done, std::uint64_t total);

  Qx& qx_;
  ProgressKind kind_;
  unsigned check_every_;
  unsigned steps_ = 0;
  long start_ms_;
  long drawn_ms_ = -1;
  bool shown_ = false;
  bool stopped_ = false;
  int saved_column_ = 1;
};

}  // namespace qx
