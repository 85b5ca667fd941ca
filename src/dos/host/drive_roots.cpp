/*
 * Turns a drive list into letters and host paths, and maps a host path back to the drive whose
 * root contains it. The mapping and the normalizing work on text alone, while canonical_host and
 * host_entry ask the file system. Because roots are matched as text, a path reached through a link
 * is found only once it has the same resolved form as the root.
 */
#include "dos/host/drive_roots.hpp"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "dos/host/split_list.hpp"

namespace qx::dos::host {
namespace {

std::vector<std::string> split_host(std::string_view path) { return split_list(path, '/'); }

std::string real_path(const std::string& path) {
  char buffer[PATH_MAX];
  // realpath needs the whole path to exist; any failure gives an empty string.
  return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

}  // namespace

std::vector<std::pair<int, std::string>> parse_drive_list(
    std::string_view text, std::vector<DriveTableProblem>* skipped) {
  std::vector<std::pair<int, std::string>> out;
  std::array<bool, 26> seen{};
  const auto skip = [&](const std::string& item, DriveTableProblem::Kind kind) {
    if (skipped != nullptr) skipped->push_back({item, kind});
  };
  for (const std::string& item : split_list(text, ';')) {
    std::string_view entry = item;
    // An item shorter than two characters, or without "=" in second place, gets NUL here and fails
    // the letter test below.
    char letter = entry.size() >= 2 && entry[1] == '=' ? entry[0] : '\0';
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') {
      skip(item, DriveTableProblem::Kind::not_an_entry);
      continue;
    }
    if (seen[letter - 'A']) {
      skip(item, DriveTableProblem::Kind::letter_twice);
      continue;
    }
    // The first entry for a letter wins: "C=/a;d=/b;C=/c" gives 2 with /a and 3 with /b, and the
    // second C is reported as skipped. The path is not checked here.
    seen[letter - 'A'] = true;
    out.emplace_back(letter - 'A', std::string(entry.substr(2)));
  }
  return out;
}

bool locate_host_path(const Drives& drives, std::string_view host, int& drive,
                      std::vector<std::string>& rest) {
  std::size_t best = 0;
  drive = -1;
  for (int d = 0; d < 26; ++d) {
    if (!drives[d]) continue;
    const std::string& root = drives[d]->root;
    // A root must end at a slash of the path, so /home/al does not contain /home/alan. The root
    // "/" ends in its own slash and needs a separate test, since in /home the character after it
    // is "h".
    bool prefix = root == "/" ? !host.empty() && host[0] == '/'
                              : host.starts_with(root) &&
                                    (host.size() == root.size() || host[root.size()] == '/');
    // The longest root wins, so a drive inside another drive's tree is preferred; of equal roots
    // the lower letter stays.
    if (prefix && (drive < 0 || root.size() > best)) {
      drive = d;
      best = root.size();
    }
  }
  if (drive < 0) return false;
  rest = split_host(host.substr(best));
  return true;
}

std::string join_host(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (out.empty() || out.back() != '/') out.push_back('/');
  out += name;
  return out;
}

std::string normalize_host(std::string_view path) {
  std::vector<std::string> parts;
  for (std::string& part : split_host(path)) {
    if (part == ".") continue;
    if (part == "..") {
      // A ".." at the top is dropped, as the root is its own parent. The parts a, ., b, .., c give
      // /a/c. Links are not followed, so the part before ".." goes whatever it leads to.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

std::string canonical_host(std::string_view path) {
  std::string normal = normalize_host(path);
  std::string tail;
  while (true) {
    // Resolves the longest part that exists and puts the rest back unchanged. If /home/al leads to
    // /data/al and has no "new", /home/al/new/file fails twice, then gives /data/al with the tail
    // new/file. Each round takes one name off, so the loop ends at "/" at the latest.
    std::string real = real_path(normal);
    if (!real.empty()) return tail.empty() ? real : join_host(real, tail);
    if (normal == "/") return normalize_host("/" + tail);
    std::size_t slash = normal.rfind('/');
    std::string last = normal.substr(slash + 1);
    tail = tail.empty() ? last : last + "/" + tail;
    normal = slash == 0 ? "/" : normal.substr(0, slash);
  }
}

HostEntry host_entry(const std::string& path) {
  struct stat st {};
  // stat follows links: a link to a directory counts as a directory, and a dangling one as
  // missing, as does a path that may not be searched.
  if (::stat(path.c_str(), &st) != 0) return HostEntry::missing;
  return S_ISDIR(st.st_mode) ? HostEntry::directory : HostEntry::other;
}

}  // namespace qx::dos::host
