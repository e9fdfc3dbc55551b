/*
 * Paints number cells in two steps: the style first draws the background, selection and focus with
 * the text removed, then the text is drawn centred inside a one-pixel margin in a font shrunk
 * until it fits. helpEvent measures the same width at the option's full-size font and shows the
 * text as a tooltip only when it would not fit.
 */
#include "number_cell_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// Below this the digits blur into each other; the tooltip still tells the number.
constexpr int smallest_pixel_size = 6;

int text_width(const QStyleOptionViewItem& option) {
    // The margin comes off both sides: a 30-pixel cell leaves 28 pixels for text.
    return option.rect.width() - 2 * NumberCellDelegate::margin;
}

} // namespace

bool fits_in_width(const QFont& font, const QString& text, int width) {
    return QFontMetrics(font).horizontalAdvance(text) <= width;
}

QFont font_to_fit(const QFont& font, const QString& text, int width) {
    QFont fitted = font;
    // Steps down one pixel at a time from the font's resolved size and stops at the smallest size
    // even if the text still overflows; a font already at or below that size is returned
    // unchanged.
    int size = QFontInfo(font).pixelSize();
    while (!fits_in_width(fitted, text, width) && size > smallest_pixel_size)
        fitted.setPixelSize(--size);
    return fitted;
}

void NumberCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString text = cell.text;
    // The style draws the background, selection and focus; the text is ours.
    cell.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    painter->save();
    painter->setFont(font_to_fit(cell.font, text, text_width(cell)));
    const bool selected = cell.state & QStyle::State_Selected;
    painter->setPen(cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(cell.rect.adjusted(margin, 0, -margin, 0), Qt::AlignCenter, text);
    painter->restore();
}

bool NumberCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event && view && event->type() == QEvent::ToolTip) {
        const QString text = index.data(Qt::DisplayRole).toString();
        // A text that fits needs no tooltip and falls through to the default handling.
        if (!fits_in_width(option.font, text, text_width(option))) {
            QToolTip::showText(event->globalPos(), text, view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
