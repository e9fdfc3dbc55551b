#pragma once
// 同文填充: a repeated English line is translated once. In the three-line layout
// (GBK, CR LF lines), every translation line that still equals its source line
// takes the value of the first group, in file order, whose source line has the same
// English value (the bytes after the first "=", exactly; any key, any section) and
// whose translation line differs from its source line. The key part stays its own;
// every other line passes through byte for byte.
//
// A later group can teach an earlier one, so the pass holds its whole input and
// writes when the last line has arrived.

#include "line_pass.h"

#include <string>
#include <vector>

class FillPass : public LinePass {
public:
    void line(long n, std::string_view text, OutputSink& out, PassProgress& progress) override;
    void end(long count, OutputSink& out, PassProgress& progress) override;

private:
    class Lines;

    // Every line, kept in blocks that never move once filled, so holding a large
    // input copies each byte once instead of at every doubling of one string; of
    // each line only its length, since the lines are read back in order.
    std::vector<std::string> blocks_;
    std::vector<size_t> lengths_;
};

std::string fill_repeated_lines(const std::string& content, PassProgress& progress);
