#pragma once
// Names a translation keeps in English (保留词): product and company names, font
// names, anything the translator decided not to translate. A line whose English
// words are all words of such names is not untranslated.

#include "file_stamp.h"

#include <string>
#include <string_view>
#include <unordered_set>

class KeptNames {
public:
    KeptNames() = default;
    // One name a line (GBK or ASCII text, CR LF or LF); empty lines and lines that
    // start with "#" are skipped. A name may have several words ("Visual Studio").
    static KeptNames from_text(std::string_view text);

    // Whether the word (ASCII letters) is a word of a kept name, ASCII case ignored.
    bool covers(std::string_view word) const;
    bool empty() const { return words_.empty(); }

private:
    std::unordered_set<std::string> words_; // in small letters
};

// The kept names of a file, read again only when the file changed (another size,
// time or file), so a large list costs one reading, not one a use.
class KeptNamesFile {
public:
    const KeptNames& names(const std::string& path);

private:
    bool read_ = false;
    std::string path_;
    FileStamp stamp_;
    KeptNames names_;
};
