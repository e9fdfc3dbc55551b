// EditorWindow's 与团队词典同步…: the window's side of a sync (team_sync.h), which
// lochelper-cli does (sync_program.h).

#include "editor_window.h"

#include "busy_cursor.h"
#include "file_operations.h"
#include "gbk_codec.h"
#include "prompts.h"
#include "record_grid.h"
#include "record_view.h"
#include "sync_program.h"
#include "sync_report.h"
#include "team_address.h"
#include "version_choice_dialog.h"

namespace {

// One summary line, for example label 收到 with counts 3, 1, 0 gives "收到：新增 3 条，修改 1 条，删除 0 条".
QString counts_line(const QString& label, const SyncCounts& counts) {
    return QStringLiteral("%1：新增 %2 条，修改 %3 条，删除 %4 条")
        .arg(label)
        .arg(counts.added)
        .arg(counts.changed)
        .arg(counts.deleted);
}

// The lines of the conflict file so far, so this sync's conflicts are those after.
size_t conflicts_listed(const std::string& path) {
    // Counted before the sync so that listed_conflicts can skip these older entries afterwards.
    return listed_conflicts(path).size();
}

} // namespace

// Offers the remembered address, trimmed, as the default. Returns nothing on cancel or on a
// refused address; otherwise writes the address back with a newline and returns it trimmed.
std::optional<QString> EditorWindow::ask_team_address() {
    const std::string remembered = read_text_file(locations_.team_address_path());
    std::optional<QString> address =
        prompts_.ask_text(this, QStringLiteral("团队词典的地址（postgresql://主机/数据库）："),
                          QString::fromStdString(remembered).trimmed());
    if (!address)
        return std::nullopt;
    *address = address->trimmed();
    const std::string typed = address->toStdString();
    // Refused addresses are never written back, so the remembered file keeps the last accepted
    // one.
    if (!names_a_server(typed)) {
        prompts_.warn(this, QStringLiteral("团队词典的地址以 postgresql:// 开头:\n") + *address);
        return std::nullopt;
    }
    // Checked before the write below, so an address holding a password is never remembered.
    if (address_holds_password(typed)) {
        prompts_.warn(this, QStringLiteral("地址里不要写密码: 请把密码写进 ~/.pgpass 或环境变量 "
                                           "PGPASSWORD，同步时从那里读取。"));
        return std::nullopt;
    }
    // Remembering is a convenience: a directory that cannot take it costs nothing.
    write_file(locations_.team_address_path(), typed + "\n");
    return address;
}

// errors always receives the program's error output, even on success, because the caller reads the
// counts from it. The result is true only when the program started and exited with 0; otherwise
// the user is warned with "无法启动" or the program's error text.
bool EditorWindow::run_sync(const QString& address, QString& errors) {
    BusyCursor busy;
    // The window takes no input while the program runs, and the busy cursor is restored before any
    // warning appears.
    setEnabled(false);
    const SyncRun run = run_sync_program(sync_program_, dictionary_path(), address);
    setEnabled(true);
    busy.restore();
    errors = run.errors;
    if (run.started && run.exit_code == 0)
        return true;
    const QString reason =
        !run.started ? QString::fromStdString(sync_program_) + QStringLiteral(": 无法启动")
                     : run.errors;
    prompts_.warn(this, QStringLiteral("与团队词典同步失败，本地词典没有改变:\n") + reason);
    return false;
}

// Each chosen conflict becomes a TermChange carrying the local Chinese and its deleted flag. These
// are applied to the dictionary as it is now on disk, so what the sync wrote stays and only the
// chosen terms change.
bool EditorWindow::take_my_versions(const std::vector<SyncConflict>& mine) {
    std::vector<TermChange> changes;
    for (const SyncConflict& conflict : mine)
        changes.push_back({conflict.english, conflict.local.chinese, conflict.local.deleted});
    DictionaryWriteLock lock;
    std::vector<DictionaryEntry> records;
    Failure error;
    // The lock is taken before loading, so no other writer can land between this load and the
    // write.
    if (!lock.acquire(dictionary_path(), &error) ||
        !load_dictionary(dictionary_path(), records, &error)) {
        prompts_.warn(this, QString::fromStdString(error.message()));
        return false;
    }
    apply_term_changes(records, changes);
    if (!write_dictionary_file(lock, dictionary_path(), records, &error)) {
        prompts_.warn(this, QString::fromStdString(error.message()));
        return false;
    }
    return true;
}

