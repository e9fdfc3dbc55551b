/*
 * Runs the sync program as a child process and waits for it inside a local event loop, so the
 * window keeps painting while a window-modal busy dialog blocks edits. The loop ends when the
 * process finishes, fails to start, or is cancelled by button or Esc. A cancel stops the process,
 * first by terminate and then by kill. The result records whether the program started or was
 * cancelled, its exit code, and its standard error text.
 */
#include "sync_program.h"

#include <QEventLoop>
#include <QProcess>
#include <QProgressDialog>

namespace {

// How long a stopped program may take to end before it is killed outright.
constexpr int terminate_grace_ms = 3000;

void stop(QProcess& process) {
    process.terminate();
    // Kill is used only when the program is still running after the grace period, and is followed
    // by an unlimited wait for it to end.
    if (!process.waitForFinished(terminate_grace_ms)) {
        process.kill();
        process.waitForFinished(-1);
    }
}

} // namespace

SyncRun run_sync_program(const std::string& program, const QStringList& arguments,
                         QWidget* window) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Standard output is thrown away; only standard error is kept, for the failure text.
    process.setStandardOutputFile(QProcess::nullDevice());
    QProgressDialog dialog(window);
    dialog.setObjectName(QStringLiteral("同步进度"));
    dialog.setWindowTitle(QStringLiteral("dictedit"));
    dialog.setLabelText(QStringLiteral("正在与团队词典同步…"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    dialog.setWindowModality(Qt::WindowModal);
    // A 0..0 range shows a busy indicator; with auto reset and auto close off, the dialog stays up
    // until the reset below.
    dialog.setRange(0, 0);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    QEventLoop loop;
    SyncRun run;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        // Only a failed start quits the loop here; a process that ran quits it through finished.
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    const auto cancel = [&] {
        run.cancelled = true;
        loop.quit();
    };
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop, cancel);
    // Esc cancels, as 取消 does.
    QObject::connect(&dialog, &QDialog::rejected, &loop, cancel);
    process.start(QString::fromStdString(program), arguments);
    // Shown at once: modal, it keeps the grid from edits the sync would not see.
    dialog.show();
    loop.exec();
    run.started = process.error() != QProcess::FailedToStart;
    if (run.cancelled)
        stop(process);
    else if (run.started && process.state() != QProcess::NotRunning)
        process.waitForFinished(-1);
    dialog.reset();
    // A crash reports -1 rather than whatever exitCode holds.
    run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return run;
}
