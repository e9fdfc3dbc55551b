/*
 * Reads a list of kept names and answers whether a word belongs to one of them. Every word of
 * every name goes into one set in small letters, so a name's words are looked up separately.
 * KeptNamesFile keeps one parsed list and rereads it only when the path or the file's stamp
 * changes.
 */
#include "kept_names.h"

#include "file_operations.h"

#include "byte_classes.h"
#include "gbk_characters.h"

namespace {

std::string lowered(std::string_view word) {
    std::string out(word);
    for (char& c : out)
        c = ascii_lower(c);
    return out;
}

} // namespace

KeptNames KeptNames::from_text(std::string_view text) {
    KeptNames names;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Only a "#" as the first byte makes a comment; a line starting with a space and then "#"
        // is read for words.
        if (!line.empty() && line.front() == '#')
            continue;
        for (size_t i = 0; i < line.size();) {
            if (!is_ascii_letter(line[i])) {
                i += character_length(line, i);
                continue;
            }
            const size_t word = i;
            while (i < line.size() && (is_ascii_letter(line[i]) || line[i] == '\''))
                ++i;
            // Each word is added on its own: "Visual Studio" adds "visual" and "studio".
            names.words_.insert(lowered(line.substr(word, i - word)));
        }
    }
    return names;
}

bool KeptNames::covers(std::string_view word) const {
    return words_.count(lowered(word)) != 0;
}

const KeptNames& KeptNamesFile::names(const std::string& path) {
    // Stamped before reading: a change during the reading is read next time.
    const FileStamp now = file_stamp(path);
    // The list is reused only when the same path was read and its stamp is unchanged; any other
    // path rereads.
    if (read_ && path == path_ && now == stamp_)
        return names_;
    names_ = KeptNames::from_text(read_text_file(path));
    path_ = path;
    stamp_ = now;
    read_ = true;
    return names_;
}
