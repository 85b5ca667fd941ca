/*
 * Splits a rule line into extension, decimal mode, hexadecimal skip and label. One scanner carries
 * its position from field to field, so the reads must stay in line order. The text fields returned
 * are views into the line and last only as long as its buffer.
 */
#include "config/ext_rule_line.hpp"

#include <optional>

namespace qx::config {
namespace {

// White space as formatted input knows it.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int digit_value(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  // In base 10 the hex letters are turned down here, so 1f gives mode 1 and leaves f to be read as
  // skip 15.
  return v < base ? v : -1;
}

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  void skip_space() {
    while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
  }

  std::string_view word() {
    skip_space();
    std::size_t start = pos_;
    while (pos_ < text_.size() && !is_space(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  std::optional<std::uint32_t> number(int base) {
    skip_space();
    bool negative = false;
    if (peek(0) == '+' || peek(0) == '-') negative = text_[pos_++] == '-';
    if (base == 16 && peek(0) == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
      pos_ += 2;  // "0x" is taken whole; without a digit after it the number is 0
      if (digit_value(peek(0), 16) < 0) return 0u;
    }
    if (digit_value(peek(0), base) < 0) return std::nullopt;
    std::uint32_t value = 0;
    for (int d; (d = digit_value(peek(0), base)) >= 0; ++pos_) {
      value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
    }
    // Unsigned wrap turns -1 into 0xFFFFFFFF, whose low 8 bits are 255.
    return negative ? 0u - value : value;
  }

 private:
  char peek(std::size_t ahead) const {
    // Past the end this is NUL, neither sign nor digit, so number() stops there.
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

RuleFields scan_rule_line(std::string_view line) {
  Scanner in(line);
  RuleFields fields;
  fields.ext = in.word();
  std::optional<std::uint32_t> mode = in.number(10);
  if (!mode) return fields;
  fields.mode = *mode;
  std::optional<std::uint32_t> skip = in.number(16);
  if (!skip) return fields;
  fields.skip = *skip;
  fields.label = in.word();
  fields.complete = true;
  return fields;
}

}  // namespace qx::config
