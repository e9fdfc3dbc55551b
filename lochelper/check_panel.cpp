/*
 * Runs the translation check over the editor's bytes and sends its findings to a CheckDialog made
 * on first need. check stores the source path and the term flag, so 重新检查 and 忽略这条 rerun run_check
 * with the same choices. Each run rereads the source file, the ignore file and, when terms are
 * asked for, the dictionary. The dialog and its DockableWindow are created, and their signals
 * wired, at the first run that has something to show. ignore appends a line to the ignore file and
 * checks again, so the silenced finding drops out.
 */
#include "check_panel.h"

#include "busy_cursor.h"
#include "check_dialog.h"
#include "command_guard.h"
#include "dictionary_table.h"
#include "dockable_window.h"
#include "editor_cursor.h"
#include "editor_text.h"
#include "file_operations.h"
#include "language_file_reading.h"
#include "prompts.h"
#include "translation_check.h"
#include "translation_progress.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTextDocument>

CheckPanel::CheckPanel(QMainWindow& window, QPlainTextEdit& editor, Prompts& prompts,
                       std::function<const KeptNames&()> kept_names,
                       std::function<FileEncoding()> target, std::string ignored_path,
                       std::string dictionary_path)
    : QObject(&window), window_(window), editor_(editor), prompts_(prompts),
      kept_names_(std::move(kept_names)), target_(std::move(target)),
      ignored_path_(std::move(ignored_path)), dictionary_path_(std::move(dictionary_path)) {}

void CheckPanel::check(std::optional<QString> source, bool terms) {
    // The choices stay in members because rechecks and ignores reach run_check without arguments.
    source_ = std::move(source);
    terms_ = terms;
    run_check();
}

void CheckPanel::run_check() {
    // The content is read once and used for both the check and the progress text, so the two
    // agree.
    const std::string content = editor_content_bytes(editor_);
    std::optional<std::string> source;
    if (source_) {
        std::string bytes;
        Failure error;
        // A failed read warns and returns before the list is touched, so an open list keeps its
        // previous results.
        if (!read_language_file(*source_, bytes, error)) {
            prompts_.warn(&window_, QStringLiteral("无法读取原文文件，没有检查。\n") +
                                        QString::fromUtf8(error.message()));
            return;
        }
        source = std::move(bytes);
    }
    std::string ignored;
    // A missing or unset ignore file leaves `ignored` empty, so no finding is silenced.
    if (!ignored_path_.empty() && file_exists(ignored_path_))
        read_file(ignored_path_, ignored);
    // Read again at each check, so a term just added counts.
    std::optional<GlossaryTerms> glossary;
    if (terms_) {
        glossary.emplace();
        Failure error;
        if (!read_dictionary(
                dictionary_path_,
                [&](std::string_view english, std::string_view chinese) {
                    glossary->add(english, chinese);
                },
                &error)) {
            // A dictionary failure only drops the term check: the glossary is reset, so nullptr is
            // passed and the rest of the check still runs.
            prompts_.warn(&window_, QStringLiteral("无法读取词典，没有检查术语。\n") +
                                        QString::fromUtf8(error.message()));
            glossary.reset();
        }
    }
    Findings findings;
    {
        // The busy cursor covers only the check, and is gone before any message box appears.
        BusyCursor busy;
        findings =
            check_translation(content, source, kept_names_(), target_(),
                              IgnoredFindings::from_text(ignored), glossary ? &*glossary : nullptr);
    }
    // placement_ is created together with dialog_, so it is read only once the dialog exists.
    const bool list_shown = dialog_ && placement_->shown();
    // With nothing found and no list on screen, a message is enough; a list that is showing is
    // still replaced, so it does not keep stale problems.
    if (findings.empty() && !list_shown) {
        prompts_.inform(&window_, QStringLiteral("没有发现问题。"));
        return;
    }
    // This block runs once, so each connection is made only once however often the check runs.
    if (!dialog_) {
        dialog_ = new CheckDialog(&window_);
        placement_ = new DockableWindow(window_, *dialog_, *dialog_->page());
        connect(dialog_, &CheckDialog::line_chosen, this,
                [this](long line) { show_line_for_typing(editor_, line); });
        connect(dialog_, &CheckDialog::recheck_requested, this,
                [this] { run_command(&window_, prompts_, [this] { run_check(); }); });
        connect(dialog_, &CheckDialog::ignore_requested, this, [this](const std::string& line) {
            run_command(&window_, prompts_, [this, line] { ignore(line); });
        });
        // Any edit after a check marks the list stale until the next show_findings.
        connect(editor_.document(), &QTextDocument::contentsChanged, dialog_,
                &CheckDialog::mark_out_of_date);
    }
    dialog_->show_findings(findings, source_ ? QFileInfo(*source_).fileName() : QString());
    const std::optional<TranslationProgress> progress =
        translation_progress(content, kept_names_());
    // When no progress can be worked out, the empty string hides the progress label.
    dialog_->show_progress(progress ? QString::fromStdString(progress_text(*progress)) : QString());
    // Placed with its content, whose rows decide how small it can be.
    placement_->reveal();
}

void CheckPanel::ignore(const std::string& ignore_line) {
    std::string ignored;
    if (file_exists(ignored_path_))
        read_file(ignored_path_, ignored);
    // The new entry must start on a line of its own; for example, "a" becomes "a\nb\n" rather than
    // "ab\n".
    if (!ignored.empty() && ignored.back() != '\n')
        ignored += '\n';
    ignored += ignore_line + '\n';
    Failure error;
    // An unset path counts as a failure, so a warning shows and no recheck follows.
    if (ignored_path_.empty() || !write_file(ignored_path_, ignored, &error)) {
        prompts_.warn(&window_, QStringLiteral("无法记下忽略的问题。\n") +
                                    QString::fromUtf8(error.message()));
        return;
    }
    // The recheck rereads the file just written, so the new line takes effect at once.
    run_check();
}
