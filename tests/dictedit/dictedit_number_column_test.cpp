// Column 0 keeps its 30 pixels and stays readable: "序号" and row numbers are
// drawn whole, in a smaller font when they must be, and a number that does not fit
// at full size shows whole in its tooltip.

#include "case_name.h"
#include "dictedit_test_support.h"
#include "number_cell_delegate.h"

#include <QHelpEvent>
#include <QTableView>
#include <QTest>
#include <QToolTip>

namespace {

const int number_text_width = 30 - 2 * NumberCellDelegate::margin;

struct NumberTextCase {
    const char* name;
    const char* text;
};

const NumberTextCase number_text_cases[] = {
    {"header", "序号"},      {"oneDigit", "7"},          {"fourDigits", "1000"},
    {"sixDigits", "123456"}, {"sevenDigits", "1000000"},
};

class NumberTextTest : public EditorTest, public ::testing::WithParamInterface<NumberTextCase> {};

QTableView* grid_view(EditorWindow& window) {
    return window.findChild<QTableView*>(QStringLiteral("记录网格"));
}

// Asks the view for the tooltip of a cell, as hovering over it does.
QString tooltip_of(QTableView* view, const QModelIndex& cell) {
    QToolTip::hideText();
    const QPoint centre = view->visualRect(cell).center();
    QHelpEvent event(QEvent::ToolTip, centre, view->viewport()->mapToGlobal(centre));
    QApplication::sendEvent(view->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Texts, NumberTextTest, ::testing::ValuesIn(number_text_cases), case_name);

TEST_P(NumberTextTest, font_to_fit_draws_the_whole_text_in_the_column) {
    EditorWindow window(prompts, program_directory());
    const QFont font = grid_view(window)->font();
    const QString text = QString::fromUtf8(GetParam().text);
    const QFont fitted = font_to_fit(font, text, number_text_width);
    EXPECT_TRUE(fits_in_width(fitted, text, number_text_width));
    if (fits_in_width(font, text, number_text_width)) {
        EXPECT_EQ(fitted, font);
    }
}

TEST_F(NumberTextTest, header_fits_at_full_size) {
    EditorWindow window(prompts, program_directory());
    EXPECT_EQ(grid_view(window)->columnWidth(0), 30);
    EXPECT_TRUE(
        fits_in_width(grid_view(window)->font(), QStringLiteral("序号"), number_text_width));
}

TEST_F(NumberTextTest, number_too_wide_shows_whole_in_tooltip) {
    write_dictionary(dictionary_path(), {{"a", "1"}, {"b", "2"}});
    EditorWindow window(prompts, program_directory());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.grid().set_cell(2, 0, "1234567");
    QTableView* view = grid_view(window);
    EXPECT_EQ(tooltip_of(view, window.grid().index(1, 0)), QString());
    EXPECT_EQ(tooltip_of(view, window.grid().index(2, 0)), QStringLiteral("1234567"));
}
