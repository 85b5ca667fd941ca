/*
 * Picks out of an old description file the lines whose entries are in the directory but not in the
 * current pane's list. read first has find_unlisted search the directory for the keys of such
 * entries, then goes through the file and stores a line beside each key it matches. lines then
 * hands out what was stored, so it has nothing to give before read.
 */
#include "panes/kept_descriptions.hpp"

#include <algorithm>
#include <cstring>

#include "core/qx.hpp"
#include "dos/text_file.hpp"
#include "panes/entry.hpp"

namespace qx {
namespace {

constexpr std::uint8_t kSearchAll = dos::kHidden | dos::kSystem | dos::kDirectory;
constexpr std::size_t kMaxLine = 1023;  // as the lines are read

std::array<char, kLineKeyBytes> key_of(const char* display_name) {
  std::array<char, kLineKeyBytes> key;
  std::memcpy(key.data(), display_name, kLineKeyBytes);
  return key;
}

}  // namespace

// The directory is searched as the pane holds it: its entries now, whatever the pane listed.
bool KeptDescriptions::find_unlisted(Qx& qx) {
  const PaneState& pane = qx.pane[qx.current_pane];
  std::vector<Key> listed;
  for (int j = 0; j < pane.entry_count; ++j) {
    listed.push_back(key_of(qx.file_table[qx.current_pane][j].display_name));
  }
  // binary_search below needs this order.
  std::sort(listed.begin(), listed.end());
  const std::string pattern = std::string(pane.path) + "*.*";
  dos::FindRecord found;
  found.in = pane.held;
  dos::Status rc = qx.dos.find_first(pattern.c_str(), kSearchAll, found);
  for (; rc == dos::kOk; rc = qx.dos.find_next(found)) {
    if (is_dot_entry(found)) continue;
    const FileEntry entry = make_entry(found);
    const Key key = key_of(entry.display_name);
    if (takes_description(entry) && !std::binary_search(listed.begin(), listed.end(), key)) {
      keys_.push_back(key);
    }
  }
  // Sorted for lower_bound in read, and without duplicates so that each key has one slot. kept_ is
  // sized only afterwards, because a key and its line share an index.
  std::sort(keys_.begin(), keys_.end());
  keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
  kept_.resize(keys_.size());
  // Any other status means the search broke off, and the keys may be incomplete.
  return rc == dos::kNoMoreFiles || rc == dos::kFileNotFound;
}

bool KeptDescriptions::read(Qx& qx, const std::string& file) {
  if (!find_unlisted(qx)) return false;
  if (keys_.empty()) return true;  // nothing to keep: the old file need not be read
  dos::TextReader reader(qx.dos);
  if (reader.open(file.c_str()) != dos::kOk) return false;
  char line[kMaxLine + 1];
  std::size_t number = 0;
  while (reader.read_line(line, sizeof line)) {
    ++number;
    std::string_view text(line, std::strlen(line));
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    // A line that gives no description (blank first, or no text) is read past, as when the
    // file is loaded.
    if (text.size() <= kLineKeyBytes || static_cast<unsigned char>(text[0]) <= 0x20) continue;
    // The size check above guarantees the bytes that key_of copies.
    const Key key = key_of(text.data());
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key);
    if (at == keys_.end() || *at != key) continue;
    Kept& kept = kept_[static_cast<std::size_t>(at - keys_.begin())];
    kept.number = number;
    kept.text.assign(text);
  }
  const bool whole = !reader.failed();
  reader.close();
  return whole;
}

// The views point into kept_, so they last only as long as this object and its texts stay
// unchanged.
std::vector<std::string_view> KeptDescriptions::lines() const {
  std::vector<const Kept*> order;
  for (const Kept& kept : kept_) {
    if (kept.number != 0) order.push_back(&kept);
  }
  // Pointers are sorted, not kept_ itself, which must stay in step with keys_.
  std::sort(order.begin(), order.end(),
            [](const Kept* a, const Kept* b) { return a->number < b->number; });
  std::vector<std::string_view> out;
  for (const Kept* kept : order) out.push_back(kept->text);
  return out;
}

}  // namespace qx
