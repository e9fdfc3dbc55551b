#pragma once
// Draws column 0 of the record grid, "序号" and the row numbers, in its narrow
// 30-pixel column: centred, with a pixel of margin instead of the style's wider
// one, never elided. A text still too wide is drawn in a font shrunk to fit, and
// its tooltip shows it at full size.

#include <QStyledItemDelegate>

class NumberCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int margin = 1;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

// Whether text fits in width pixels in font.
bool fits_in_width(const QFont& font, const QString& text, int width);
// font itself when text fits in width, else the largest smaller size in which it does.
QFont font_to_fit(const QFont& font, const QString& text, int width);
