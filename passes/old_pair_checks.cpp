/*
 * Checks an old source and translation before reuse takes them, and words the notes shown about a
 * pair in use; each refusal returns fail's result with a message naming the file.
 */
#include "old_pair_checks.h"

#include "file_operations.h"
#include "language_file.h"
#include "previous_release.h"
#include "reuse_pass.h"

const char* const swapped_old_pair_note = "上一版的英文原文里有许多条目是中文";

bool check_old_pair_paths(const std::string& source, const std::string& translation,
                          const std::string& input, Failure& error) {
    // Only a given input is compared, and this comes before the source-translation clash.
    if (!input.empty() && same_file(translation, input))
        return fail(&error, translation, "上一版的译文就是要处理的输入文件");
    if (same_file(source, translation))
        return fail(&error, translation, "上一版的译文和原文是同一个文件");
    return true;
}

bool check_old_file(const std::string& shown, const std::string& content, Failure& error) {
    // One NUL byte is taken for a binary file, before any line is read.
    if (content.find('\0') != std::string::npos)
        return fail(&error, shown, "这是二进制文件，不是语言文件");
    bool any_entry = false;
    for_each_language_line(content, [&](const FileLine& line) {
        // Only an entry with a non-empty key counts; every line is still visited.
        any_entry = any_entry || (line.kind == LineKind::entry && !line.key.empty());
    });
    if (!any_entry)
        return fail(&error, shown, "文件里没有 key=value 条目，没有可沿用的译文");
    return true;
}

std::vector<std::string> old_pair_notes(const PreviousRelease& previous) {
    std::vector<std::string> notes;
    const std::string paired = paired_sections_note(previous);
    if (!paired.empty())
        notes.push_back(paired);
    if (previous.long_lines_skipped() > 0)
        notes.push_back("上一版中有 " + std::to_string(previous.long_lines_skipped()) +
                        " 行超过 64 KB，不作沿用");
    return notes;
}
