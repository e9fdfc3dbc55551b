#pragma once
// Line ends that are not CR LF. The programs' line model is CR LF: a bare LF is an
// ordinary byte inside a line, so a file written by a Unix editor is one long line
// to every pass. These find such a file and convert it, also block by block.

#include <string>
#include <string_view>

// Converts bare LFs (an LF not preceded by CR) to CR LF in content that arrives in
// blocks of any size, and notes on which line the first one stood (counted by CR LF,
// as the passes count lines).
class LineEndWatch {
public:
    explicit LineEndWatch(bool convert) : convert_(convert) {}
    // The block as it goes on: converted when asked for, else as it came.
    std::string_view feed(std::string_view block);
    // The line (from 1) of the first bare LF seen so far, or 0.
    long first_bare_lf_line() const { return first_bare_lf_line_; }

private:
    bool convert_;
    bool last_was_cr_ = false;
    long crlf_count_ = 0;
    long first_bare_lf_line_ = 0;
    std::string converted_;
};

// How a file's lines end; the passes always see CR LF.
enum class LineEnding { crlf, lf, cr };

// Converts the lines of a file with CR-only line ends (old Mac files) to CR LF, in
// blocks of any size: every CR that no LF follows gets one.
class CrLineReading {
public:
    // The block as the passes' lines, valid until the next call.
    std::string_view feed(std::string_view block);

private:
    bool last_was_cr_ = false;
    std::string converted_;
};

// Whether the lines of a content end in a bare CR: its CRs that no LF follows
// outnumber its LFs, and there are at least two.
bool lines_end_in_cr(std::string_view content);
// The content with every CR that no LF follows made CR LF.
std::string with_crlf_from_cr(std::string_view content);
// The content with its CR LF line ends made `ending`.
std::string with_line_ends(std::string_view content, LineEnding ending);

// The line (from 1) of the first bare LF of a whole content, or 0.
long first_bare_lf_line(std::string_view content);
// The content with every bare LF made CR LF.
std::string with_crlf_line_ends(std::string_view content);

// Whether the lines of a content end in LF: its bare LFs outnumber its CR LFs. A CR LF
// file with a stray LF inside a value is not such a file.
bool lines_end_in_lf(std::string_view content);
// The content with every CR LF made a bare LF: the way back for a file that came
// with LF line ends.
std::string with_lf_line_ends(std::string_view content);
// A file that is only read (an old pair, a source to compare with) as the passes'
// lines: LF or CR-only line ends become CR LF, and a stray CR that ends the last line is a line
// end too, so no value carries a CR with it.
std::string crlf_lines_for_reading(std::string content);
