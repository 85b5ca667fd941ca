#include "huffman.hpp"

#include <algorithm>
#include <array>
#include <queue>
#include <vector>

namespace qxlha {
namespace {

struct Node {
  std::uint64_t weight;
  int left = -1;  // children; -1 for a leaf
  int right = -1;
};

// The depth of every leaf of the Huffman tree (leaves are the symbols in `order`).
std::vector<unsigned> leaf_depths(std::span<const std::uint32_t> freq,
                                  const std::vector<int>& order) {
  std::vector<Node> nodes;
  using Entry = std::pair<std::uint64_t, int>;  // weight, node; ties by node index
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> heap;
  for (int symbol : order) {
    heap.emplace(freq[static_cast<std::size_t>(symbol)], static_cast<int>(nodes.size()));
    nodes.push_back({freq[static_cast<std::size_t>(symbol)]});
  }
  while (heap.size() > 1) {
    auto [wa, a] = heap.top();
    heap.pop();
    auto [wb, b] = heap.top();
    heap.pop();
    heap.emplace(wa + wb, static_cast<int>(nodes.size()));
    nodes.push_back({wa + wb, a, b});
  }
  std::vector<unsigned> depth(nodes.size(), 0);
  for (int n = static_cast<int>(nodes.size()) - 1; n >= 0; --n) {
    const Node& node = nodes[static_cast<std::size_t>(n)];
    if (node.left < 0) continue;
    depth[static_cast<std::size_t>(node.left)] = depth[static_cast<std::size_t>(n)] + 1;
    depth[static_cast<std::size_t>(node.right)] = depth[static_cast<std::size_t>(n)] + 1;
  }
  depth.resize(order.size());
  return depth;
}

}  // namespace

int make_lengths(std::span<const std::uint32_t> freq, std::span<std::uint8_t> lengths) {
  std::fill(lengths.begin(), lengths.end(), 0);
  std::vector<int> used;
  for (std::size_t i = 0; i < freq.size(); ++i) {
    if (freq[i] != 0) used.push_back(static_cast<int>(i));
  }
  if (used.size() < 2) return used.empty() ? 0 : used[0];

  // How many codes of each length the tree gives, the deep ones folded into 16 bits.
  std::array<unsigned, kMaxCodeLength + 1> count{};
  for (unsigned d : leaf_depths(freq, used)) ++count[std::min(d, kMaxCodeLength)];
  // Folding made the code lengths oversubscribed: lengthen codes until the Kraft sum is one.
  std::uint64_t kraft = 0;
  for (unsigned len = 1; len <= kMaxCodeLength; ++len) {
    kraft += static_cast<std::uint64_t>(count[len]) << (kMaxCodeLength - len);
  }
  while (kraft > (1u << kMaxCodeLength)) {
    --count[kMaxCodeLength];
    for (unsigned len = kMaxCodeLength - 1; len > 0; --len) {
      if (count[len] != 0) {
        --count[len];
        count[len + 1] += 2;
        break;
      }
    }
    --kraft;
  }
  // The longest codes go to the rarest symbols.
  std::stable_sort(used.begin(), used.end(), [&freq](int a, int b) {
    return freq[static_cast<std::size_t>(a)] < freq[static_cast<std::size_t>(b)];
  });
  std::size_t next = 0;
  for (unsigned len = kMaxCodeLength; len > 0; --len) {
    for (unsigned k = 0; k < count[len]; ++k) {
      lengths[static_cast<std::size_t>(used[next++])] = static_cast<std::uint8_t>(len);
    }
  }
  return -1;
}

void make_codes(std::span<const std::uint8_t> lengths, std::span<std::uint16_t> codes) {
  std::array<unsigned, kMaxCodeLength + 2> count{};
  for (std::uint8_t len : lengths) ++count[len];
  count[0] = 0;
  std::array<unsigned, kMaxCodeLength + 2> next{};
  unsigned code = 0;
  for (unsigned len = 1; len <= kMaxCodeLength; ++len) {
    code = (code + count[len - 1]) << 1;
    next[len] = code;
  }
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    codes[i] = lengths[i] == 0 ? 0 : static_cast<std::uint16_t>(next[lengths[i]]++);
  }
}

}  // namespace qxlha
