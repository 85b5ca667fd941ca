/*
 * Turns DOS path text into a drive, a rooted flag and components, and writes components back as
 * text. parse_dos_path only splits; "." and ".." stay in the parts until absolute_parts applies
 * them to a current directory. The resolve functions do that first and then measure the rewritten
 * text against the path limits, while split_file_path and split_search take off the last component
 * without a current directory.
 */
#include "dos/dos_path.hpp"

#include "dos/dos_name.hpp"
#include "text/sjis.hpp"

namespace qx::dos {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool parse_dos_path(std::string_view path, DosPath& out) {
  out = DosPath{};
  if (path.size() >= 2 && path[1] == ':') {
    char letter = path[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return false;
    out.drive = letter - 'A';
    path.remove_prefix(2);
  }
  // A drive alone, such as "A:", is a valid path with no parts; text that was empty from the start
  // still has drive -1 and fails.
  if (path.empty()) return out.drive >= 0;
  out.rooted = is_separator(path[0]);
  std::string part;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // Both bytes are copied together, so a trail byte never reaches the separator test. A lead
    // byte that ends the text has no partner and is kept as an ordinary byte.
    if (sjis::is_lead_byte(path[i]) && i + 1 < path.size()) {
      part.append(path.substr(i, 2));
      ++i;
    } else if (is_separator(path[i])) {
      if (!part.empty()) out.parts.push_back(std::move(part));
      // The move leaves the string's content unspecified, so it is emptied before the next
      // component.
      part.clear();
    } else {
      part.push_back(path[i]);
    }
  }
  if (!part.empty()) out.parts.push_back(std::move(part));
  return true;
}

bool absolute_parts(const DosPath& path, const std::vector<std::string>& cwd,
                    std::vector<std::string>& out) {
  // With cwd {DOC, OLD}, "..\new" gives {DOC, NEW}, while "\new" gives {NEW}.
  out = path.rooted ? std::vector<std::string>() : cwd;
  for (const std::string& part : path.parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (out.empty()) return false;
      out.pop_back();
      continue;
    }
    out.push_back(upper_dos(part));
  }
  return true;
}

std::string dos_path_text(int drive, const std::vector<std::string>& parts) {
  std::string out;
  out.push_back(static_cast<char>('A' + drive));
  out += ":\\";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out.push_back('\\');
    out += parts[i];
  }
  return out;
}

std::string upper_dos(std::string_view text) {
  std::string out(text);
  sjis::upper_case_ascii(out.data(), out.size());
  return out;
}

bool has_backslash(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (sjis::is_lead_byte(text[i])) {
      ++i;
    } else if (text[i] == '\\') {
      return true;
    }
  }
  return false;
}

bool ends_in_backslash(std::string_view text) {
  bool last = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (sjis::is_lead_byte(text[i])) {
      last = false;
      ++i;
    } else {
      last = text[i] == '\\';
    }
  }
  return last;
}

bool split_file_path(std::string_view path, std::string& dir, std::string& name) {
  DosPath parsed;
  if (!parse_dos_path(path, parsed) || parsed.parts.empty()) return false;
  name = upper_dos(cut_to_83(parsed.parts.back()));
  if (name.empty() || name == "." || name == "..") return false;
  dir.clear();
  if (parsed.drive >= 0) {
    dir.push_back(static_cast<char>('A' + parsed.drive));
    dir.push_back(':');
  }
  if (parsed.rooted) dir.push_back('\\');
  for (std::size_t i = 0; i + 1 < parsed.parts.size(); ++i) dir += parsed.parts[i] + "\\";
  return true;
}

Status resolve_dos_path(const DosPath& path, int drive, const std::vector<std::string>& cwd,
                        LastName last, ResolvedPath& out) {
  if (!absolute_parts(path, cwd, out.parts)) return kPathNotFound;
  out.given = path.parts.empty() ? std::string() : path.parts.back();
  if (dos_path_text(drive, out.parts).size() > kMaxFilePath) return kPathNotFound;
  // absolute_parts has consumed "." and "..", so the last of out.parts would be some other
  // directory and must not be overwritten. For other names it is out.given upper-cased, and both
  // are cut together.
  if (last == LastName::to_make && out.given != "." && out.given != "..") {
    std::string cut = cut_to_83(out.given);
    if (!cut.empty() && cut != out.given) {
      out.given = cut;
      out.parts.back() = upper_dos(cut);
    }
  }
  return kOk;
}

Status split_search(const char* pattern, DosPath& dir, std::string& name) {
  if (pattern == nullptr || !parse_dos_path(pattern, dir)) return kPathNotFound;
  if (dir.parts.empty()) return kNoMoreFiles;
  name = upper_dos(dir.parts.back());
  // The drive and the rooted flag stay in dir, ready for resolve_search_dir.
  dir.parts.pop_back();
  return kOk;
}

Status resolve_search_dir(const DosPath& dir, int drive, const std::vector<std::string>& cwd,
                          std::vector<std::string>& parts) {
  if (!absolute_parts(dir, cwd, parts)) return kPathNotFound;
  // The root's text already ends in a backslash; other directories need one more counted, so
  // "A:\DOC" measures 7.
  if (dos_path_text(drive, parts).size() + (parts.empty() ? 0 : 1) > kMaxDirPath) {
    return kPathNotFound;
  }
  return kOk;
}

}  // namespace qx::dos
