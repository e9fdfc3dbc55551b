#pragma once
// Every line pass by name, in the order the window offers them: the command line's
// parser, dispatch and help text and the window's buttons and menu entries all read
// this one list, so a new pass is one file and one entry here.

#include "line_pass.h"

#include <memory>
#include <string_view>
#include <vector>

class DictionaryIndex;
class LineOrigins;
class PreviousRelease;
struct ReuseReport;

// What the passes of a run may need; a pass whose need is not met is never made.
struct PassResources {
    const DictionaryIndex* dictionary = nullptr;
    const PreviousRelease* previous_release = nullptr;
    ReuseReport* reuse_report = nullptr;
    // Who wrote each line of the content the pass is given; null for no such care.
    LineOrigins* origins = nullptr;
};

// Where the window offers a pass: a button at its fixed row of the button column,
// or an entry of the editor's context menu, in the order of this list.
struct WindowCommand {
    enum class Place { button, context_menu };
    Place place;
    int top;              // a button's row: pixels from the window's top
    std::string_view key; // in Qt's portable spelling ("Ctrl+E"); empty for none
    std::string_view tip; // what a button's tooltip says
};

struct PassInfo {
    enum class Needs { nothing, dictionary, previous_release };
    // What a pass does with the three-line layout.
    enum class Layout {
        any,   // works on any content
        makes, // lays the content out anew: every line it writes is the passes' own
        // keeps only the translation lines: a broken layout loses translations, which
        // the window asks about and the command line warns of
        undoes,
        needs, // works on the layout alone; other content gets "请先转成三行"
    };
    std::string_view name;    // the command line's word
    std::string_view chinese; // the window's name for it
    std::string_view help;    // one line, English
    Needs needs;
    std::unique_ptr<LinePass> (*make)(const PassResources& resources);
    Layout layout = Layout::any;
    WindowCommand window = {WindowCommand::Place::context_menu, 0, {}, {}};

    // Every line it writes is the passes' own: it makes the layout or undoes it.
    bool new_layout() const { return layout == Layout::makes || layout == Layout::undoes; }
    bool keeps_translations() const { return layout == Layout::undoes; }
    bool needs_layout() const { return layout == Layout::needs; }
};

const std::vector<PassInfo>& line_passes();
// The pass of that name, or null.
const PassInfo* find_line_pass(std::string_view name);
