/*
 * Colours the three-line layout: each block's state counts the lines before its end modulo 3, so a
 * line's place in its group (0 source, 1 translation) comes from the previous block's state plus
 * its index in the block. Translation lines are tinted when looks_untranslated agrees with the
 * untranslated check.
 */
#include "layout_highlighter.h"

#include "gbk_codec.h"
#include "untranslated_check.h"

#include <QTextBlock>

namespace {

constexpr QChar line_separator(0x2028);

std::string value_bytes(const QString& line) {
    const int equals = line.indexOf(u'=');
    return equals < 0 ? std::string() : encode_gbk(line.mid(equals + 1).toStdU16String());
}

} // namespace

bool looks_untranslated(const QString& translation, const QString& source, const KeptNames& kept) {
    if (translation.indexOf(u'=') < 0)
        return false;
    const std::string value = value_bytes(translation);
    const std::string source_value = value_bytes(source);
    // Equal values are untranslated unless empty or made only of kept names.
    if (value == source_value)
        return !value.empty() && !only_kept_names(value, kept);
    // The check's own rule, so the colour and the check never disagree.
    Findings findings;
    check_untranslated(value, source_value, 0, findings, kept);
    return !findings.empty();
}

LayoutHighlighter::LayoutHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(static_cast<QObject*>(document)), target_(document) {
    source_.setForeground(QColor(0x80, 0x80, 0x80));
    untranslated_.setBackground(QColor(0xFF, 0xF2, 0xC0));
}

void LayoutHighlighter::set_layout(bool on) {
    // Detaching stops all colouring on edits; attaching the document again colours it afresh.
    if (on != layout())
        setDocument(on ? target_ : nullptr);
}

void LayoutHighlighter::highlightBlock(const QString& text) {
    // The first block has no previous state (-1), taken as no lines before.
    const int before = std::max(previousBlockState(), 0);
    const QStringList lines = text.split(line_separator);
    // Example: previous state 2 and a block of 4 lines give state (2 + 4) % 3 = 0; its lines have
    // places 2, 0, 1, 2.
    setCurrentBlockState((before + static_cast<int>(lines.size())) % 3);
    // The line above the block's first: the previous block's last.
    QString above = currentBlock().previous().text().section(line_separator, -1);
    int at = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const int place = (before + i) % 3;
        if (place == 0)
            setFormat(at, static_cast<int>(line.size()), source_);
        else if (place == 1 && looks_untranslated(line, above, kept_))
            setFormat(at, static_cast<int>(line.size()), untranslated_);
        above = line;
        // The extra 1 steps over the separator between lines.
        at += static_cast<int>(line.size()) + 1;
    }
}
