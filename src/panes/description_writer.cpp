// "wr": the description file is written as a copy is, a new file of the same directory with
// no name of its own (where the drive can make one) put in place only when it is complete, so
// a failure (a full disk) never costs the old file and an end half-way leaves nothing.
// The old file's lines of entries the pane does not list go into the new one: a mask or the
// cut never costs the descriptions of the rest of the directory.
// A DIR_HEAD.QX that is not the user's to replace (a link, a directory, a read-only file, one
// of another user, one in a directory the user cannot write, a drive that refuses changes) is
// refused with a message and the program goes on: a tree someone else made must not be able
// to end the session. A write that fails on a file qx could open stays fatal.
#include <cstring>
#include <string>

#include "core/exits.hpp"
#include "core/image_refusal.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"
#include "dos/text_file.hpp"
#include "panes/descriptions.hpp"
#include "panes/kept_descriptions.hpp"

namespace qx {

namespace {

constexpr std::uint8_t kDescriptionAttr = dos::kHidden | dos::kSystem;
// What an existing DIR_HEAD.QX must not be for "wr" to overwrite it, as creating it would not.
constexpr std::uint8_t kNotOverwritten = dos::kDirectory | dos::kVolumeLabel | dos::kReadOnly;
constexpr std::uint8_t kSearchAll = dos::kHidden | dos::kSystem | dos::kDirectory;

std::string file_in(const Qx& qx, const char* name) {
  return std::string(qx.pane[qx.current_pane].path) + name;
}

// Whether the DOS services refused a change as not the user's to make (rather than failing
// at it).
bool refused(dos::Status error) {
  return error == dos::kAccessDenied || error == dos::kWriteProtected ||
         error == dos::kSharingViolation;
}

// Every line of the current pane, then the lines kept; false when a write or the close fails.
bool write_lines(Qx& qx, dos::TextWriter& writer, const KeptDescriptions& kept) {
  const int p = qx.current_pane;
  for (int j = 0; j < qx.pane[p].entry_count; ++j) {
    const FileEntry& entry = qx.file_table[p][j];
    if (!takes_description(entry)) continue;
    std::string line(entry.display_name, kLineKeyBytes);
    line.append(qx.header_cache[j].data(), strnlen(qx.header_cache[j].data(), kHeaderText - 1));
    line += '\n';
    if (writer.write(line) != dos::kOk) return false;
  }
  for (const std::string_view text : kept.lines()) {
    if (writer.write(text) != dos::kOk || writer.write("\n") != dos::kOk) return false;
  }
  return writer.close() == dos::kOk;
}

[[noreturn]] void fail_write(Qx& qx, const std::string& new_file) {
  (void)qx.dos.remove_file(new_file.c_str());  // the program ends with the error either way
  fatal_error(qx, msg::kErrWrite);
}

// What stands at DIR_HEAD.QX, as far as replacing it goes.
enum class OldFile { none, file, link, not_replaced };

// A missing DIR_HEAD.QX or a plain file may be replaced; a link is left pointing where it
// points (its target untouched), a directory, label or read-only file left as it is.
OldFile old_file_at(Qx& qx, const std::string& file) {
  dos::FindRecord record;
  if (qx.dos.find_first(file.c_str(), kSearchAll, record) != dos::kOk) return OldFile::none;
  if (record.link) return OldFile::link;
  return (record.attr & kNotOverwritten) == 0 ? OldFile::file : OldFile::not_replaced;
}

// The permission bits of the DIR_HEAD.QX that the new one replaces, which the new one keeps
// (no link is followed to find them); a new file's when there is none.
std::uint16_t old_permissions(Qx& qx, const std::string& file) {
  std::uint16_t bits = dos::kNewFileBits;
  int handle = -1;
  if (qx.dos.open_listed(file.c_str(), dos::ShareMode::compatible, {}, handle) != dos::kOk) {
    return bits;
  }
  if (qx.dos.get_permissions(handle, bits) != dos::kOk) bits = dos::kNewFileBits;
  (void)qx.dos.close(handle);  // opened for reading: nothing is lost if the close fails
  return bits;
}

void refuse(Qx& qx, const char* message) { qx.con.put_string(message); }

// A change the DOS services refused: the image a drive stands for says why, if it is one.
void refuse(Qx& qx, const std::string& file, dos::Status error) {
  if (!report_image_refusal(qx, file.c_str(), error)) refuse(qx, msg::kMsgDirHeadRefused);
}

}  // namespace

void write_descriptions(Qx& qx) {
  const std::string file = file_in(qx, kDescriptionFile);
  const OldFile old_file = old_file_at(qx, file);
  switch (old_file) {
    case OldFile::link:
      return refuse(qx, msg::kMsgDirHeadLink);
    case OldFile::not_replaced:
      return refuse(qx, msg::kMsgDirHeadRefused);
    case OldFile::none:
    case OldFile::file:
      break;
  }
  // Read before anything is written: lines that could not be read would be lost.
  KeptDescriptions kept;
  if (old_file == OldFile::file && !kept.read(qx, file)) {
    return refuse(qx, msg::kMsgDirHeadUnread);
  }
  std::string new_file;
  {
    dos::TextWriter writer(qx.dos);
    const dos::Status error = writer.create_unique(qx.pane[qx.current_pane].path, new_file,
                                           old_permissions(qx, file));
    if (error != dos::kOk) {
      if (refused(error)) return refuse(qx, file, error);
      fatal_error(qx, msg::kErrDirHeadOpen);
    }
    if (!write_lines(qx, writer, kept)) {
      (void)writer.close();  // the write already failed
      fail_write(qx, new_file);
    }
  }
  // Where attributes cannot be stored, the name alone makes DIR_HEAD.QX hidden and system.
  (void)qx.dos.set_attributes(new_file.c_str(), kDescriptionAttr);
  // In one step: the name always holds a whole file, the old one until the new one has taken
  // its place.
  const dos::Status error = qx.dos.replace_file(new_file.c_str(), file.c_str());
  if (error == dos::kOk) return;
  if (!refused(error)) fail_write(qx, new_file);
  (void)qx.dos.remove_file(new_file.c_str());  // the old file stays; the message says why
  refuse(qx, file, error);
}

}  // namespace qx
