#include "sync_report.h"

#include "copy_text.h"
#include "file_operations.h"
#include "gbk_codec.h"

#include <cstdio>

namespace {

constexpr std::string_view heading = "英文\t团队的中文\t本地的中文\n";
constexpr std::string_view deleted_text = "（已删除）";

std::string unescaped(std::string_view text) {
    std::string value;
    return read_copy_text(text, value) ? value : std::string(text);
}

TermChange side_of(std::string_view text) {
    if (text == deleted_text)
        return {{}, {}, true};
    return {{}, gbk_from_utf8(unescaped(text)), false};
}

std::string counts_text(const SyncCounts& counts) {
    return std::to_string(counts.added) + " added, " + std::to_string(counts.changed) +
           " changed, " + std::to_string(counts.deleted) + " deleted";
}

} // namespace

std::string sync_counts_text(const SyncOutcome& outcome) {
    return "pulled " + counts_text(outcome.pulled) + "; pushed " + counts_text(outcome.pushed);
}

bool read_sync_counts(std::string_view text, SyncCounts& pulled, SyncCounts& pushed) {
    const size_t at = text.find("pulled ");
    if (at == std::string_view::npos)
        return false;
    const std::string line(text.substr(at, text.find('\n', at) - at));
    return std::sscanf(line.c_str(),
                       "pulled %ld added, %ld changed, %ld deleted; pushed %ld added, %ld "
                       "changed, %ld deleted",
                       &pulled.added, &pulled.changed, &pulled.deleted, &pushed.added,
                       &pushed.changed, &pushed.deleted) == 6;
}

std::string conflict_file_path(const std::string& local_path) {
    return local_path + ".conflicts.txt";
}

bool keep_conflicts(const std::string& path, const std::vector<SyncConflict>& conflicts,
                    Failure& failure) {
    std::string bytes;
    if (file_exists(path) && !read_file(path, bytes, &failure))
        return false;
    if (bytes.empty())
        bytes = heading;
    for (const SyncConflict& conflict : conflicts) {
        append_copy_text(bytes, utf8_from_gbk(conflict.english));
        bytes += '\t';
        append_copy_text(bytes, conflict_side_text(conflict.team));
        bytes += '\t';
        append_copy_text(bytes, conflict_side_text(conflict.local));
        bytes += '\n';
    }
    return write_file(path, bytes, &failure);
}

std::vector<SyncConflict> listed_conflicts(const std::string& path, size_t first) {
    const std::string bytes = read_text_file(path);
    std::vector<SyncConflict> conflicts;
    size_t line_number = 0;
    for (size_t start = 0, end; (end = bytes.find('\n', start)) != std::string::npos;
         start = end + 1) {
        const std::string_view line(bytes.data() + start, end - start);
        if (line_number++ == 0 || line_number - 2 < first)
            continue;
        const size_t one = line.find('\t');
        const size_t two = one == std::string_view::npos ? one : line.find('\t', one + 1);
        if (two == std::string_view::npos)
            continue;
        conflicts.push_back({gbk_from_utf8(unescaped(line.substr(0, one))),
                             side_of(line.substr(one + 1, two - one - 1)),
                             side_of(line.substr(two + 1))});
    }
    return conflicts;
}
