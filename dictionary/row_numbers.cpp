/*
 * Stores rowids as runs, each a start index and a start row, extending the last run while rows
 * stay consecutive.
 */
#include "row_numbers.h"

#include <algorithm>

void RowNumbers::push_back(int64_t row) {
    // E.g. with one run {0, 1} and size_ 3, row 4 extends it (4 - 1 == 3 - 0), while row 7 would
    // instead start {3, 7}.
    const bool continues =
        !runs_.empty() &&
        row - runs_.back().first_row == static_cast<int64_t>(size_ - runs_.back().first_index);
    if (!continues)
        runs_.push_back({size_, row});
    ++size_;
}

int64_t RowNumbers::operator[](size_t index) const {
    const auto after =
        std::upper_bound(runs_.begin(), runs_.end(), index,
                         [](size_t wanted, const Run& run) { return wanted < run.first_index; });
    const Run& run = *(after - 1);
    return run.first_row + static_cast<int64_t>(index - run.first_index);
}
