/*
 * Stores each replaced content as a zstd-compressed Packed entry in one of two deques, back_ and
 * forward_, each with its nearest step last. stored_ always equals the compressed bytes held by
 * both deques: every push, pop, trim and forget_redo adjusts it by the same sizes. record, undo,
 * redo and push_redo each pack a content onto a deque and then trim to the budget; undo and redo
 * first pop the step they return from the opposite deque. Packed::size doubles as a flag, with
 * npos marking bytes that are kept uncompressed.
 */
#include "content_history.h"

#include <memory>
#include <zstd.h>

namespace {

// The fastest of the usual levels: a language file shrinks about tenfold at several
// hundred megabytes a second.
constexpr int compression_level = 1;

} // namespace

ContentHistory::Packed ContentHistory::pack(std::string_view content, ContentMarks marks) {
    // Left uninitialised, so only the pages the compressor writes are ever touched.
    const size_t bound = ZSTD_compressBound(content.size());
    const std::unique_ptr<char[]> buffer(new char[bound]);
    const size_t written =
        ZSTD_compress(buffer.get(), bound, content.data(), content.size(), compression_level);
    Packed packed;
    // Compressing into a buffer of the bound size cannot fail; keep the bytes as they
    // are should it ever do.
    if (ZSTD_isError(written))
        packed.compressed.assign(content);
    else
        packed.compressed.assign(buffer.get(), written);
    // npos tells unpack that the bytes are raw; otherwise size is the exact length to decompress
    // into, for example 0 for an empty content.
    packed.size = ZSTD_isError(written) ? std::string::npos : content.size();
    packed.marks = marks;
    return packed;
}

ContentStep ContentHistory::unpack(const Packed& packed) {
    ContentStep step{{}, packed.marks};
    if (packed.size == std::string::npos) {
        step.content = packed.compressed;
        return step;
    }
    // The output is sized from the stored original length, since decompression writes into exactly
    // that capacity.
    step.content.resize(packed.size);
    ZSTD_decompress(step.content.data(), step.content.size(), packed.compressed.data(),
                    packed.compressed.size());
    return step;
}

void ContentHistory::push(std::deque<Packed>& steps, Packed packed) {
    stored_ += packed.compressed.size();
    steps.push_back(std::move(packed));
}

ContentStep ContentHistory::pop(std::deque<Packed>& steps) {
    // The deque must not be empty; ContentSession checks can_undo or can_redo before calling undo
    // or redo.
    ContentStep step = unpack(steps.back());
    stored_ -= steps.back().compressed.size();
    steps.pop_back();
    return step;
}

void ContentHistory::keep_within_budget() {
    // The front is the oldest step, and keeping at least one leaves the nearest step. For example,
    // with a budget of 100 and back sizes 60, 50 and 40, dropping the 60 leaves 90 and stops.
    while (stored_ > budget_ && back_.size() > 1) {
        stored_ -= back_.front().compressed.size();
        back_.pop_front();
    }
    // Forward steps are trimmed only once the back deque is down to its last step or within the
    // budget.
    while (stored_ > budget_ && forward_.size() > 1) {
        stored_ -= forward_.front().compressed.size();
        forward_.pop_front();
    }
}

void ContentHistory::record(std::string_view present, ContentMarks marks) {
    // The redo steps are forgotten first, so their bytes do not count against the budget and push
    // old back steps out.
    forget_redo();
    push(back_, pack(present, marks));
    keep_within_budget();
}

ContentStep ContentHistory::undo(std::string_view present, ContentMarks marks) {
    ContentStep step = pop(back_);
    push(forward_, pack(present, marks));
    keep_within_budget();
    return step;
}

ContentStep ContentHistory::redo(std::string_view present, ContentMarks marks) {
    ContentStep step = pop(forward_);
    push(back_, pack(present, marks));
    keep_within_budget();
    return step;
}

void ContentHistory::forget_redo() {
    for (const Packed& packed : forward_)
        stored_ -= packed.compressed.size();
    forward_.clear();
}

void ContentHistory::push_redo(std::string_view content, ContentMarks marks) {
    push(forward_, pack(content, marks));
    keep_within_budget();
}

const ContentMarks* ContentHistory::nearest_back_marks() const {
    return back_.empty() ? nullptr : &back_.back().marks;
}

const ContentMarks* ContentHistory::nearest_forward_marks() const {
    return forward_.empty() ? nullptr : &forward_.back().marks;
}

// The answer lives in work_back_, so the pointer stays valid only until the next call; help-view
// steps are passed over, from the nearest back.
const ContentStep* ContentHistory::nearest_work_back() {
    for (auto step = back_.rbegin(); step != back_.rend(); ++step) {
        if (!step->marks.help_view) {
            work_back_ = unpack(*step);
            return &work_back_;
        }
    }
    return nullptr;
}
