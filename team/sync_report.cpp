/*
 * Writes and reads two UTF-8 text files produced by a sync. The report holds the outcome (server,
 * counts, notes, conflict file and conflicts) as tab-separated lines after a fixed first line. The
 * conflict file lists English, team and local Chinese, and grows with each sync. Text is converted
 * from the dictionary's GBK, escaped with append_copy_text, and read back through read_copy_text
 * and gbk_from_utf8. each_line_fields splits either file into tab fields for the readers. The
 * report reader rejects a malformed line of a known kind and skips unknown kinds; listed_conflicts
 * skips any line that does not fit.
 */
#include "sync_report.h"

#include "copy_text.h"
#include "file_operations.h"
#include "gbk_codec.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace {

constexpr std::string_view heading = "英文\t团队的中文\t本地的中文\n";
constexpr std::string_view deleted_text = "（已删除）";
constexpr std::string_view report_first_line = "lexiro-sync-report 1\n";

// A side of a conflict in the conflict file: a 中文 that reads like the deleted mark
// gets a backslash, which COPY's escapes read back as nothing.
void append_side(std::string& bytes, const TermChange& side) {
    const std::string text = conflict_side_text(side);
    // Only a live side whose text equals the mark gets the backslash. A deleted side writes the
    // mark itself, so side_of can tell the two apart.
    if (!side.deleted && text == deleted_text)
        bytes += '\\';
    append_copy_text(bytes, text);
}

TermChange side_of(std::string_view text) {
    // Only the exact mark means deleted. Other text is unescaped, or taken raw when it does not
    // read, and then converted back to GBK.
    if (text == deleted_text)
        return {{}, {}, true};
    std::string value;
    return {{}, gbk_from_utf8(read_copy_text(text, value) ? value : std::string(text)), false};
}

std::string counts_text(const SyncCounts& counts) {
    return std::to_string(counts.added) + " added, " + std::to_string(counts.changed) +
           " changed, " + std::to_string(counts.deleted) + " deleted";
}

// The lines of `bytes`, each without its break, split at tabs.
template <typename Visit> void each_line_fields(std::string_view bytes, Visit visit) {
    // Only lines that end in a break are visited; text after the last break is ignored. A line
    // with no tab gives one field, and an empty line gives one empty field.
    for (size_t start = 0, end; (end = bytes.find('\n', start)) != std::string_view::npos;
         start = end + 1) {
        const std::string_view line = bytes.substr(start, end - start);
        std::vector<std::string_view> fields;
        for (size_t from = 0;;) {
            const size_t tab = line.find('\t', from);
            // When no tab is found, tab - from is huge and substr clamps it, taking the rest of
            // the line.
            fields.push_back(line.substr(from, tab - from));
            if (tab == std::string_view::npos)
                break;
            from = tab + 1;
        }
        visit(fields);
    }
}

void append_field(std::string& bytes, std::string_view utf8) {
    bytes += '\t';
    append_copy_text(bytes, utf8);
}

void append_counts(std::string& bytes, std::string_view name, const SyncCounts& counts) {
    bytes += std::string(name) + '\t' + std::to_string(counts.added) + '\t' +
             std::to_string(counts.changed) + '\t' + std::to_string(counts.deleted) + '\n';
}

void append_report_side(std::string& bytes, const TermChange& side) {
    // Each side takes two fields, a state and a text. A deleted side writes an empty text.
    bytes += side.deleted ? "\tdeleted" : "\tterm";
    append_field(bytes, side.deleted ? std::string() : utf8_from_gbk(side.chinese));
}

bool read_count(std::string_view field, long& count) {
    const std::string text(field);
    char* end = nullptr;
    errno = 0;
    count = std::strtol(text.c_str(), &end, 10);
    // A count must be a non-empty decimal that is read to its end, in range and not negative.
    return !text.empty() && *end == '\0' && errno == 0 && count >= 0;
}

bool read_counts(const std::vector<std::string_view>& fields, SyncCounts& counts) {
    // A counts line is exactly its kind followed by added, changed and deleted.
    return fields.size() == 4 && read_count(fields[1], counts.added) &&
           read_count(fields[2], counts.changed) && read_count(fields[3], counts.deleted);
}

bool read_report_side(std::string_view state, std::string_view text, TermChange& side) {
    std::string utf8;
    if ((state != "term" && state != "deleted") || !read_copy_text(text, utf8))
        return false;
    side.deleted = state == "deleted";
    side.chinese = gbk_from_utf8(utf8);
    return true;
}

bool read_conflict(const std::vector<std::string_view>& fields, SyncConflict& conflict) {
    std::string english;
    if (fields.size() != 6 || !read_copy_text(fields[1], english) ||
        !read_report_side(fields[2], fields[3], conflict.team) ||
        !read_report_side(fields[4], fields[5], conflict.local))
        return false;
    conflict.english = gbk_from_utf8(english);
    return true;
}

