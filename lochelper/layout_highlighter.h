#pragma once
// The three-line layout made visible without changing a byte: source lines grey,
// translation lines as typed, and a translation line still in English (equal to its
// source line, or English words left by the check's untranslated rule) tinted. A
// block of the editor holds many lines (gbk_codec.h); each block's state is how
// many lines came before its end, modulo 3, so a line's place in its group is known
// without counting from the top.

#include "kept_names.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class LayoutHighlighter : public QSyntaxHighlighter {
public:
    // Colours `document` while it holds a three-line layout.
    explicit LayoutHighlighter(QTextDocument* document);
    // Whether the content is a three-line layout: on colours it now, off leaves the
    // document alone, so single-line content costs nothing as it changes.
    void set_layout(bool on);
    // Names whose English is no untranslated line; the tint follows them from now on.
    void set_kept_names(KeptNames kept) { kept_ = std::move(kept); }
    bool layout() const { return document() != nullptr; }

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextDocument* target_;
    QTextCharFormat source_;
    QTextCharFormat untranslated_;
    KeptNames kept_;
};

// Whether a translation line (with its source line) still looks English, as the
// check's untranslated rule sees it.
bool looks_untranslated(const QString& translation, const QString& source, const KeptNames& kept);
