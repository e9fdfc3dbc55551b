#pragma once
// Accelerator markers in a translated value. A marker is "&" before a letter, a
// digit or a Chinese character, bare ("&Open") or in the Chinese form ("打开(&O)");
// "&&" is a literal ampersand and "&amp;" an entity, neither is a marker.

#include "finding.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct AcceleratorMarker {
    size_t position = 0;        // of the "&"
    std::string_view character; // the character it marks
    bool parenthesized = false; // "(&X)"
};

std::vector<AcceleratorMarker> accelerator_markers(std::string_view text);
// The first marker alone, which the menu uses; nothing when there is none.
std::optional<AcceleratorMarker> first_marker(std::string_view text);
// The text as a reader sees it: "(&X)" dropped, "&X" read as "X", "&&" as "&".
std::string without_markers(std::string_view text);

// A marker behind a Tab (inside the shortcut), splitting a word ("F(&N)3"), nested
// ("(F(&F))"), doubled or more than one in the value; a marker without a letter
// ("Tom  Jerry(& )"). At most one finding a line.
void check_marker_placement(std::string_view value, long line, Findings& findings);
// The source has a marker and the translation none, or the other way round.
void check_marker_presence(std::string_view value, std::string_view source_value, long line,
                           Findings& findings);

// The same marked character twice in one section, case ignored, reported at the later
// line. One section often holds a whole menu bar, so only keys of one menu are
// compared: those alike up to their last "." or "_" ("File.New" and "File.Open", not
// "Edit.Copy"; "File" and "Edit" with the other menu titles). A pair the source
// already marks alike is left alone too: its English letters are not the translator's
// doing.
class SectionAccelerators {
public:
    void start_section() { seen_.clear(); }
    // source_value: the line's source value, or nullptr when the file gives none.
    void check(std::string_view key, std::string_view value, const std::string_view* source_value,
               long line, Findings& findings);

private:
    // A menu (the key up to its last "." or "_") and a marked character, case folded.
    struct MenuCharacter {
        std::string_view menu;
        unsigned character;
        bool operator==(const MenuCharacter& other) const {
            return character == other.character && menu == other.menu;
        }
    };
    struct MenuCharacterHash {
        size_t operator()(const MenuCharacter& key) const;
    };
    struct Seen {
        long line;
        unsigned source_character; // 0 when the source has no marker or is not known
        bool has_source;
    };
    std::unordered_map<MenuCharacter, Seen, MenuCharacterHash> seen_;
};
