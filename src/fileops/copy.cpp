#include "fileops/copy.hpp"

#include <cstring>
#include <string>

#include "core/image_refusal.hpp"
#include "core/messages.hpp"
#include "core/qx.hpp"
#include "fileops/delete.hpp"
#include "fileops/progress.hpp"
#include "fileops/replace_question.hpp"
#include "panes/descriptions.hpp"
#include "panes/entry.hpp"
#include "panes/marks.hpp"
#include "panes/paths.hpp"
#include "text/sjis.hpp"

namespace qx {
namespace {

constexpr std::uint64_t kChunkBytes = std::uint64_t{16} << 20;  // between two progress steps
constexpr std::uint16_t kPrivateBits = 0600;  // a source whose bits are unknown: the user's alone

std::string upper(std::string text) {
  sjis::upper_case(text.data(), text.size());
  return text;
}

// The directory part of a file path: up to its last backslash, or the drive ("B:") alone.
std::string directory_of(const std::string& file) {
  const std::size_t cut = last_backslash(file);
  return cut == std::string::npos ? file.substr(0, 2) : file.substr(0, cut + 1);
}

// The entry of a pane that lists the directory `dir` (ending in a backslash) under `name`, or
// null when no pane shows it.
const FileEntry* listed_entry(const Qx& qx, const std::string& dir, const std::string& name) {
  const std::string wanted_dir = upper(dir);
  const std::string wanted_name = upper(name);
  for (int p = 0; p < 2; ++p) {
    if (upper(qx.pane[p].path) != wanted_dir) continue;
    for (int i = 0; i < qx.pane[p].entry_count; ++i) {
      if (entry_name_is(qx.file_table[p][i], wanted_name)) return &qx.file_table[p][i];
    }
  }
  return nullptr;
}

bool same_file(Qx& qx, const std::string& a, const std::string& b) {
  bool same = false;
  return qx.dos.same_file(a.c_str(), b.c_str(), same) == dos::kOk && same;
}

class Copy {
 public:
  Copy(Qx& qx, const char* source, const char* target, CopyMode mode, Replace replace)
      : qx_(qx), source_(source), target_(target), mode_(mode), replace_(replace) {}
  bool kept() const { return kept_; }
  bool cancelled() const { return cancelled_; }

  bool run() {
    if (source_.empty() || target_.empty()) return false;
    // Only files are copied; a source that is none is said as such.
    if (qx_.dos.get_attributes(source_.c_str(), attr_) != dos::kOk ||
        (attr_ & dos::kVolumeLabel) != 0) {
      qx_.con.print_formatted(msg::kFmtSourceMissing, source_.c_str());
      return false;
    }
    if ((attr_ & dos::kDirectory) != 0) return refuse(msg::kMsgCopyDirectory);
    const std::size_t cut = last_backslash(source_);
    if (cut == std::string::npos) return refuse(msg::kMsgFullPath);  // "A:X.TXT": no file part
    name_cut_ = cut;
    name_ = source_.substr(cut + 1);
    target_file_ = target_ + name_;
    target_dir_ = directory_of(target_file_);
    const std::string source_dir = source_.substr(0, cut + 1);
    if (upper(source_dir) == upper(target_)) return refuse(msg::kMsgSameDirectory);
    if (source_[1] != ':' || target_[1] != ':') return refuse(msg::kMsgFullPath);
    // The same directory or file by another way (two drives over one directory, a link). A
    // target without its final backslash names a longer name, in its directory another file.
    if (target_dir_ + name_ == target_file_ && same_file(qx_, source_dir, target_dir_)) {
      return refuse(msg::kMsgSameDirectory);
    }
    find_place();
    if (place_exists_ && same_file(qx_, source_, place_)) return refuse(msg::kMsgSameDirectory);
    if (!may_replace()) return false;
    return copy();
  }

 private:
  bool refuse(const char* message) {
    qx_.con.print_formatted("%s", message);
    return false;
  }

  // Where the copy goes: under the source's own name, the place the DOS services give a copy
  // (the file with the source's real name); under another name, the target file itself.
  void find_place() {
    std::uint8_t attr = 0;
    if (target_dir_ + name_ == target_file_ &&
        qx_.dos.copy_place(source_.c_str(), target_dir_.c_str(), place_, place_exists_) ==
            dos::kOk) {
      own_name_ = true;
    } else {
      place_ = target_file_;
      place_exists_ = qx_.dos.get_attributes(place_.c_str(), attr) == dos::kOk;
    }
    if (place_exists_ && qx_.dos.get_attributes(place_.c_str(), attr) == dos::kOk) {
      place_attr_ = attr;
    }
  }

