#include "config/ext_file.hpp"

#include <algorithm>
#include <cstring>

#include "config/config_file.hpp"
#include "config/ext_rule_line.hpp"
#include "core/exits.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"

namespace qx::config {
namespace {

inline constexpr int kMaxRules = kExtRules - 1;     // the slot after the last rule ends the table
inline constexpr std::size_t kLabelsEnd = 1 + 233;  // labels after the empty text at the start
inline constexpr std::size_t kMaxExtractCommand = kExtractCommand - 1;
static_assert(kLabelsEnd <= kExtTextArea);

class ExtFileReader {
 public:
  ExtFileReader(Qx& qx, LineSource& lines) : qx_(qx), lines_(lines) {}
  void run();

 private:
  void take_extract_command(std::string_view text);
  void take_rule(std::string_view line);

  void problem(const char* reason) {
    qx_.config_problems.add(qx_.ext_file, line_number_, reason);
  }
  [[noreturn]] void over() {
    if (!qx_.ext_file.empty())
      qx_.con.print_formatted(msg::kFmtConfigWhere, qx_.ext_file.c_str(), line_number_);
    fatal_error(qx_, msg::kErrExtOver);
  }

  Qx& qx_;
  LineSource& lines_;
  int line_number_ = 0;
  int rule_count_ = 0;
  std::size_t labels_end_ = 1;
};

void ExtFileReader::run() {
  qx_.ext_text_area[0] = '\0';
  for (ExtRule& rule : qx_.ext_rules) rule = ExtRule{.label = qx_.ext_text_area.data()};
  char buffer[kLineBuffer];
  bool line_ended = true;  // the pieces of a long line count as one line
  while (lines_.read_line(buffer, sizeof buffer)) {
    std::string_view line(buffer);
    if (line_ended) ++line_number_;
    line_ended = line.ends_with('\n');
    if (line.starts_with('*')) take_extract_command(line.substr(1));
    if (line.starts_with('.')) take_rule(line);
  }
  qx_.ext_rules[rule_count_].mode = kEndMode;
  auto first = static_cast<unsigned char>(qx_.extract_command[0]);
  if (first <= 0x20) {
    if (!qx_.ext_file.empty()) qx_.con.print_formatted(msg::kFmtFilePath, qx_.ext_file.c_str());
    fatal_error(qx_, msg::kErrExtNoCommand);
  }
}

void ExtFileReader::take_extract_command(std::string_view text) {
  text = text.substr(0, text.find('\n'));
  // A command that does not fit is refused: a cut one could run something not written.
  if (text.size() > kMaxExtractCommand) over();
  std::copy(text.begin(), text.end(), qx_.extract_command);
  qx_.extract_command[text.size()] = '\0';
}

void ExtFileReader::take_rule(std::string_view line) {
  RuleFields fields = scan_rule_line(line);
  // An extension of more than 4 characters with its dot matches no entry: the line is ignored.
  if (fields.ext.size() >= sizeof ExtRule::ext) return problem(msg::kReasonExtRuleLong);
  // A number that cannot be read is 0, and so is every field after it: the rule is kept so,
  // and said.
  if (!fields.complete) problem(msg::kReasonExtRule);
  if (rule_count_ == kMaxRules) over();
  if (labels_end_ + fields.label.size() + 1 > kLabelsEnd) over();
  char* label = qx_.ext_text_area.data() + labels_end_;
  std::copy(fields.label.begin(), fields.label.end(), label);
  label[fields.label.size()] = '\0';
  labels_end_ += fields.label.size() + 1;
  ExtRule& rule = qx_.ext_rules[rule_count_++];
  std::copy(fields.ext.begin(), fields.ext.end(), rule.ext);
  rule.mode = static_cast<std::uint8_t>(fields.mode);
  rule.skip = static_cast<std::uint8_t>(fields.skip);
  rule.label = label;
}

}  // namespace
}  // namespace qx::config

namespace qx {

void read_ext_lines(Qx& qx, config::LineSource& lines) { config::ExtFileReader(qx, lines).run(); }

void read_ext_file(Qx& qx) {
  dos::TextReader reader(qx.dos);
  const std::string path = config::open_config_file(qx, "QX.EXT", msg::kErrNoExtFile, reader);
  qx.config_problems.forget(qx.ext_file);
  qx.config_problems.forget(path);
  qx.ext_file = path;
  config::TextFileLines lines(reader);
  read_ext_lines(qx, lines);
  config::check_config_read(qx, path, reader);
  reader.close();
}

}  // namespace qx
