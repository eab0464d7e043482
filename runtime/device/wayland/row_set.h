// A set of a picture's rows, for what a frame changed: which rows a buffer must take
// over from the frame before it is drawn in, and which the compositor must read again.
#pragma once

#include <cstdint>
#include <vector>

namespace qj {

struct RowBand {
  int top, rows;
  bool operator==(const RowBand&) const = default;
};

class RowSet {
 public:
  explicit RowSet(int height = 0) : rows_(static_cast<std::size_t>(height), 0) {}

  int height() const { return static_cast<int>(rows_.size()); }
  bool has(int row) const { return rows_[static_cast<std::size_t>(row)] != 0; }
  bool empty() const;
  void add(int row) { rows_[static_cast<std::size_t>(row)] = 1; }
  void addAll();
  void clear();
  void unite(const RowSet& other);
  // The rows as runs, top to bottom; runs closer than `gap` rows are joined, and when more
  // than `most` remain they become one run from the first row to the last.
  std::vector<RowBand> bands(int gap = 1, int most = 16) const;

 private:
  std::vector<std::uint8_t> rows_;
};

}  // namespace qj
