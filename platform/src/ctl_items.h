// The items of a list or combo box: a sequence kept in blocks, so that
// putting an item anywhere moves at most a block's worth of items (never the
// whole list) and reaching item i is a binary search over the blocks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace ctl {

// The most items a list or combo box holds; adding beyond it fails with
// LB_ERRSPACE / CB_ERRSPACE, as adding does when memory runs out.
inline constexpr std::size_t kMaxListItems = 2'000'000;

// Comparisons made by SortedPlaceIn so far (the test seam reads them).
inline long long g_sortComparisons = 0;

// The place of a new item in a sorted list of `count` items: after every
// item that `compare(itemAt(i))` (< 0, 0 or > 0, as the item stands to the
// new one) does not find greater, so equal items keep the order they came
// in. Binary search: at most log2(count) + 1 comparisons.
template <class ItemAt, class Compare>
int SortedPlaceIn(int count, ItemAt&& itemAt, Compare&& compare) {
  int low = 0;
  int high = count;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    ++g_sortComparisons;
    if (compare(itemAt(middle)) <= 0)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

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
    if (items.size() == items.capacity()) items.reserve(std::min(kLargestBlock, 2 * items.size()));
  }

  // Puts `value` before item `index`, after Prepare(index).
  void Insert(std::size_t index, T value) noexcept {
    const std::size_t block = PlaceOf(index);
    std::vector<T>& items = m_blocks[block];
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(index - m_starts[block]), std::move(value));
    for (std::size_t b = block + 1; b < m_starts.size(); ++b) ++m_starts[b];
    ++m_size;
  }

  void Erase(std::size_t index) noexcept {
    const std::size_t block = BlockOf(index);
    std::vector<T>& items = m_blocks[block];
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index - m_starts[block]));
    for (std::size_t b = block + 1; b < m_starts.size(); ++b) --m_starts[b];
    --m_size;
    if (items.empty() && m_blocks.size() > 1) {
      m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(block));
      m_starts.erase(m_starts.begin() + static_cast<std::ptrdiff_t>(block));
    }
  }

  void Clear() noexcept {
    m_blocks.clear();
    m_starts.clear();
    m_size = 0;
  }

 private:
  static constexpr std::size_t kLargestBlock = 2048;
  static constexpr std::size_t kSpareStep = 16;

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
  // Halves a full block; both halves keep room for further items.
  void Split(std::size_t block) {
    m_blocks.reserve(m_blocks.size() + 1);
    m_starts.reserve(m_starts.size() + 1);
    std::vector<T> upper;
    upper.reserve(kLargestBlock);
    std::vector<T>& lower = m_blocks[block];
    const std::size_t half = lower.size() / 2;
    std::move(lower.begin() + static_cast<std::ptrdiff_t>(half), lower.end(), std::back_inserter(upper));
    lower.erase(lower.begin() + static_cast<std::ptrdiff_t>(half), lower.end());
    const std::size_t upperStart = m_starts[block] + half;
    m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(upper));
    m_starts.insert(m_starts.begin() + static_cast<std::ptrdiff_t>(block) + 1, upperStart);
  }

  std::vector<std::vector<T>> m_blocks;
  std::vector<std::size_t> m_starts;  // the index of each block's first item
  std::size_t m_size = 0;
};

}  // namespace ctl