  // The source as a pane listed it, when one shows it: the file listed, or none; a name no
  // pane shows (typed) is read as reading goes, through its links.
  dos::Status open_source() {
    const FileEntry* listed = listed_entry(qx_, source_.substr(0, name_cut_ + 1), name_);
    if (listed == nullptr) return qx_.dos.open(source_.c_str(), dos::ShareMode::deny_write, in_);
    return qx_.dos.open_listed(source_.c_str(), dos::ShareMode::deny_write, listed->listed, in_);
  }

  // Whether the copy may take the place of a file that is there: asked when the command wants
  // it, unless an answer A of this command said so already, and always for the target's
  // descriptions.
  bool may_replace() {
    if (!place_exists_ || (place_attr_ & dos::kDirectory) != 0) return true;
    const bool descriptions = upper(name_) == kDescriptionFile;
    if (!descriptions && (replace_ == Replace::without_question || qx_.replace_rest)) return true;
    switch (ask_replace(qx_, place_.c_str(), facts_of(place_), facts_of(source_))) {
      case ReplaceAnswer::replace:
        return true;
      case ReplaceAnswer::replace_rest:
        qx_.replace_rest = true;
        return true;
      case ReplaceAnswer::keep:
        kept_ = true;
        return false;
      case ReplaceAnswer::stop:
        break;
    }
    qx_.con.print_formatted("%s", msg::kMsgStopped);
    cancelled_ = true;
    return false;
  }

  // Size, date and time of a file as a search finds it (zero when it finds none).
  FileFacts facts_of(const std::string& path) {
    dos::FindRecord found;
    FileFacts facts;
    if (qx_.dos.find_first(path.c_str(), dos::kHidden | dos::kSystem, found) == dos::kOk) {
      facts = {found.size, found.date, found.time};
    }
    return facts;
  }

  bool copy() {
    const dos::Status opened = open_source();
    if (!opened.ok()) {
      qx_.con.print_formatted(opened == dos::kNotAsListed ? msg::kFmtSourceNotAsListed
                                                          : msg::kFmtSourceOpenError,
                              source_.c_str());
      return false;
    }
    // No more readable than the source: its permission bits, less the umask.
    std::uint16_t permissions = dos::kNewFileBits;
    if (qx_.dos.get_permissions(in_, permissions) != dos::kOk) permissions = kPrivateBits;
    const dos::Status created =
        (place_attr_ & dos::kDirectory) != 0
            ? dos::kAccessDenied
            : qx_.dos.create_unique(target_dir_.c_str(), permissions, out_, temp_);
    if (created != dos::kOk) {
      qx_.con.print_formatted(msg::kFmtOpenError, target_file_.c_str());
      report_image_refusal(qx_, target_dir_.c_str(), created);
      close_source();
      return false;
    }
    if (!copy_data()) return clean_up();
    return finish();
  }

  bool copy_data() {
    std::uint32_t length = 0;
    if (qx_.dos.file_length(in_, length) != dos::kOk) length = 0;
    Progress progress(qx_, ProgressKind::copy);
    std::uint64_t done = 0;
    for (;;) {
      std::uint64_t count = 0;
      const dos::Status status = qx_.dos.copy_data(in_, out_, kChunkBytes, count);
      done += count;
      if (!status.ok()) {
        progress.hide();
        qx_.con.print_formatted("%s", copy_error(status));
        return false;
      }
      if (count < kChunkBytes) return true;
      if (progress.step(done, length)) {
        qx_.con.print_formatted("%s", msg::kMsgStopped);
        cancelled_ = true;
        return false;
      }
    }
  }

  static const char* copy_error(dos::Status error) {
    if (error == dos::kReadFault) return msg::kErrRead;
    if (error == dos::kNotEnoughMemory) return msg::kErrNoFreeArea;
    return msg::kErrWrite;
  }

  // The copy is whole: its date and time, on the disk when it must be, its attributes, and then
  // in the target's place.
  bool finish() {
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    if (qx_.dos.get_file_time(in_, date, time) == dos::kOk) {
      // A failed date and time transfer is no failure of the copy.
      (void)qx_.dos.set_file_time(out_, date, time);
    }
    const bool durable = mode_ == CopyMode::durable || place_exists_;
    if (durable && qx_.dos.commit(out_) != dos::kOk) return write_failed();
    close_source();
    const dos::Status closed = qx_.dos.close(out_);
    out_ = -1;
    if (!closed.ok()) return write_failed();
    if (!give_attributes()) return open_failed();
    const dos::Status placed = own_name_
                                   ? qx_.dos.place_copy(temp_.c_str(), source_.c_str())
                                   : qx_.dos.replace_file(temp_.c_str(), target_file_.c_str());
    if (!placed.ok()) return open_failed();
    temp_.clear();
    // The copy is in place; without its directory on the disk a move keeps its source.
    if (mode_ == CopyMode::durable && qx_.dos.commit_dir(target_dir_.c_str()) != dos::kOk) {
      qx_.con.print_formatted("%s", msg::kErrWrite);
      return false;
    }
    clear_mark();
    return true;
  }

