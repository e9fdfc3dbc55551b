#include "layout_highlighter.h"

#include <QTextBlock>

#include <algorithm>

namespace {

constexpr QChar line_separator(0x2028);

bool is_chinese(QChar c) {
    return c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF;
}

// Two ASCII letters in a row: an English word, not a key name's single letter.
bool has_english_word(const QString& text) {
    int run = 0;
    for (const QChar c : text) {
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        run = letter ? run + 1 : 0;
        if (run >= 2)
            return true;
    }
    return false;
}

QString value_of(const QString& line) {
    const int equals = line.indexOf(u'=');
    return equals < 0 ? QString() : line.mid(equals + 1);
}

} // namespace

bool looks_untranslated(const QString& translation, const QString& source) {
    if (translation.indexOf(u'=') < 0)
        return false;
    const QString value = value_of(translation);
    if (value == value_of(source))
        return !value.isEmpty();
    return std::none_of(value.begin(), value.end(), is_chinese) && has_english_word(value);
}

LayoutHighlighter::LayoutHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(static_cast<QObject*>(document)), target_(document) {
    source_.setForeground(QColor(0x80, 0x80, 0x80));
    untranslated_.setBackground(QColor(0xFF, 0xF2, 0xC0));
}

void LayoutHighlighter::set_layout(bool on) {
    if (on != layout())
        setDocument(on ? target_ : nullptr);
}

void LayoutHighlighter::highlightBlock(const QString& text) {
    const int before = std::max(previousBlockState(), 0);
    const QStringList lines = text.split(line_separator);
    setCurrentBlockState((before + static_cast<int>(lines.size())) % 3);
    // The line above the block's first: the previous block's last.
    QString above = currentBlock().previous().text().section(line_separator, -1);
    int at = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const int place = (before + i) % 3;
        if (place == 0)
            setFormat(at, static_cast<int>(line.size()), source_);
        else if (place == 1 && looks_untranslated(line, above))
            setFormat(at, static_cast<int>(line.size()), untranslated_);
        above = line;
        at += static_cast<int>(line.size()) + 1;
    }
}
