#include "review_panel.h"

#include "command_guard.h"
#include "content_session.h"
#include "editor_cursor.h"
#include "editor_text.h"
#include "prompts.h"
#include "review_dialog.h"
#include "window_frame.h"

#include <QPlainTextEdit>

ReviewPanel::ReviewPanel(QWidget& window, QPlainTextEdit& editor, Prompts& prompts,
                         ContentSession& session)
    : QObject(&window), window_(window), editor_(editor), prompts_(prompts), session_(session) {}

void ReviewPanel::show_report(const ReuseReport& report) {
    if (!dialog_) {
        dialog_ = new ReviewDialog(&window_);
        connect(dialog_, &ReviewDialog::line_chosen, this, [this](int item) {
            const ReviewLine& review = dialog_->review_line(item);
            const long line = find_reviewed_entry(editor_content_bytes(editor_), review);
            show_line_for_typing(editor_, line != 0 ? line : review.line);
        });
        connect(dialog_, &ReviewDialog::suggestion_taken, this, [this](int item) {
            run_command(&window_, prompts_, [&] { take_suggestion(dialog_->review_line(item)); });
        });
        dialog_->show();
        place_beside(*dialog_, window_);
    }
    dialog_->show_report(report);
    dialog_->show();
    dialog_->raise();
}

void ReviewPanel::take_suggestion(const ReviewLine& review) {
    std::string content = editor_content_bytes(editor_);
    // Found again by its entry: the content may have changed since the comparison.
    const long line = find_reviewed_entry(content, review);
    if (line == 0) {
        prompts_.warn(&window_, QStringLiteral("编辑框中已找不到这一项（第 %1 行的原文已不在原处，"
                                               "例如转成了单行或打开了别的文件），没有写入。"
                                               "请重新沿用旧译。")
                                    .arg(review.line));
        return;
    }
    const std::string& value = review.suggestion;
    const LineSource lines(content);
    const std::string_view old_line = lines.line(line - 1);
    const size_t equals = old_line.find('=');
    if (line < 1 || line > lines.count() || equals == std::string_view::npos)
        return;
    std::string changed;
    changed.reserve(content.size() + value.size());
    for (long i = 0; i < lines.count(); ++i) {
        if (i > 0)
            changed += "\r\n";
        if (i == line - 1)
            changed.append(old_line.substr(0, equals + 1)).append(value);
        else
            changed += lines.line(i);
    }
    session_.replace(std::move(content), session_.present_marks(), changed);
    // The review list keeps the keyboard: the next item is a key away.
    put_cursor_at_value(editor_, line);
}
