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

namespace {

QString counts_line(const QString& label, const SyncCounts& counts) {
    return QStringLiteral("%1：新增 %2 条，修改 %3 条，删除 %4 条")
        .arg(label)
        .arg(counts.added)
        .arg(counts.changed)
        .arg(counts.deleted);
}

QString conflict_question(const SyncConflict& conflict) {
    return QStringLiteral("“%1”在团队词典和本地都改过了：\n团队的中文：%2\n我的中文：%3\n"
                          "要保留哪一个？另一个仍记在冲突文件中。")
        .arg(QString::fromStdString(utf8_from_gbk(conflict.english)),
             QString::fromStdString(conflict_side_text(conflict.team)),
             QString::fromStdString(conflict_side_text(conflict.local)));
}

// The lines of the conflict file so far, so this sync's conflicts are those after.
size_t conflicts_listed(const std::string& path) {
    return listed_conflicts(path).size();
}

} // namespace

std::optional<QString> EditorWindow::ask_team_address() {
    const std::string remembered = read_text_file(locations_.team_address_path());
    std::optional<QString> address =
        prompts_.ask_text(this, QStringLiteral("团队词典的地址（postgresql://主机/数据库）："),
                          QString::fromStdString(remembered).trimmed());
    if (!address)
        return std::nullopt;
    *address = address->trimmed();
    const std::string typed = address->toStdString();
    if (!names_a_server(typed)) {
        prompts_.warn(this, QStringLiteral("团队词典的地址以 postgresql:// 开头:\n") + *address);
        return std::nullopt;
    }
    if (address_holds_password(typed)) {
        prompts_.warn(this, QStringLiteral("地址里不要写密码: 请把密码写进 ~/.pgpass 或环境变量 "
                                           "PGPASSWORD，同步时从那里读取。"));
        return std::nullopt;
    }
    // Remembering is a convenience: a directory that cannot take it costs nothing.
    write_file(locations_.team_address_path(), typed + "\n");
    return address;
}

bool EditorWindow::run_sync(const QString& address, QString& errors) {
    BusyCursor busy;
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

bool EditorWindow::take_my_versions(const std::vector<SyncConflict>& mine) {
    std::vector<TermChange> changes;
    for (const SyncConflict& conflict : mine)
        changes.push_back({conflict.english, conflict.local.chinese, conflict.local.deleted});
    DictionaryWriteLock lock;
    std::vector<DictionaryEntry> records;
    Failure error;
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
    load_grid();
    if (!synced)
        return;
    SyncCounts pulled;
    SyncCounts pushed;
    read_sync_counts(errors.toStdString(), pulled, pushed);
    const std::vector<SyncConflict> conflicts = listed_conflicts(conflict_file, listed_before);
    std::vector<SyncConflict> mine;
    for (const SyncConflict& conflict : conflicts)
        if (!prompts_.ask_two_answers(this, conflict_question(conflict),
                                      QStringLiteral("保留团队的"), QStringLiteral("采用我的"),
                                      false))
            mine.push_back(conflict);
    // Mine goes into default.edb, and a second sync takes it to the team.
    SyncCounts pushed_mine;
    if (!mine.empty() && take_my_versions(mine) && run_sync(*address, errors))
        read_sync_counts(errors.toStdString(), pulled, pushed_mine);
    load_grid();
    QString text = QStringLiteral("已与团队词典同步。\n") +
                   counts_line(QStringLiteral("收到"), pulled) + u'\n' +
                   counts_line(QStringLiteral("送出"), pushed);
    if (!conflicts.empty())
        text += QStringLiteral("\n冲突 %1 条：保留团队的 %2 条，采用我的 %3 条；都记在 %4")
                    .arg(conflicts.size())
                    .arg(conflicts.size() - mine.size())
                    .arg(mine.size())
                    .arg(QString::fromStdString(conflict_file));
    if (errors.contains(QStringLiteral("没有写入权限")))
        text += QStringLiteral("\n没有写入团队词典的权限：本地的更改没有送出，下次同步时再送。");
    prompts_.inform(this, text);
}
