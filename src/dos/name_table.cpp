#include "dos/name_table.hpp"

#include <algorithm>

#include "dos/dos_name.hpp"
#include "text/host_names.hpp"
#include "text/sjis.hpp"

namespace qx::dos::host {
namespace {

// The host name's own DOS name, when it has one.
bool natural_name(std::string_view host, cp932::Converter& conv, std::string& out) {
  if (!host_names::to_sjis(host, conv, out, "_")) return false;
  sjis::upper_case_ascii(out.data(), out.size());
  return is_legal_83(out);
}

std::uint32_t hash_name(std::string_view name) {
  std::uint32_t h = 2166136261u;  // FNV-1a, then the final mix of MurmurHash3
  for (char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  return h ^ (h >> 16);
}

// Gives entry `i` its alias: the first of the host name's own aliases (name_hash with probe
// 0, 1, ...) that no entry holds yet.
bool give_alias(std::uint32_t i, cp932::Converter& conv, DosNameIndex& index,
                std::vector<NamedEntry>& entries) {
  const std::string& host = entries[i].host;
  const AliasParts parts = alias_parts(host_name_to_sjis(host, conv));
  constexpr std::uint32_t kProbes = 1u << 20;  // far more than a directory holds names
  for (std::uint32_t probe = 0; probe < kProbes; ++probe) {
    if (index.take(hashed_alias(parts, name_hash(host, probe)), i, entries)) return true;
  }
  return false;
}

}  // namespace

std::string host_name_to_sjis(std::string_view host, cp932::Converter& conv) {
  std::string out;
  (void)host_names::to_sjis(host, conv, out, "_");  // "_" where a character has no form
  return out;
}

void DosNameIndex::reset(std::size_t entries) {
  std::size_t size = 16;
  while (size < entries + entries / 3) size *= 2;  // at most three quarters full
  slots_.assign(size, 0);
  mask_ = size - 1;
}

long DosNameIndex::find(std::string_view name, const std::vector<NamedEntry>& entries) const {
  if (slots_.empty()) return -1;
  std::uint32_t h = hash_name(name);
  for (std::size_t at = h & mask_;; at = (at + 1) & mask_) {
    std::uint64_t slot = slots_[at];
    if (slot == 0) return -1;
    std::size_t i = static_cast<std::uint32_t>(slot) - 1;
    if ((slot >> 32) == h && entries[i].dos == name) return static_cast<long>(i);
  }
}

bool DosNameIndex::take(std::string name, std::uint32_t i, std::vector<NamedEntry>& entries) {
  std::uint32_t h = hash_name(name);
  std::size_t at = h & mask_;
  for (; slots_[at] != 0; at = (at + 1) & mask_) {
    std::uint64_t slot = slots_[at];
    if ((slot >> 32) == h && entries[static_cast<std::uint32_t>(slot) - 1].dos == name)
      return false;
  }
  slots_[at] = std::uint64_t{h} << 32 | (i + 1);
  entries[i].dos = std::move(name);
  return true;
}

NameAssignment assign_dos_names(std::vector<std::string> hosts,
                                const std::vector<NamedEntry>& previous, cp932::Converter& conv) {
  NameAssignment out;
  std::vector<NamedEntry>& entries = out.entries;
  entries.resize(hosts.size());
  for (std::size_t i = 0; i < hosts.size(); ++i) entries[i].host = std::move(hosts[i]);
  out.index.reset(entries.size());
  // Earlier assignments first (both lists are in host byte order).
  auto old = previous.begin();
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    while (old != previous.end() && old->host < entries[i].host) ++old;
    if (old != previous.end() && old->host == entries[i].host && !old->dos.empty()) {
      out.index.take(old->dos, i, entries);
    }
  }
  std::string name;
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    if (entries[i].dos.empty() && natural_name(entries[i].host, conv, name)) {
      out.index.take(name, i, entries);
    }
  }
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    if (entries[i].dos.empty()) (void)give_alias(i, conv, out.index, entries);  // empty: none left
  }
  return out;
}

}  // namespace qx::dos::host
