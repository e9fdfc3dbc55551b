#pragma once
// dictedit syncs through `lochelper-cli --dict DICTIONARY sync ...` beside it, so the
// server's client library stays out of the editor and one program writes the
// dictionary in every sync. While it runs, a dialog modal to the window keeps the
// window drawn and offers 取消, which stops the program: a sync stopped at any moment
// leaves both sides whole.

#include <QString>
#include <QStringList>

#include <string>

class QWidget;

struct SyncRun {
    bool started = false;
    bool cancelled = false;
    int exit_code = -1;
    QString errors; // its standard error, UTF-8
};

SyncRun run_sync_program(const std::string& program, const QStringList& arguments, QWidget* window);
