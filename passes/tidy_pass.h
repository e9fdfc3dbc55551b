#pragma once
// 整理快捷键: mends what 快捷键处理 leaves for a Chinese menu, on every line (GBK,
// CR LF lines). The first "(&X)" marker
// - that stands inside a Tab shortcut (a real Tab or the two characters "\t")
//   moves in front of the Tab: "Exit\tAlt+F(&x)4" -> "Exit(&X)\tAlt+F4";
// - that stands inside closing brackets at the end moves behind them:
//   "Sync interval (minutes(&i)):" -> "Sync interval (minutes)(&I):";
// - that stands behind the closing quote of a quoted value moves inside it:
//   "OK = \"确定\"(&o)" -> "OK = \"确定(&O)\"";
// and goes in front of a trailing "...", "…", ":", "：" or spaces. Its ASCII letter
// is upper-cased, as Chinese menus show it, but on a line carried from the old
// release, whose translator chose its case. A line whose marker is already right,
// or that has none, is not changed.

#include "line_origins.h"
#include "line_pass.h"

#include <string>
#include <string_view>

std::string tidy_accelerator(std::string_view line, bool keep_letter_case = false);

class TidyPass : public LinePass {
public:
    // `origins`, when given, says which lines were carried.
    explicit TidyPass(const LineOrigins* origins = nullptr) : origins_(origins) {}
    void line(long n, std::string_view text, OutputSink& out, PassProgress& progress) override;

private:
    const LineOrigins* origins_;
    // A short line's copy, with room to read 64 bytes from its start.
    alignas(16) char scratch_[64] = {};
};

std::string tidy_accelerators(const std::string& content, PassProgress& progress);
