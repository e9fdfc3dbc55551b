// Rowids kept as runs of consecutive numbers.

#include "row_numbers.h"

#include <gtest/gtest.h>

// The cases mix runs, gaps, repeats, falling values and negatives; after pushing, size and each
// index must return the input exactly as pushed.
TEST(RowNumbers, gives_back_each_row_as_pushed_whatever_the_gaps) {
    const std::vector<int64_t> cases[] = {
        {}, {1, 2, 3, 4}, {5}, {1, 2, 4, 5, 9, 10, 11, 3}, {7, 7, 6, 100, 101, -1, 0},
    };
    for (const std::vector<int64_t>& rows : cases) {
        RowNumbers numbers;
        for (const int64_t row : rows)
            numbers.push_back(row);
        ASSERT_EQ(numbers.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(numbers[i], rows[i]) << i;
    }
}
