#pragma once
// dictedit syncs through `lochelper-cli --dict DICTIONARY sync URI` beside it, so the
// server's client library stays out of the editor and one program does every sync.
// The window stays drawn while it runs.

#include <QString>

#include <string>

struct SyncRun {
    bool started = false;
    int exit_code = -1;
    QString errors; // its standard error, UTF-8
};

SyncRun run_sync_program(const std::string& program, const std::string& dictionary,
                         const QString& uri);
