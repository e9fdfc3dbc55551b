#pragma once
// The check of accelerator markers in a translated value (accelerator_markers.h
// says what a marker is).

#include "accelerator_markers.h"
#include "finding.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
// "Edit.Copy"; "File" and "Edit" with the other menu titles), and numeric keys of one
// run (consecutive numbers within one thousand: "1000" to "1010" is a menu, "1012" or
// "2000" starts another). A clash the source already has, with any earlier line of
// the menu, is left alone too: its English letters are not the translator's doing.
class SectionAccelerators {
public:
    void start_section() {
        seen_.clear();
        last_number_ = -1;
    }
    // source_value: the line's source value, or nullptr when the file gives none.
    void check(std::string_view key, std::string_view value, const std::string_view* source_value,
               long line, Findings& findings);

private:
    // The menu a key belongs to: its run of numbers, or the key up to its last "."
    // or "_".
    std::string menu_of(std::string_view key);

    // A menu and a marked character, case folded.
    struct MenuCharacter {
        std::string menu;
        unsigned character;
        bool operator==(const MenuCharacter& other) const {
            return character == other.character && menu == other.menu;
        }
    };
    struct MenuCharacterHash {
        size_t operator()(const MenuCharacter& key) const;
    };
    struct Seen {
        long line; // the first with this character
        // The source characters of the lines marked with it so far; 0 for none known.
        std::vector<unsigned> source_characters;
    };
    std::unordered_map<MenuCharacter, Seen, MenuCharacterHash> seen_;
    long last_number_ = -1; // the last numeric key of the section
    long run_start_ = -1;   // the number that opened its run
};
