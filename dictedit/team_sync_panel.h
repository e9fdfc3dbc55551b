#pragma once
// dictedit's 与团队词典同步…: asks for the team's address (remembered beside the
// dictionary once a sync with it succeeded), runs the sync through lochelper-cli
// (sync_program.h), reads what it did from its report (sync --report), says what came
// in and what went out, and lists the conflicts for a choice each between the team's
// version and the user's; the user's chosen ones go to the team by a second sync with
// --take-local, so only lochelper-cli ever writes the dictionary in a sync.

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class Prompts;
class QWidget;
struct SyncConflict;
struct SyncOutcome;

class TeamSyncPanel {
public:
    TeamSyncPanel(Prompts& prompts, QWidget* window, std::string address_path, std::string program);
    // The program that syncs: lochelper-cli beside dictedit unless a test names another.
    void set_program(std::string program) { program_ = std::move(program); }
    // Syncs the dictionary at `dictionary`; `reload` runs after every sync that ran,
    // since the file may have changed.
    void sync(const std::string& dictionary, const std::function<void()>& reload);

private:
    std::optional<QString> ask_address();
    // Runs one sync; false after telling the user why it failed or that it was stopped.
    bool run(const std::string& dictionary, const QString& address, const QStringList& extra,
             SyncOutcome& outcome);
    std::vector<SyncConflict> chosen_mine(const std::vector<SyncConflict>& conflicts,
                                          const QString& summary, const std::string& conflict_file);
    bool take_mine(const std::string& dictionary, const QString& address,
                   const std::vector<SyncConflict>& mine);

    Prompts& prompts_;
    QWidget* window_;
    const std::string address_path_;
    std::string program_;
};
