// What the configuration files hold that qx could not take, found when they are read: each
// with its file, its line and the reason. qx goes on with the rows it could read and says
// every problem in the message area; `qx --check-config` prints them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

struct Qx;

struct ConfigProblem {
  std::string file;    // the DOS path of the file
  int line = 0;        // from 1; 0 for the file as a whole
  std::string reason;  // Shift-JIS
};

class ConfigProblems {
 public:
  static constexpr std::size_t kKept = 100;  // further problems are only counted

  void add(std::string_view file, int line, std::string_view reason);
  // Forgets the problems of the file `file` (read again).
  void forget(std::string_view file);
  const std::vector<ConfigProblem>& kept() const { return kept_; }
  // The kept problems of the file `file`, in the order of their lines.
  std::vector<ConfigProblem> of(std::string_view file) const;
  // Every problem added and not forgotten, kept or only counted.
  int count() const { return static_cast<int>(kept_.size()) + uncounted_; }

 private:
  std::vector<ConfigProblem> kept_;
  int uncounted_ = 0;
};

// The text of one problem, without a line break: "FILE の N 行目: REASON".
std::string config_problem_text(const ConfigProblem& problem);

// Writes the problems of the files `files` into the message area, each on a line of its own,
// then their number when there are more than the area shows at once.
void report_config_problems(Qx& qx, std::initializer_list<std::string_view> files);

}  // namespace qx
