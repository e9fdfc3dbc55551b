#pragma once
// 同文填充: a repeated English line is translated once. In the three-line layout
// (GBK, CR LF lines), every translation line that still equals its source line
// takes the value of the first group, in file order, whose source line has the same
// English value (the bytes after the first "=", exactly; any key, any section) and
// whose translation line differs from its source line. The key part stays its own;
// every other line passes through byte for byte.
//
// It is meant for the three-line layout alone (the registry says so, and both
// programs refuse other content before it runs).
// A later group can teach an earlier one. Shown the input ahead, the pass learns
// every translation first and then writes its lines as they come; otherwise it
// holds its whole input and writes when the last line has arrived.

#include "line_origins.h"
#include "line_pass.h"

#include <string>
#include <unordered_map>
#include <vector>

class FillPass : public LinePass {
public:
    // A line that `carried` says reuse carried over is left as it is.
    // The lines it fills are marked as the passes'.
    explicit FillPass(LineOrigins* carried = nullptr) : carried_(carried) {}
    void line(long n, std::string_view text, OutputSink& out, PassProgress& progress) override;
    void end(long count, OutputSink& out, PassProgress& progress) override;
    bool reads_ahead() const override { return true; }
    void look_ahead(long n, std::string_view text) override;
    void looked_ahead(long) override;

private:
    class Lines;

    // Notes the translation a group teaches. A `lasting` text stays where it is for
    // the pass's life; any other is copied when it is kept.
    void learn(long n, std::string_view text, bool lasting);
    void write(long n, std::string_view text, OutputSink& out);
    // A copy of the text that stays where it is for the pass's life.
    std::string_view kept(std::string_view text);

    LineOrigins* carried_;
    bool looked_ahead_ = false;
    // The first translation of every English value, from the groups learnt so far.
    std::unordered_map<std::string_view, std::string_view> translations_;
    std::string_view source_; // the source line of the group being learnt
    std::string source_copy_; // where it is kept when it does not last
    std::string above_;       // the source line of the group being written
    // Kept text, in blocks that never move once filled, so holding a large input
    // copies each byte once instead of at every doubling of one string; of each line
    // held only its length, since the lines are read back in order.
    std::vector<std::string> blocks_;
    std::vector<size_t> lengths_;
};

std::string fill_repeated_lines(const std::string& content, PassProgress& progress,
                                LineOrigins* carried = nullptr);
