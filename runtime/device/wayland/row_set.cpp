/*
 * Holds one byte for each row, 1 when it is in the set and 0 when not; the search in empty() and
 * the OR in unite() rely on those two values.
 */
#include "device/wayland/row_set.h"

#include <algorithm>

namespace qj {

bool RowSet::empty() const { return std::find(rows_.begin(), rows_.end(), 1) == rows_.end(); }

void RowSet::addAll() { std::fill(rows_.begin(), rows_.end(), 1); }

void RowSet::clear() { std::fill(rows_.begin(), rows_.end(), 0); }

void RowSet::unite(const RowSet& other) {
  // With different heights only the rows both have are united.
  const std::size_t n = std::min(rows_.size(), other.rows_.size());
  for (std::size_t i = 0; i < n; ++i) rows_[i] |= other.rows_[i];
}

std::vector<RowBand> RowSet::bands(int gap, int most) const {
  std::vector<RowBand> runs;
  for (int y = 0; y < height(); ++y) {
    if (!has(y)) continue;
    // Rows 2, 3 and 6: at 6 the run {2, 2} ends at 4, so 2 rows lie between. A gap of 1 starts {6,
    // 1}, a gap of 3 makes {2, 5}.
    if (!runs.empty() && y - (runs.back().top + runs.back().rows) < gap)
      runs.back().rows = y + 1 - runs.back().top;
    else
      runs.push_back({y, 1});
  }
  if (static_cast<int>(runs.size()) > most) {
    const int bottom = runs.back().top + runs.back().rows;
    runs = {{runs.front().top, bottom - runs.front().top}};
  }
  return runs;
}

}  // namespace qj
