/*
 * Checks the bytes and spaces of one translated line. check_line_bytes walks the line a character
 * at a time, using character_length both to classify each character and to step past it, and
 * reports each sort of fault at most once a line. check_trailing_spaces and check_spacing compare
 * the translation with the source value, so spaces the source already has pass. Every finding goes
 * through add, which points it into the checked file and takes its kind's name from the kinds
 * table.
 */
#include "byte_check.h"

#include "check_kinds.h"
#include "gbk_characters.h"
#include "text_operations.h"

#include <algorithm>

#include <cstdio>

namespace {

// Printable ASCII from 0x20 up to and including 0x7F passes without a character_length lookup.
bool is_plain(unsigned char byte) {
    return byte >= 0x20 && byte < 0x80;
}

std::string hex(unsigned char byte) {
    char text[8];
    // The buffer holds "0x" and two hex digits plus the terminator, so a control byte 0x0B prints
    // as "0x0B".
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

void add(Findings& findings, long line, CheckKind kind, std::string message) {
    findings.push_back(
        {Finding::File::checked, line, std::string(kind_name(kind)), std::move(message)});
}

} // namespace

void check_line_bytes(std::string_view text, long line, bool gbk_target, Findings& findings) {
    // One flag for each sort of fault: once a sort is reported, later bytes of that sort in the
    // same line fall through every branch silently.
    bool bad_byte = false;
    bool gb18030_only = false;
    bool lone_cr = false;
    bool lone_lf = false;
    bool control = false;
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (is_plain(byte) || byte == '\t') {
            ++i;
            continue;
        }
        // The same length serves two purposes: a 4 marks a GB18030-only character, and a 1 on a
        // high byte marks a byte that starts no character.
        const size_t length = character_length(text, i);
        // CR and LF are tested first and the control branch excludes them, so they are always
        // reported as newline findings, never as encoding ones; a second CR matches no branch and
        // is skipped.
        if (byte == '\r' && !lone_cr) {
            lone_cr = true;
            add(findings, line, CheckKind::newline,
                "行内有单独的 CR（第 " + std::to_string(i + 1) + " 个字节）");
        } else if (byte == '\n' && !lone_lf) {
            lone_lf = true;
            add(findings, line, CheckKind::newline,
                "行内有单独的 LF（第 " + std::to_string(i + 1) + " 个字节）");
        } else if (length == 4 && gbk_target && !gb18030_only) {
            gb18030_only = true;
            add(findings, line, CheckKind::encoding,
                "字符 " + quoted(text.substr(i, 4)) + " 只有 GB18030 才有，GBK 里没有");
        } else if (byte < 0x20 && byte != '\r' && byte != '\n' && !control) {
            // NUL and the other control bytes belong in no language file; a file of
            // them is no text at all.
            control = true;
            add(findings, line, CheckKind::encoding,
                "第 " + std::to_string(i + 1) + " 个字节 " + hex(byte) + " 是控制字符，不是文字");
        } else if (length == 1 && byte >= 0x80 && !bad_byte) {
            bad_byte = true;
            add(findings, line, CheckKind::encoding,
                "第 " + std::to_string(i + 1) + " 个字节 " + hex(byte) + " 不是 GBK 字符");
        }
        // The step is taken even for an unreported character, so a multi-byte character is never
        // reread from its second byte.
        i += length;
    }
}

void check_trailing_spaces(std::string_view text, std::string_view source_value, long line,
                           Findings& findings) {
    // Only the last byte is looked at: "打开 " against the source "Open" is reported, and against
    // the source "Open " it passes.
    if (text.empty() || text.back() != ' ')
        return;
    if (!source_value.empty() && source_value.back() == ' ')
        return;
    add(findings, line, CheckKind::whitespace, "行尾有原文没有的空格");
}

namespace {

// Whether the text holds the ideographic space "　" as a character of its own.
bool holds_ideographic_space(std::string_view text) {
    // Stepping by character keeps the test at character starts, so a trailing byte of one
    // character and the lead byte of the next are never read together as A1 A1; the at + 1 bound
    // leaves no half character at the end.
    for (size_t at = 0; at + 1 < text.size(); at += character_length(text, at))
        if (text[at] == '\xA1' && text[at + 1] == '\xA1')
            return true;
    return false;
}

} // namespace

void check_spacing(std::string_view value, std::string_view source_value, long line,
                   Findings& findings) {
    // find_first_not_of gives npos for a value of only spaces, and min turns that into the length:
    // "  ab" gives 2, "   " gives 3, "" gives 0.
    const auto leading = [](std::string_view text) {
        return std::min(text.find_first_not_of(' '), text.size());
    };
    // The double-space test looks only inside trimmed()'s result, so runs at the ends are left to
    // the leading and trailing tests.
    const std::string_view inner = trimmed(value);
    const std::string_view source_inner = trimmed(source_value);
    // The else-if chain reports at most one spacing fault a line, leading spaces first: "  保存"
    // against " Save" counts 2 against 1 and is reported.
    if (leading(value) > leading(source_value))
        add(findings, line, CheckKind::whitespace, "开头有原文没有的空格：" + quoted(value));
    else if (inner.find("  ") != std::string_view::npos &&
             source_inner.find("  ") == std::string_view::npos)
        add(findings, line, CheckKind::whitespace, "有原文没有的连续空格：" + quoted(value));
    else if (holds_ideographic_space(value) && !holds_ideographic_space(source_value))
        add(findings, line, CheckKind::whitespace, "有原文没有的全角空格：" + quoted(value));
}
