// The items of a list or combo box: a sequence kept in blocks, so that
// putting an item anywhere moves at most a block's worth of items (never the
// whole list) and reaching item i is a binary search over the blocks. The
// blocks are Qt lists, which move their items as bytes.
#pragma once

#include <platform/windef.h>

#include <QList>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace ctl {

// Comparisons made by BlockList::SortedPlace so far (the test seam reads them).
inline long long g_sortComparisons = 0;

template <class T>
class BlockList {
 public:
  std::size_t size() const { return m_size; }

  const T& operator[](std::size_t index) const {
    const std::size_t block = BlockOf(index);
    return m_blocks[block][static_cast<qsizetype>(index - m_starts[block])];
  }
  T& operator[](std::size_t index) {
    const std::size_t block = BlockOf(index);
    return m_blocks[block][static_cast<qsizetype>(index - m_starts[block])];
  }

  // Allocates what putting one item before `index` (at most size()) needs;
  // throws std::bad_alloc, with the sequence unchanged, when it cannot be
  // had. The sequence stays the same; Insert then allocates nothing.
  void Prepare(std::size_t index) {
    if (m_blocks.empty()) {
      QList<T> first;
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
    QList<T>& items = m_blocks[block];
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
      if (!m_blocks[middle].isEmpty() && notGreater(m_blocks[middle].front()))
        low = middle + 1;
      else
        high = middle;
    }
    if (low == 0) return 0;
    const QList<T>& items = m_blocks[low - 1];
    std::size_t first = 1;
    std::size_t last = static_cast<std::size_t>(items.size());
    while (first < last) {
      const std::size_t middle = first + (last - first) / 2;
      if (notGreater(items[static_cast<qsizetype>(middle)]))
        first = middle + 1;
      else
        last = middle;
    }
    return m_starts[low - 1] + first;
  }

  // Puts `value` before item `index`, after Prepare(index).
  void Insert(std::size_t index, T value) noexcept {
    const std::size_t block = PlaceOf(index);
    QList<T>& items = m_blocks[block];
    items.insert(static_cast<qsizetype>(index - m_starts[block]), std::move(value));
    for (std::size_t b = block + 1; b < m_starts.size(); ++b) ++m_starts[b];
    ++m_size;
  }

  void Erase(std::size_t index) noexcept {
    const std::size_t block = BlockOf(index);
    QList<T>& items = m_blocks[block];
    items.removeAt(static_cast<qsizetype>(index - m_starts[block]));
    for (std::size_t b = block + 1; b < m_starts.size(); ++b) --m_starts[b];
    --m_size;
    if (items.isEmpty() && m_blocks.size() > 1) {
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
  static constexpr qsizetype kLargestBlock = 1024;
  static constexpr qsizetype kSpareStep = 16;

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
    if (m_blocks.size() == m_blocks.capacity()) m_blocks.reserve(2 * m_blocks.size());
    if (m_starts.size() == m_starts.capacity()) m_starts.reserve(2 * m_starts.size());
    QList<T>& lower = m_blocks[block];
    const qsizetype half = lower.size() / 2;
    QList<T> upper;
    upper.reserve(kLargestBlock);
    for (qsizetype i = half; i < lower.size(); ++i) upper.push_back(std::move(lower[i]));
    lower.resize(half);
    const std::size_t upperStart = m_starts[block] + static_cast<std::size_t>(half);
    m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(upper));
    m_starts.insert(m_starts.begin() + static_cast<std::ptrdiff_t>(block) + 1, upperStart);
  }

  std::vector<QList<T>> m_blocks;
  std::vector<std::size_t> m_starts;  // the index of each block's first item
  std::size_t m_size = 0;
};

}  // namespace ctl
