// The items of a list or combo box: a sequence kept in blocks, so that
// putting an item anywhere moves at most a block's worth of items (never the
// whole list) and reaching item i is a binary search over the blocks. Each
// row's text is one allocation of its own, so a row costs its bytes and a
// small fixed amount beside them.
#pragma once

#include <platform/windef.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace ctl {

// Comparisons made by BlockList::SortedPlace so far (the test seam reads them).
inline long long g_sortComparisons = 0;

// One row's bytes, any bytes, in a single allocation: their length, then
// the bytes (an empty row allocates nothing). Beside the text a row keeps
// one mark (a list box's selection) in the pointer's lowest bit, which an
// allocation's alignment leaves free.
class RowText {
 public:
  RowText() noexcept = default;
  // Throws std::bad_alloc when the bytes cannot be had.
  explicit RowText(std::string_view bytes) {
    if (bytes.empty()) return;
    void* block = ::operator new(sizeof(std::size_t) + bytes.size());
    const std::size_t length = bytes.size();
    std::memcpy(block, &length, sizeof length);
    std::memcpy(static_cast<char*>(block) + sizeof length, bytes.data(), length);
    m_bits = reinterpret_cast<std::uintptr_t>(block);
  }
  RowText(RowText&& other) noexcept : m_bits(std::exchange(other.m_bits, 0)) {}
  RowText& operator=(RowText&& other) noexcept {
    std::swap(m_bits, other.m_bits);
    return *this;
  }
  RowText(const RowText&) = delete;
  RowText& operator=(const RowText&) = delete;
  ~RowText() { ::operator delete(Block()); }

  std::string_view View() const noexcept {
    const char* block = static_cast<const char*>(Block());
    if (block == nullptr) return {};
    std::size_t length = 0;
    std::memcpy(&length, block, sizeof length);
    return {block + sizeof length, length};
  }
  bool Marked() const noexcept { return (m_bits & kMark) != 0; }
  void SetMarked(bool on) noexcept { m_bits = on ? (m_bits | kMark) : (m_bits & ~kMark); }

 private:
  static constexpr std::uintptr_t kMark = 1;
  static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ > kMark, "the mark needs a free low bit");

  void* Block() const noexcept { return reinterpret_cast<void*>(m_bits & ~kMark); }

  std::uintptr_t m_bits = 0;
};

template <class T>
class BlockList {
 public:
  std::size_t size() const { return m_size; }

  const T& operator[](std::size_t index) const {
    const std::size_t block = BlockOf(index);
    return m_blocks[block][index - m_starts[block]];
  }
  T& operator[](std::size_t index) {
    const std::size_t block = BlockOf(index);
    return m_blocks[block][index - m_starts[block]];
  }

  // Allocates what putting one item before `index` (at most size()) needs;
  // throws std::bad_alloc, with the sequence unchanged, when it cannot be
  // had. The sequence stays the same; Insert then allocates nothing.
  void Prepare(std::size_t index) {
    if (m_blocks.empty()) {
      std::vector<T> first;
      first.reserve(kSpareStep);
      m_starts.reserve(1);
      m_blocks.push_back(std::move(first));
      m_starts.push_back(0);
    }
    std::size_t block = PlaceOf(index);
    if (m_blocks[block].size() >= kLargestBlock) {
      Split(block);
      block = PlaceOf(index);
    }
    std::vector<T>& items = m_blocks[block];
    if (items.size() == items.capacity())
      items.reserve(std::clamp(2 * items.size(), kSpareStep, kLargestBlock));
  }

  // The place of `item` in a sorted sequence: after every item that
  // `compare(other)` (< 0, 0 or > 0, as `other` stands to `item`) does not
  // find greater, so equal items keep the order they came in. Binary search
  // over the blocks' first items, then within one block.
  template <class Compare>
  std::size_t SortedPlace(Compare&& compare) const {
    const auto notGreater = [&compare](const T& other) {
      ++g_sortComparisons;
      return compare(other) <= 0;
    };
    std::size_t low = 0;
    std::size_t high = m_blocks.size();
    while (low < high) {  // the first block whose first item is greater
      const std::size_t middle = low + (high - low) / 2;
      if (!m_blocks[middle].empty() && notGreater(m_blocks[middle].front()))
        low = middle + 1;
      else
        high = middle;
    }
    if (low == 0) return 0;
    const std::vector<T>& items = m_blocks[low - 1];
    std::size_t first = 1;
    std::size_t last = items.size();
    while (first < last) {
      const std::size_t middle = first + (last - first) / 2;
      if (notGreater(items[middle]))
        first = middle + 1;
      else
        last = middle;
    }
    return m_starts[low - 1] + first;
  }

