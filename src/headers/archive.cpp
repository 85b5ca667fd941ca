#include "headers/archive.hpp"

#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "core/messages.hpp"
#include "core/qx.hpp"
#include "headers/binary_sample.hpp"
#include "headers/extract_command.hpp"
#include "headers/filter.hpp"
#include "headers/member_choice.hpp"
#include "headers/member_list.hpp"
#include "headers/program_output.hpp"
#include "headers/read_bytes.hpp"
#include "headers/sample.hpp"
#include "text/sjis.hpp"

namespace qx {
namespace {

// The name a member gets when its own name is already taken in the temporary directory.
constexpr const char* kTakenNameExt = ".000";

std::size_t read_at(dos::Dos& dos, int handle, std::uint64_t offset,
                    std::span<unsigned char> bytes) {
  std::uint32_t position = 0;
  if (offset > 0xFFFFFFFFu || dos.seek(handle, static_cast<std::int64_t>(offset),
                                       dos::SeekOrigin::start, position) != dos::kOk) {
    return 0;
  }
  return read_up_to(dos, handle, bytes.data(), bytes.size());
}

std::optional<MemberList> read_archive(Qx& qx, const std::string& path) {
  int handle = -1;
  if (qx.dos.open(path.c_str(), dos::ShareMode::compatible, handle) != dos::kOk) {
    return std::nullopt;
  }
  auto read = [&qx, handle](std::uint64_t offset, std::span<unsigned char> bytes) {
    return read_at(qx.dos, handle, offset, bytes);
  };
  MemberList list = read_member_list(read, qx.dos.process().converter());
  (void)qx.dos.close(handle);  // read only: a failed close loses nothing
  return list;
}

bool exists(dos::Dos& dos, const std::string& path) {
  std::uint8_t attr = 0;
  return dos.get_attributes(path.c_str(), attr) == dos::kOk;
}

// The exit code of the extraction program (qxlha) for a member it cut at the file size limit.
constexpr std::uint16_t kMemberCutCode = 3;

// `cut`: the program wrote the member's first bytes, as many as a header reads, and said so.
enum class Extraction { unpacked, cut, failed, stopped };

// Starts the extraction program on qx's own screen. A key that arrives while it runs ends it:
// the key is answered at once, and the archive is tried again later. No file it writes may hold
// more than the bytes a header reads, so that no archive can fill the disk.
Extraction run_extractor(Qx& qx, const std::string& archive_path, const std::string& tmp_dir,
                         const std::string& file_name) {
  std::string_view command(qx.extract_command, strnlen(qx.extract_command, kExtractCommand));
  auto words = extract_command_words(command, archive_path, tmp_dir, file_name);
  if (!words) return Extraction::failed;
  std::string output;
  std::span<const std::string> args(words->begin() + 1, words->end());
  dos::ProgramResult result =
      qx.dos.process().run_captured((*words)[0], args, output, [&qx] { return qx.con.key_waiting(); },
                          kSampleBytes);
  if (result.stopped) return Extraction::stopped;
  show_program_output(qx.con, output);
  if (result.error != dos::kOk) return Extraction::failed;
  if (result.return_code == 0) return Extraction::unpacked;
  return result.return_code == kMemberCutCode ? Extraction::cut : Extraction::failed;
}

// Deletes the copy the program made, also when it came out read-only.
void remove_unpacked(dos::Dos& dos, const std::string& path) {
  if (dos.remove_file(path.c_str()) != dos::kAccessDenied) return;
  // A copy that stays is shown again by the next archive of its name: clear the attribute.
  if (dos.set_attributes(path.c_str(), 0) == dos::kOk) (void)dos.remove_file(path.c_str());
}

// Reads the unpacked member into the sample and deletes the copy the program made. When the
// member's name was taken before, the program left it under the ".000" name, or overwrote the
// file that was there, which then stays.
bool read_unpacked_member(Qx& qx, const std::string& tmp_dir, const Member& member,
                          bool name_was_taken, Sample& sample) {
  const std::string path = tmp_dir + member_file_name(member);
  if (name_was_taken) {
    const std::string numbered = tmp_dir + member.base + kTakenNameExt;
    if (read_sample(qx.dos, numbered.c_str(), sample) == dos::kOk) {
      remove_unpacked(qx.dos, numbered);
      return true;
    }
    if (read_sample(qx.dos, path.c_str(), sample) == dos::kOk) return true;
  } else if (read_sample(qx.dos, path.c_str(), sample) == dos::kOk) {
    remove_unpacked(qx.dos, path);
    return true;
  }
  qx.con.print_formatted(msg::kFmtOpenError, path.c_str());
  return false;
}

// What the program may have made in the temporary directory: the member under its name, or
// under the ".000" name when its name was taken; a file that was there before stays.
struct Made {
  std::string named;
  std::string numbered;
  bool named_before = false;
  bool numbered_before = false;
  const std::string& path() const { return named_before ? numbered : named; }
  bool could_make() const { return !named_before || !numbered_before; }
};

// Removes what the program made, also when it came out read-only.
void remove_made(dos::Dos& dos, const Made& made) {
  if (made.could_make()) remove_unpacked(dos, made.path());
}

void store_member_list(const MemberList& list, HeaderText& target) {
  std::string_view names = list.names();
  store_header(target, names.substr(0, sjis::cut_length(names, kHeaderLimit)));
}

}  // namespace

bool extract_archive_header(Qx& qx, const FileEntry& entry, const std::string& path,
                            HeaderText& target) {
  std::optional<MemberList> list = read_archive(qx, path);
  if (!list) qx.con.print_formatted(msg::kFmtOpenError, path.c_str());
  if (!list || list->count == 0) {
    store_header(target, msg::kHeaderError);
    return true;
  }
  store_member_list(*list, target);
  const int chosen = choose_member(*list, entry.name);
  if (chosen < 0) return true;  // no member can be unpacked: the member list stays
  const Member& member = list->members[static_cast<std::size_t>(chosen)];
  const std::string tmp_dir(qx.tmp_dir, strnlen(qx.tmp_dir, sizeof qx.tmp_dir));
  Made made{tmp_dir + member_file_name(member), tmp_dir + member.base + kTakenNameExt};
  made.named_before = exists(qx.dos, made.named);
  made.numbered_before = exists(qx.dos, made.numbered);
  const bool name_was_taken = made.named_before;
  Extraction extraction = run_extractor(qx, path, tmp_dir, member_file_name(member));
  // What a program ended before it could clean up left: its temporary files go.
  (void)qx.dos.process().remove_leftovers(tmp_dir.c_str());  // a file that stays is removed at start-up
  if (extraction == Extraction::cut) {
    extraction = made.could_make() && exists(qx.dos, made.path()) ? Extraction::unpacked
                                                                  : Extraction::failed;
  }
  switch (extraction) {
    case Extraction::stopped:
      // A copy it may have finished is removed as after a read.
      remove_made(qx.dos, made);
      return false;
    case Extraction::failed:
      remove_made(qx.dos, made);  // a member it wrote before it failed
      qx.title_status_stale = true;  // the program wrote into the message area
      return true;
    case Extraction::cut:
    case Extraction::unpacked:
      break;
  }
  Sample sample;
  if (!read_unpacked_member(qx, tmp_dir, member, name_was_taken, sample)) {
    store_header(target, msg::kHeaderError);
    return true;
  }
  convert_sample_text(qx.dos.process().converter(), qx.encodings, sample);
  if (is_binary_sample(sample)) return true;  // bytes that are no text: the member list stays
  HeaderBuffer header;
  filter_text(sample, header);
  store_header(target, header.text());
  return true;
}

}  // namespace qx
