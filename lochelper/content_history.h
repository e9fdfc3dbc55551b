#pragma once
// The whole contents that commands replaced, for Ctrl+Z and Ctrl+Shift+Z. Each one
// is kept outside the editor as compressed GBK bytes, so a long session of passes
// over a large file costs a small part of the text it held. The steps share a
// budget of compressed bytes: when it is exceeded, the oldest steps back go first,
// then the furthest steps forward, but the nearest step in each direction stays.

#include "file_encoding.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

// What the window keeps with a content besides its bytes. Whether it is saved is
// not kept: that depends on the last save, which may come after the step.
struct ContentMarks {
    bool help_view = false;
    // The encoding the content is saved in, kept by a step whose command changed it.
    std::optional<FileEncoding> encoding;
};

struct ContentStep {
    std::string content;
    ContentMarks marks;
};

class ContentHistory {
public:
    static constexpr size_t default_budget = size_t{64} << 20;
    explicit ContentHistory(size_t budget = default_budget) : budget_(budget) {}

    // A command is about to replace the present content: it becomes the step back,
    // and the steps forward no longer apply.
    void record(std::string_view present, ContentMarks marks);
    bool can_undo() const { return !back_.empty(); }
    bool can_redo() const { return !forward_.empty(); }
    // The nearest step back; the present content becomes the nearest step forward.
    ContentStep undo(std::string_view present, ContentMarks marks);
    // The nearest step forward; the present content becomes the nearest step back.
    ContentStep redo(std::string_view present, ContentMarks marks);
    // The content was edited by hand: the steps forward no longer apply.
    void forget_redo();
    // A content the next redo shows after the present one: typing that was undone
    // before a whole step was undone, so one redo chain runs through both.
    void push_redo(std::string_view content, ContentMarks marks);
    // The marks of the nearest step in each direction, if there is one.
    const ContentMarks* nearest_back_marks() const;
    const ContentMarks* nearest_forward_marks() const;
    // The nearest step back that is not the help view: the work the help replaced.
    const ContentStep* nearest_work_back();

    size_t undo_count() const { return back_.size(); }
    size_t redo_count() const { return forward_.size(); }
    // Compressed bytes held by every step.
    size_t stored_bytes() const { return stored_; }

private:
    struct Packed {
        std::string compressed;
        size_t size = 0;
        ContentMarks marks;
    };
    static Packed pack(std::string_view content, ContentMarks marks);
    static ContentStep unpack(const Packed& packed);
    void push(std::deque<Packed>& steps, Packed packed);
    ContentStep pop(std::deque<Packed>& steps);
    void keep_within_budget();

    size_t budget_;
    ContentStep work_back_; // the last answer of nearest_work_back
    size_t stored_ = 0;
    std::deque<Packed> back_;    // the nearest last
    std::deque<Packed> forward_; // the nearest last
};