void EditorWindow::sync_with_team() {
    view_->commit_edit();
    if (grid_->has_unsaved_changes()) {
        if (!prompts_.ask_ok_cancel(this,
                                    QStringLiteral("同步前要先保存表格中的更改。保存并同步吗？")))
            return;
        save();
        // A save that was refused or failed leaves changes unsaved, and then no sync runs on a
        // file that lacks what the grid shows.
        if (grid_->has_unsaved_changes())
            return;
    }
    const std::optional<QString> address = ask_team_address();
    if (!address)
        return;
    const std::string conflict_file = conflict_file_path(dictionary_path());
    const size_t listed_before = conflicts_listed(conflict_file);
    QString errors;
    const bool synced = run_sync(*address, errors);
    // Reloaded on failure too, so the grid shows whatever the file now holds.
    load_grid();
    if (!synced)
        return;
    SyncCounts pulled;
    SyncCounts pushed;
    // The pulled and pushed counts are parsed from the program's error output.
    read_sync_counts(errors.toStdString(), pulled, pushed);
    QString text = QStringLiteral("已与团队词典同步。\n") +
                   counts_line(QStringLiteral("收到"), pulled) + u'\n' +
                   counts_line(QStringLiteral("送出"), pushed);
    // The program reports a missing write permission only through this phrase; the sync itself
    // still succeeded.
    if (errors.contains(QStringLiteral("没有写入权限")))
        text += QStringLiteral("\n没有写入团队词典的权限：本地的更改没有送出，下次同步时再送。");
    // Only the conflicts this sync added, those past listed_before.
    const std::vector<SyncConflict> conflicts = listed_conflicts(conflict_file, listed_before);
    if (conflicts.empty()) {
        prompts_.inform(this, text);
        return;
    }
    const std::vector<SyncConflict> mine = chosen_mine(conflicts, text, conflict_file);
    // With nothing chosen, or if the write fails, the team's versions stay in the local
    // dictionary.
    if (mine.empty() || !take_my_versions(mine))
        return;
    // Mine goes into default.edb, and a second sync takes it to the team.
    const bool sent = run_sync(*address, errors);
    load_grid();
    if (sent)
        prompts_.inform(this,
                        QStringLiteral("已采用我的 %1 条，并送到了团队词典。").arg(mine.size()));
}

// True in second[i] means the "采用我的" answer for conflict i. The loop stops at the shorter of the
// two vectors, so any missing answers keep the team's version. For example, conflicts a, b, c with
// answers {false, true, true} give mine = {b, c}.
std::vector<SyncConflict> EditorWindow::chosen_mine(const std::vector<SyncConflict>& conflicts,
                                                    const QString& summary,
                                                    const std::string& conflict_file) {
    std::vector<VersionChoice> choices;
    for (const SyncConflict& conflict : conflicts)
        choices.push_back({QString::fromStdString(utf8_from_gbk(conflict.english)),
                           QString::fromStdString(conflict_side_text(conflict.team)),
                           QString::fromStdString(conflict_side_text(conflict.local))});
    const QString text =
        summary + QStringLiteral("\n\n下面 %1 个词条在团队词典和本地都改过了，每条选一个版本；"
                                 "没有采用的一方仍记在 %2 中。")
                      .arg(conflicts.size())
                      .arg(QString::fromStdString(conflict_file));
    const std::vector<bool> second = prompts_.choose_versions(
        this, text, choices,
        {{QStringLiteral("英文"), QStringLiteral("团队的中文"), QStringLiteral("我的中文")},
         QStringLiteral("保留团队的"),
         QStringLiteral("采用我的")});
    std::vector<SyncConflict> mine;
    for (size_t i = 0; i < conflicts.size() && i < second.size(); ++i)
        if (second[i])
            mine.push_back(conflicts[i]);
    return mine;
}
