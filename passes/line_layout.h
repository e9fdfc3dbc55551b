#pragma once
// The three-line layout: for every line a source line, a translation line and an
// empty separator line. Both passes take and give GBK content with CR LF lines.

#include "line_pass.h"

// Every line L becomes L CR LF L CR LF CR LF.
class ThreeLinePass : public LinePass {
public:
    void line(long n, std::string_view text, OutputSink& out, PassProgress& progress) override;
    double output_per_input() const override { return 2.0; }
};

// Keeps the lines at indexes 1, 4, 7, ... (the translation lines), each followed by
// CR LF. When the line count leaves a remainder of 1 on division by 3, the last
// kept index lies one past the last line and gives an empty line.
class SingleLinePass : public LinePass {
public:
    void line(long n, std::string_view text, OutputSink& out, PassProgress& progress) override;
    void end(long count, OutputSink& out, PassProgress& progress) override;
    double output_per_input() const override { return 0.5; }
};

std::string three_line_pass(const std::string& content, PassProgress& progress);
std::string single_line_pass(const std::string& content, PassProgress& progress);