// One line of a report into the outcome; false for a line of a known kind that does
// not read.
bool read_report_line(const std::vector<std::string_view>& fields, SyncOutcome& outcome) {
    // fields always has at least one entry, since each_line_fields pushes one before checking for
    // a tab.
    const std::string_view kind = fields[0];
    std::string text;
    if (kind == "server" || kind == "conflict-file" || kind == "note") {
        if (fields.size() != 2 || !read_copy_text(fields[1], text))
            return false;
        if (kind == "server")
            outcome.server = text;
        else if (kind == "conflict-file")
            outcome.conflict_file = text;
        else
            outcome.notes.push_back(text);
        return true;
    }
    if (kind == "pulled")
        return read_counts(fields, outcome.pulled);
    if (kind == "pushed")
        return read_counts(fields, outcome.pushed);
    if (kind == "not-pushed")
        return fields.size() == 2 && read_count(fields[1], outcome.not_pushed);
    if (kind == "conflict") {
        SyncConflict conflict;
        if (!read_conflict(fields, conflict))
            return false;
        outcome.conflicts.push_back(std::move(conflict));
    }
    return true;
}

} // namespace

std::string sync_counts_text(const SyncOutcome& outcome) {
    return "pulled " + counts_text(outcome.pulled) + "; pushed " + counts_text(outcome.pushed);
}

bool write_sync_report(const std::string& path, const SyncOutcome& outcome, Failure& failure) {
    // Lines are written in the kinds read_report_line knows: server, the two count lines and
    // not-pushed, then the optional conflict-file, notes and conflicts.
    std::string bytes(report_first_line);
    bytes += "server";
    append_field(bytes, outcome.server);
    bytes += '\n';
    append_counts(bytes, "pulled", outcome.pulled);
    append_counts(bytes, "pushed", outcome.pushed);
    bytes += "not-pushed\t" + std::to_string(outcome.not_pushed) + '\n';
    if (!outcome.conflict_file.empty()) {
        bytes += "conflict-file";
        append_field(bytes, outcome.conflict_file);
        bytes += '\n';
    }
    for (const std::string& note : outcome.notes) {
        bytes += "note";
        append_field(bytes, note);
        bytes += '\n';
    }
    for (const SyncConflict& conflict : outcome.conflicts) {
        bytes += "conflict";
        append_field(bytes, utf8_from_gbk(conflict.english));
        append_report_side(bytes, conflict.team);
        append_report_side(bytes, conflict.local);
        bytes += '\n';
    }
    return write_file(path, bytes, &failure);
}

bool read_sync_report(const std::string& path, SyncOutcome& outcome, Failure& failure) {
    // The outcome is reset first, so a failed read never leaves fields from an earlier report.
    outcome = SyncOutcome{};
    std::string bytes;
    if (!read_file(path, bytes, &failure))
        return false;
    if (bytes.compare(0, report_first_line.size(), report_first_line) != 0)
        return fail(&failure, path, "不是这个版本能读的同步报告");
    // The file must end in a break. Otherwise each_line_fields would silently drop a cut-off last
    // line.
    bool whole = !bytes.empty() && bytes.back() == '\n';
    each_line_fields(std::string_view(bytes).substr(report_first_line.size()),
                     [&](const std::vector<std::string_view>& fields) {
                         // read_report_line runs before the && so every line is still read after a
                         // bad one, while any failure keeps whole false.
                         whole = read_report_line(fields, outcome) && whole;
                     });
    return whole || fail(&failure, path, "同步报告不完整或已损坏");
}

std::string conflict_file_path(const std::string& local_path) {
    return local_path + ".conflicts.txt";
}

bool keep_conflicts(const std::string& path, const std::vector<SyncConflict>& conflicts,
                    Failure& failure) {
    std::string bytes;
    // An existing file is read so new conflicts are added after the old ones. A missing file
    // starts out empty.
    if (file_exists(path) && !read_file(path, bytes, &failure))
        return false;
    // The heading is written only when the file is absent or empty, so it appears once at the top.
    if (bytes.empty())
        bytes = heading;
    for (const SyncConflict& conflict : conflicts) {
        append_copy_text(bytes, utf8_from_gbk(conflict.english));
        bytes += '\t';
        append_side(bytes, conflict.team);
        bytes += '\t';
        append_side(bytes, conflict.local);
        bytes += '\n';
    }
    // The whole file is rewritten in one write_file call with the old and new conflicts together.
    return write_file(path, bytes, &failure);
}

std::vector<SyncConflict> listed_conflicts(const std::string& path) {
    std::vector<SyncConflict> conflicts;
    bool heading_line = true;
    each_line_fields(read_text_file(path), [&](const std::vector<std::string_view>& fields) {
        // The first line is skipped as the heading, and any line without exactly three fields is
        // skipped.
        if (std::exchange(heading_line, false) || fields.size() != 3)
            return;
        std::string english;
        // An English that does not unescape is taken raw, so an edited line still lists instead of
        // failing.
        if (!read_copy_text(fields[0], english))
            english = std::string(fields[0]);
        conflicts.push_back({gbk_from_utf8(english), side_of(fields[1]), side_of(fields[2])});
    });
    return conflicts;
}
