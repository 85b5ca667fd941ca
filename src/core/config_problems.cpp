/*
 * Collects problems up to a fixed number, counts the rest, and turns the kept ones into message
 * lines. Reporting goes file by file through of(), so its total covers kept problems only.
 */
#include "core/config_problems.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "core/messages.hpp"
#include "core/qx.hpp"

namespace qx {
namespace {

constexpr int kShownRows = 2;  // the message area's rows below the one it scrolls off

}  // namespace

void ConfigProblems::add(std::string_view file, int line, std::string_view reason) {
  if (kept_.size() < kKept) {
    kept_.push_back({std::string(file), line, std::string(reason)});
  } else {
    ++uncounted_;
  }
}

void ConfigProblems::forget(std::string_view file) {
  std::erase_if(kept_, [&](const ConfigProblem& p) { return p.file == file; });
  // Problems that were only counted carry no file name, so their number can be dropped only once
  // nothing is kept.
  if (kept_.empty()) uncounted_ = 0;
}

std::vector<ConfigProblem> ConfigProblems::of(std::string_view file) const {
  std::vector<ConfigProblem> out;
  std::copy_if(kept_.begin(), kept_.end(), std::back_inserter(out),
               [&](const ConfigProblem& p) { return p.file == file; });
  std::stable_sort(out.begin(), out.end(),
                   [](const ConfigProblem& a, const ConfigProblem& b) { return a.line < b.line; });
  return out;
}

std::string config_problem_text(const ConfigProblem& problem) {
  // A longer text is cut to 511 bytes.
  char text[512];
  if (problem.line > 0) {
    std::snprintf(text, sizeof text, msg::kFmtConfigProblem, problem.file.c_str(), problem.line,
                  problem.reason.c_str());
  } else {
    std::snprintf(text, sizeof text, msg::kFmtConfigFileProblem, problem.file.c_str(),
                  problem.reason.c_str());
  }
  return text;
}

void report_config_problems(Qx& qx, std::initializer_list<std::string_view> files) {
  int shown = 0;
  for (std::string_view file : files) {
    for (const ConfigProblem& problem : qx.config_problems.of(file)) {
      qx.con.put_string("\r\n");
      qx.con.put_string(config_problem_text(problem));
      ++shown;
    }
  }
  // Two problems get no count line; three are followed by the count 3.
  if (shown > kShownRows) qx.con.print_formatted(msg::kFmtConfigProblemCount, shown);
}

}  // namespace qx
