/*
 * Checks RecordGrid as a model of three columns. Row 0 is a fixed header of three GBK titles.
 * set_row_count adds empty rows or trims them from the end, cells outside the grid read as empty,
 * and only columns 1 and 2 below the header take edits. The load tests first write a dictionary
 * file through the table library. They then expect rows numbered from 1 in the file's own order,
 * or a failure that names the path and leaves only the header row.
 */
#include "dictedit_test_support.h"

using Rows = std::vector<std::vector<std::string>>;

TEST(RecordGridTest, new_grid_holds_header_row_alone) {
    RecordGrid grid;
    EXPECT_EQ(grid_cells(grid), (Rows{{gbk("序号"), gbk("英文"), gbk("中文")}}));
    EXPECT_EQ(grid.column_count(), 3);
}

TEST(RecordGridTest, set_row_count_adds_empty_rows_and_removes_from_the_end) {
    RecordGrid grid;
    grid.set_row_count(3);
    grid.set_cell(2, 1, "two");
    EXPECT_EQ(grid_cells(grid),
              (Rows{{gbk("序号"), gbk("英文"), gbk("中文")}, {"", "", ""}, {"", "two", ""}}));
    // Shrinking from 3 rows to 2 drops row 2, so its "two" is gone and cell(2, 1) now falls
    // outside the grid.
    grid.set_row_count(2);
    EXPECT_EQ(grid.row_count(), 2);
    EXPECT_EQ(grid.cell(2, 1), "");
}

TEST(RecordGridTest, set_cell_keeps_the_other_cells_of_the_row) {
    RecordGrid grid;
    grid.set_row_count(2);
    grid.set_cell(1, 0, "1");
    grid.set_cell(1, 1, "apple");
    grid.set_cell(1, 2, gbk("苹果"));
    grid.set_cell(1, 1, "pear");
    EXPECT_EQ(grid_cells(grid)[1], (std::vector<std::string>{"1", "pear", gbk("苹果")}));
}

TEST(RecordGridTest, delete_row_moves_rows_up_without_renumbering) {
    RecordGrid grid;
    grid.set_row_count(4);
    for (int row = 1; row < 4; ++row)
        grid.set_cell(row, 0, std::to_string(row));
    // Rows 1..3 hold the numbers 1, 2 and 3. Deleting row 2 moves "3" up into row 2, and the
    // number column is not rewritten to 1, 2.
    grid.delete_row(2);
    EXPECT_EQ(grid.row_count(), 3);
    EXPECT_EQ(grid.cell(1, 0), "1");
    EXPECT_EQ(grid.cell(2, 0), "3");
}

TEST(RecordGridTest, cell_outside_the_grid_is_empty) {
    RecordGrid grid;
    EXPECT_EQ(grid.cell(5, 1), "");
    EXPECT_EQ(grid.cell(0, 7), "");
    EXPECT_EQ(grid.cell(-1, 0), "");
}

// Every byte string survives display and editing, whatever GBK makes of it.
TEST(RecordGridTest, edit_through_the_view_keeps_every_byte) {
    RecordGrid grid;
    grid.set_row_count(2);
    // Raw bytes follow the GBK text. Whatever the EditRole value of column 2 is, writing it into
    // column 1 must give back the same bytes and the same display text.
    const std::string bytes = gbk("中文") + std::string("\x81\xFF\x80 \xA1", 5);
    grid.set_cell(1, 2, bytes);
    const QVariant shown = grid.data(grid.index(1, 2), Qt::EditRole);
    ASSERT_TRUE(grid.setData(grid.index(1, 1), shown));
    EXPECT_EQ(grid.cell(1, 1), bytes);
    EXPECT_EQ(grid.data(grid.index(1, 1)).toString(), shown.toString());
}

TEST(RecordGridTest, header_and_numbers_are_not_editable) {
    RecordGrid grid;
    grid.set_row_count(2);
    EXPECT_FALSE(grid.flags(grid.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid.flags(grid.index(1, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid.flags(grid.index(1, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid.flags(grid.index(1, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid.setData(grid.index(0, 1), QStringLiteral("x")));
}

class RecordGridFileTest : public EditorTest {};

TEST_F(RecordGridFileTest, load_numbers_records_in_table_order) {
    // The order zeta, alpha, mid is kept, not sorted, and an empty Chinese field stays an empty
    // cell.
    write_dictionary(dictionary_path(), {{"zeta", gbk("泽塔")}, {"alpha", ""}, {"mid", "m"}});
    RecordGrid grid;
    Failure error;
    ASSERT_TRUE(grid.load(dictionary_path(), error)) << error.message();
    EXPECT_EQ(grid_cells(grid), (Rows{{gbk("序号"), gbk("英文"), gbk("中文")},
                                      {"1", "zeta", gbk("泽塔")},
                                      {"2", "alpha", ""},
                                      {"3", "mid", "m"}}));
}

TEST_F(RecordGridFileTest, load_unreadable_file_leaves_header_row_and_says_why) {
    // 4096 bytes of 'x' cannot load as a dictionary. The grid is grown to 5 rows first, to show
    // that a failed load still drops it back to the header row alone.
    ASSERT_TRUE(write_file(dictionary_path(), std::string(4096, 'x')));
    RecordGrid grid;
    grid.set_row_count(5);
    Failure error;
    EXPECT_FALSE(grid.load(dictionary_path(), error));
    EXPECT_EQ(grid.row_count(), 1);
    EXPECT_NE(error.message().find(dictionary_path()), std::string::npos) << error.message();
}
