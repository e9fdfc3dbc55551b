#pragma once
// Who wrote each line of a content last, so that later passes leave alone what
// they must not spoil: reuse never writes over a translation line the translator
// changed, and translate and fill never change a line that reuse carried over.
// A content read from a file is the translator's; 转成三行 and 转成单行 make every
// line the passes' own.

#include <cstdint>
#include <string_view>
#include <vector>

enum class LineOrigin : uint8_t {
    translator, // as the file held it, or typed since
    passes,     // as a pass wrote it
    carried,    // carried over from the previous release by reuse
};

class LineOrigins {
public:
    explicit LineOrigins(LineOrigin fallback = LineOrigin::translator) : fallback_(fallback) {}
    // Line n, from 1.
    LineOrigin at(long n) const;
    void set(long n, LineOrigin origin);
    // Every line `fallback`, none set on its own.
    void reset(LineOrigin fallback);
    bool any_carried() const;

private:
    LineOrigin fallback_;
    std::vector<LineOrigin> lines_; // lines set on their own, from line 1; beyond, fallback
};

// What the passes last wrote into the window, a hash and an origin for each
// translation line (the second of each group of three: the only lines reuse,
// translate and fill write), so the lines the translator changed since (typing, a
// suggestion taken, a group inserted or deleted, an undo) can be told apart from
// those the passes left as they were.
class WrittenLines {
public:
    void remember(std::string_view content, const LineOrigins& origins);
    // After opening a file: the passes have written nothing.
    void forget();
    // The origin of every translation line of the content as it is now: a line as
    // the passes left it keeps its origin, matched in order; any other is the
    // translator's. Other lines are the passes'.
    LineOrigins origins_of(std::string_view content) const;
    // Whether a line the passes left is one reuse carried.
    bool any_carried() const;
    // The lines as bytes, for a later program that reads the same file, and back;
    // false, with nothing taken, for bytes that are no such record.
    std::string to_bytes() const;
    bool from_bytes(std::string_view bytes);

private:
    std::vector<uint32_t> hashes_;
    std::vector<LineOrigin> origins_;
};