  // The source's attributes. Where the target's file system cannot hold hidden and system,
  // the copy goes without them rather than not at all.
  bool give_attributes() {
    const auto attr = static_cast<std::uint8_t>(attr_ | dos::kArchive);
    if (attr == dos::kArchive || qx_.dos.set_attributes(temp_.c_str(), attr) == dos::kOk) {
      return true;
    }
    const auto plain = static_cast<std::uint8_t>(attr & ~(dos::kHidden | dos::kSystem));
    return plain != attr && qx_.dos.set_attributes(temp_.c_str(), plain) == dos::kOk;
  }

  bool write_failed() {
    qx_.con.print_formatted("%s", msg::kErrWrite);
    return clean_up();
  }

  bool open_failed() {
    qx_.con.print_formatted(msg::kFmtOpenError, target_file_.c_str());
    return clean_up();
  }

  void close_source() {
    if (in_ < 0) return;
    (void)qx_.dos.close(in_);  // read only: nothing is lost if the close fails
    in_ = -1;
  }

  // Both closed and the unfinished copy removed: the target and the source are as they were.
  bool clean_up() {
    close_source();
    if (out_ >= 0) (void)qx_.dos.close(out_);  // the copy is discarded anyway
    out_ = -1;
    if (!temp_.empty()) {
      (void)qx_.dos.set_attributes(temp_.c_str(), dos::kArchive);  // may already be plain
      // A copy that cannot be removed stays under its own name, never under the target's.
      (void)qx_.dos.remove_file(temp_.c_str());
    }
    return false;
  }

  // The source's entry of the current pane leaves the marked entries and their totals.
  void clear_mark() {
    const std::string name = upper(name_);
    const int p = qx_.current_pane;
    for (int i = 0; i < qx_.pane[p].entry_count; ++i) {
      if (entry_name_is(qx_.file_table[p][i], name)) {
        unmark_entry(qx_, i);
        return;
      }
    }
  }

  Qx& qx_;
  std::string source_, target_, name_, target_file_, target_dir_, place_, temp_;
  CopyMode mode_;
  std::size_t name_cut_ = 0;  // the source's last backslash
  Replace replace_;
  bool kept_ = false;
  bool cancelled_ = false;  // the user stopped it: at the question or during the copy
  std::uint8_t attr_ = 0;
  std::uint8_t place_attr_ = 0;
  bool place_exists_ = false;
  bool own_name_ = false;
  int in_ = -1;
  int out_ = -1;
};

}  // namespace

CopyResult copy_file(Qx& qx, const char* source, const char* target, CopyMode mode,
                     Replace replace) {
  Copy copy(qx, source != nullptr ? source : "", target != nullptr ? target : "", mode, replace);
  if (copy.run()) return CopyResult::copied;
  if (copy.kept()) return CopyResult::kept;
  return copy.cancelled() ? CopyResult::cancelled : CopyResult::not_copied;
}

Replace replace_option(const char* word) {
  const bool asks =
      word != nullptr && std::strchr(word, 'r') != nullptr && word[std::strspn(word, "?r")] == '\0';
  return asks ? Replace::after_question : Replace::without_question;
}

CopyResult move_file(Qx& qx, const char* source, const char* target, const char* option) {
  if (source == nullptr || target == nullptr || source[0] == '\0' || target[0] == '\0') {
    return CopyResult::not_copied;
  }
  const std::string from(source);
  const std::size_t cut = last_backslash(from);
  const std::string to = target + from.substr(cut == std::string::npos ? 0 : cut + 1);
  if (qx.dos.rename(source, to.c_str()) == dos::kOk) {
    take_out_listed(qx, source);  // gone from this directory, as the copy's deleted source is
    return CopyResult::copied;
  }
  const CopyResult copied = copy_file(qx, source, target, CopyMode::durable, replace_option(option));
  if (copied != CopyResult::copied) return copied;
  // A file's deletion is never refused or stopped as a tree's removal is; the source that
  // stays has its message.
  static_cast<void>(delete_path(qx, source, option, DeleteMode::file));
  return CopyResult::copied;
}

}  // namespace qx
