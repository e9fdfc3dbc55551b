#pragma once
// The rowids of a dictionary's records in table order, kept as runs of consecutive
// numbers: a file written whole numbers its rows 1, 2, 3…, and a few edits split
// that into a few runs, so ten million rows cost a few numbers, not ten million.

#include <cstddef>
#include <cstdint>
#include <vector>

class RowNumbers {
public:
    void push_back(int64_t row);
    size_t size() const { return size_; }
    int64_t operator[](size_t index) const;

private:
    struct Run {
        size_t first_index;
        int64_t first_row;
    };
    std::vector<Run> runs_;
    size_t size_ = 0;
};
