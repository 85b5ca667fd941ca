#include "commands/com_buf_writer.hpp"

#include "core/exits.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"

namespace qx {

ComBufWriter::ComBufWriter(Qx& qx) : qx_(qx) {
  qx_.com_buf.line_count = 0;
  begin_line();
}

void ComBufWriter::begin_line() {
  line_start_ = position_;
  qx_.com_buf.text[position_] = '\0';
  qx_.com_buf.inserted[position_] = false;
}

void ComBufWriter::put(char c, bool inserted) {
  // The lines and their NULs hold at most kComBuf bytes: the NUL after this byte must fit.
  if (position_ + 1 >= kComBuf) fatal_error(qx_, msg::kErrComBufOver);
  qx_.com_buf.text[position_] = c;
  qx_.com_buf.inserted[position_] = inserted;
  ++position_;
  qx_.com_buf.text[position_] = '\0';
  qx_.com_buf.inserted[position_] = false;
}

void ComBufWriter::put(std::string_view text, bool inserted) {
  for (char c : text) put(c, inserted);
}

char* ComBufWriter::line() const { return &qx_.com_buf.text[line_start_]; }

bool* ComBufWriter::marks() const { return &qx_.com_buf.inserted[line_start_]; }

void ComBufWriter::rewrite_line() {
  position_ = line_start_;
  begin_line();
}

void ComBufWriter::check_capacity() {
  if (position_ >= kComBuf) fatal_error(qx_, msg::kErrComBufOver);
}

void ComBufWriter::skip_line() {
  check_capacity();
  ++position_;
  begin_line();
}

void ComBufWriter::count_line() {
  CommandBuffer& b = qx_.com_buf;
  if (b.line_count >= kComMax) fatal_error(qx_, msg::kErrComMaxOver);
  b.lines[static_cast<std::size_t>(b.line_count++)] = static_cast<std::int16_t>(line_start_);
  skip_line();
}

void ComBufWriter::finish() {
  // position_ is at most kComBuf here: the text has one byte more for this NUL.
  qx_.com_buf.text[position_] = '\0';
  qx_.com_buf.inserted[position_] = false;
}

}  // namespace qx