  // Puts `value` before item `index`, after Prepare(index).
  void Insert(std::size_t index, T value) noexcept {
    const std::size_t block = PlaceOf(index);
    std::vector<T>& items = m_blocks[block];
    items.insert(items.begin() + Offset(index - m_starts[block]), std::move(value));
    for (std::size_t b = block + 1; b < m_starts.size(); ++b) ++m_starts[b];
    ++m_size;
  }

  void Erase(std::size_t index) noexcept {
    const std::size_t block = BlockOf(index);
    std::vector<T>& items = m_blocks[block];
    items.erase(items.begin() + Offset(index - m_starts[block]));
    for (std::size_t b = block + 1; b < m_starts.size(); ++b) --m_starts[b];
    --m_size;
    if (items.empty() && m_blocks.size() > 1) {
      RemoveBlock(block);
      return;
    }
    // Blocks thinned out by removals join up, so the blocks' own cost stays
    // small beside their items.
    if (block + 1 < m_blocks.size() && Fits(block, block + 1))
      Join(block);
    else if (block > 0 && Fits(block - 1, block))
      Join(block - 1);
    else
      Trim(block);
  }

  void Clear() noexcept {
    m_blocks.clear();
    m_starts.clear();
    m_size = 0;
  }

 private:
  static constexpr std::size_t kLargestBlock = 1024;
  static constexpr std::size_t kSpareStep = 16;

  static std::ptrdiff_t Offset(std::size_t i) { return static_cast<std::ptrdiff_t>(i); }

  // The block that holds item `index`.
  std::size_t BlockOf(std::size_t index) const {
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), index);
    return static_cast<std::size_t>(after - m_starts.begin()) - 1;
  }
  // The block an item put before `index` goes to: the one holding that
  // item, or the last block for an item put at the end.
  std::size_t PlaceOf(std::size_t index) const {
    return index >= m_size ? m_blocks.size() - 1 : BlockOf(index);
  }
  // Halves a full block. Each half is as large as its items, so a list
  // filled from one end keeps no room it will not use; a half that grows
  // again gets room as any block does.
  void Split(std::size_t block) {
    if (m_blocks.size() == m_blocks.capacity()) m_blocks.reserve(2 * m_blocks.size());
    if (m_starts.size() == m_starts.capacity()) m_starts.reserve(2 * m_starts.size());
    std::vector<T>& whole = m_blocks[block];
    const std::size_t half = whole.size() / 2;
    std::vector<T> lower;
    std::vector<T> upper;
    lower.reserve(half);
    upper.reserve(whole.size() - half);
    // Nothing below allocates.
    for (std::size_t i = 0; i < half; ++i) lower.push_back(std::move(whole[i]));
    for (std::size_t i = half; i < whole.size(); ++i) upper.push_back(std::move(whole[i]));
    whole = std::move(lower);
    const std::size_t upperStart = m_starts[block] + half;
    m_blocks.insert(m_blocks.begin() + Offset(block) + 1, std::move(upper));
    m_starts.insert(m_starts.begin() + Offset(block) + 1, upperStart);
  }
  void RemoveBlock(std::size_t block) noexcept {
    m_blocks.erase(m_blocks.begin() + Offset(block));
    m_starts.erase(m_starts.begin() + Offset(block));
  }
  // Whether two neighbouring blocks fit in half a block together.
  bool Fits(std::size_t lower, std::size_t upper) const noexcept {
    return m_blocks[lower].size() + m_blocks[upper].size() <= kLargestBlock / 2;
  }
  // Moves the items of the block after `lower` into it; without memory for
  // that the two stay apart.
  void Join(std::size_t lower) noexcept {
    std::vector<T>& into = m_blocks[lower];
    std::vector<T>& from = m_blocks[lower + 1];
    try {
      into.reserve(into.size() + from.size());
    } catch (const std::bad_alloc&) {
      return;
    }
    for (T& item : from) into.push_back(std::move(item));
    RemoveBlock(lower + 1);
  }
  // Gives back most of the room of a block that holds a quarter of it or less.
  void Trim(std::size_t block) noexcept {
    std::vector<T>& items = m_blocks[block];
    if (items.capacity() <= kSpareStep || 4 * items.size() > items.capacity()) return;
    try {
      std::vector<T> smaller;
      smaller.reserve(std::max(2 * items.size(), kSpareStep));
      for (T& item : items) smaller.push_back(std::move(item));
      items = std::move(smaller);
    } catch (const std::bad_alloc&) {
      // It keeps its room.
    }
  }

  std::vector<std::vector<T>> m_blocks;
  std::vector<std::size_t> m_starts;  // the index of each block's first item
  std::size_t m_size = 0;
};

}  // namespace ctl
