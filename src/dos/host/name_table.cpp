/*
 * Gives host names unique DOS names in three passes: the earlier assignment, then the name itself
 * upper-cased if legal, then a generated alias. One Assigner holds the names taken across the
 * passes, so an earlier pass wins a clash. Both input lists must be sorted by host bytes; the
 * result keeps that order and can serve as the next previous list.
 */
#include "dos/host/name_table.hpp"

#include <algorithm>
#include <unordered_set>

#include "dos/host/dos_name.hpp"
#include "text/sjis.hpp"

namespace qx::dos::host {
namespace {

bool is_ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The host name's own DOS name, when it has one.
bool natural_name(std::string_view host, cp932::Converter& conv, std::string& out) {
  if (is_ascii(host)) {
    out.assign(host);
  } else if (!conv.from_utf8(host, out, "_")) {
    return false;
  }
  // Upper-casing makes a.txt and A.TXT both want A.TXT; with no earlier assignment, A.TXT sorts
  // first and gets it, and a.txt falls to an alias.
  sjis::upper_case_ascii(out.data(), out.size());
  return is_legal_83(out);
}

class Assigner {
 public:
  explicit Assigner(std::size_t n) { taken_.reserve(n * 2); }
  bool take(const std::string& name) { return taken_.insert(name).second; }

  std::string alias(std::string_view host, cp932::Converter& conv) {
    AliasParts parts = alias_parts(host_name_to_sjis(host, conv));
    for (int n = 1; n <= 4; ++n) {
      std::string name = numbered_alias(parts, n);
      if (take(name)) return name;
    }
    std::uint16_t hash = name_hash(host);
    for (unsigned probe = 0; probe < 0x10000; ++probe) {
      for (int n = 1; n <= 9; ++n) {
        // The sum wraps at 16 bits: from hash 0xFFFF, probe 1 tries 0x0000.
        std::string name = hashed_alias(parts, static_cast<std::uint16_t>(hash + probe), n);
        if (take(name)) return name;
      }
    }
    return {};
  }

 private:
  std::unordered_set<std::string> taken_;
};

}  // namespace

std::string host_name_to_sjis(std::string_view host, cp932::Converter& conv) {
  if (is_ascii(host)) return std::string(host);
  std::string out;
  conv.from_utf8(host, out, "_");
  return out;
}

std::vector<NamedEntry> assign_dos_names(std::vector<std::string> hosts,
                                         const std::vector<NamedEntry>& previous,
                                         cp932::Converter& conv) {
  std::vector<NamedEntry> entries(hosts.size());
  Assigner assigner(hosts.size());
  // Earlier assignments first (both lists are in host byte order).
  auto old = previous.begin();
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    while (old != previous.end() && old->host < hosts[i]) ++old;
    // take() comes last, so a name is reserved only for a host still present; a vanished host's
    // name is free again.
    if (old != previous.end() && old->host == hosts[i] && assigner.take(old->dos)) {
      entries[i].dos = old->dos;
    }
  }
  std::string name;
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    if (entries[i].dos.empty() && natural_name(hosts[i], conv, name) && assigner.take(name)) {
      entries[i].dos = name;
    }
  }
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    if (entries[i].dos.empty()) entries[i].dos = assigner.alias(hosts[i], conv);
    entries[i].host = std::move(hosts[i]);
  }
  // alias() returns empty when every candidate is taken; such a host is dropped from the result.
  std::erase_if(entries, [](const NamedEntry& e) { return e.dos.empty(); });
  return entries;
}

}  // namespace qx::dos::host
