#include "sync_program.h"

#include <QEventLoop>
#include <QProcess>

SyncRun run_sync_program(const std::string& program, const std::string& dictionary,
                         const QString& uri) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process.start(QString::fromStdString(program),
                  {QStringLiteral("--dict"), QString::fromStdString(dictionary),
                   QStringLiteral("sync"), uri});
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    SyncRun run;
    run.started = process.error() != QProcess::FailedToStart;
    if (run.started && process.state() != QProcess::NotRunning)
        process.waitForFinished(-1);
    run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return run;
}
