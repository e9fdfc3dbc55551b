/*
 * Drives one team sync from the editor. ask_address gets and checks a server address. run launches
 * the sync program with a report file in a scratch directory and turns a clean exit plus a
 * readable report into a SyncOutcome. sync then shows a summary. When there are conflicts,
 * chosen_mine lets the user pick the team's or the local text for each one, and take_mine writes
 * the chosen English terms to a file for a second run with --take-local.
 */
#include "team_sync_panel.h"

#include "copy_text.h"
#include "file_operations.h"
#include "gbk_codec.h"
#include "prompts.h"
#include "sync_program.h"
#include "sync_report.h"
#include "team_address.h"
#include "version_choice_dialog.h"

#include <QTemporaryDir>

namespace {

QString counts_line(const QString& label, const SyncCounts& counts) {
    // For example, the label 收到 with counts 3, 1 and 0 gives "收到：新增 3 条，修改 1 条，删除 0 条".
    return QStringLiteral("%1：新增 %2 条，修改 %3 条，删除 %4 条")
        .arg(label)
        .arg(counts.added)
        .arg(counts.changed)
        .arg(counts.deleted);
}

QString summary_of(const SyncOutcome& outcome) {
    QString text = QStringLiteral("已与团队词典同步。\n") +
                   counts_line(QStringLiteral("收到"), outcome.pulled) + u'\n' +
                   counts_line(QStringLiteral("送出"), outcome.pushed);
    // This line appears only when some local changes were held back for lack of write permission.
    if (outcome.not_pushed > 0)
        text +=
            QStringLiteral("\n没有写入团队词典的权限：本地的 %1 处更改没有送出，下次同步时再送。")
                .arg(outcome.not_pushed);
    for (const std::string& note : outcome.notes)
        text += u'\n' + QString::fromStdString(note);
    return text;
}

// The English of the chosen conflicts as --take-local reads them.
std::string chosen_terms_text(const std::vector<SyncConflict>& mine) {
    std::string bytes;
    for (const SyncConflict& conflict : mine) {
        append_copy_text(bytes, utf8_from_gbk(conflict.english));
        bytes += '\n';
    }
    return bytes;
}

} // namespace

TeamSyncPanel::TeamSyncPanel(Prompts& prompts, QWidget* window, std::string address_path,
                             std::string program)
    : prompts_(prompts), window_(window), address_path_(std::move(address_path)),
      program_(std::move(program)) {}

std::optional<QString> TeamSyncPanel::ask_address() {
    const std::string remembered = read_text_file(address_path_);
    std::optional<QString> address =
        prompts_.ask_text(window_, QStringLiteral("团队词典的地址（postgresql://主机/数据库）："),
                          QString::fromStdString(remembered).trimmed());
    if (!address)
        return std::nullopt;
    *address = address->trimmed();
    const std::string typed = address->toStdString();
    if (!names_a_server(typed)) {
        prompts_.warn(window_, QStringLiteral("团队词典的地址以 postgresql:// 开头:\n") + *address);
        return std::nullopt;
    }
    // An address with a password would be passed on the sync program's command line and written to
    // the remembered file, so it is refused here.
    if (address_holds_password(typed)) {
        prompts_.warn(window_, QStringLiteral("地址里不要写密码: 请把密码写进 ~/.pgpass 或环境变量 "
                                              "PGPASSWORD，同步时从那里读取。"));
        return std::nullopt;
    }
    return address;
}

bool TeamSyncPanel::run(const std::string& dictionary, const QString& address,
                        const QStringList& extra, SyncOutcome& outcome) {
    // The scratch directory and the report inside it are removed when run returns, after the
    // report has been read.
    QTemporaryDir scratch;
    const QString report = scratch.filePath(QStringLiteral("report.txt"));
    const SyncRun run =
        run_sync_program(program_,
                         QStringList{QStringLiteral("--dict"), QString::fromStdString(dictionary),
                                     QStringLiteral("sync"), QStringLiteral("--report"), report} +
                             extra + QStringList{QStringLiteral("--"), address},
                         window_);
    Failure report_error;
    // Success needs all four: a start, no cancel, exit code 0 and a report that reads. Otherwise
    // the chain below names the first failure that applies; a crash, for example, has exit_code -1
    // and shows the program's standard error.
    if (run.started && !run.cancelled && run.exit_code == 0 &&
        read_sync_report(report.toStdString(), outcome, report_error))
        return true;
    QString reason;
    if (!run.started)
        reason = QString::fromStdString(program_) + QStringLiteral(": 无法启动");
    else if (run.cancelled)
        reason = QStringLiteral("同步已取消。");
    else if (run.exit_code != 0)
        reason = run.errors;
    else
        reason = QString::fromStdString(report_error.message());
    prompts_.warn(window_, QStringLiteral("与团队词典同步失败，本地词典没有改变:\n") + reason);
    return false;
}

void TeamSyncPanel::sync(const std::string& dictionary, const std::function<void()>& reload) {
    const std::optional<QString> address = ask_address();
    if (!address)
        return;
    SyncOutcome outcome;
    const bool synced = run(dictionary, *address, {}, outcome);
    // Reload runs even after a failed or cancelled run, since the file may have been written.
    reload();
    if (!synced)
        return;
    // Remembered once it worked: a mistyped address is not offered again.
    write_file(address_path_, address->toStdString() + "\n");
    const QString text = summary_of(outcome);
    if (outcome.conflicts.empty())
        return prompts_.inform(window_, text);
    const std::vector<SyncConflict> mine =
        chosen_mine(outcome.conflicts, text, outcome.conflict_file);
    // Keeping the team's version everywhere needs no second sync.
    if (mine.empty())
        return;
    // The second run's outcome is not shown; on failure run has already warned the user.
    const bool sent = take_mine(dictionary, *address, mine);
    reload();
    if (sent)
        prompts_.inform(window_,
                        QStringLiteral("已采用我的 %1 条，并送到了团队词典。").arg(mine.size()));
}

bool TeamSyncPanel::take_mine(const std::string& dictionary, const QString& address,
                              const std::vector<SyncConflict>& mine) {
    QTemporaryDir scratch;
    const std::string chosen = scratch.filePath(QStringLiteral("mine.txt")).toStdString();
    Failure error;
    // The list file lives only until take_mine returns, which is after the second run has read it.
    if (!write_file(chosen, chosen_terms_text(mine), &error)) {
        prompts_.warn(window_, QString::fromStdString(error.message()));
        return false;
    }
    SyncOutcome outcome;
    return run(dictionary, address,
               {QStringLiteral("--take-local"), QString::fromStdString(chosen)}, outcome);
}

std::vector<SyncConflict> TeamSyncPanel::chosen_mine(const std::vector<SyncConflict>& conflicts,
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
    // The answer holds one flag per row, true where the second version column, the user's, was
    // chosen.
    const std::vector<bool> second = prompts_.choose_versions(
        window_, text, choices,
        {{QStringLiteral("英文"), QStringLiteral("团队的中文"), QStringLiteral("我的中文")},
         QStringLiteral("保留团队的"),
         QStringLiteral("采用我的")});
    std::vector<SyncConflict> mine;
    // Only rows that both lists cover count, so a shorter answer, even an empty one, takes the
    // user's version only for the rows it covers.
    for (size_t i = 0; i < conflicts.size() && i < second.size(); ++i)
        if (second[i])
            mine.push_back(conflicts[i]);
    return mine;
}
