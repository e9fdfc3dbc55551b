#include "encoding_stream.h"

#include "gbk_characters.h"
#include "line_ends.h"
#include "unicode_codec.h"

namespace {

unsigned char byte_at(std::string_view text, size_t at) {
    return static_cast<unsigned char>(text[at]);
}

// How many bytes at the start hold whole characters: a UTF-8 sequence or a UTF-16
// pair cut by the end waits.
size_t complete_file_prefix(std::string_view text, FileEncoding encoding) {
    if (is_utf16(encoding))
        return utf16_whole_prefix(text, encoding == FileEncoding::utf16le);
    return utf8_whole_prefix(text);
}

// How many bytes at the start hold whole GB18030 characters (and, for LF line ends,
// no CR that an LF may follow).
size_t complete_program_prefix(std::string_view bytes, bool hold_last_cr) {
    size_t at = 0;
    while (at < bytes.size()) {
        at += first_non_ascii(bytes.substr(at));
        if (at == bytes.size())
            break;
        const unsigned char lead = byte_at(bytes, at);
        if (lead < 0x81 || lead == 0xFF) {
            ++at;
            continue;
        }
        if (at + 1 == bytes.size())
            return at;
        const unsigned char second = byte_at(bytes, at + 1);
        if (second >= 0x30 && second <= 0x39 && at + 4 > bytes.size())
            return at;
        at += character_length(bytes, at);
    }
    return hold_last_cr && !bytes.empty() && bytes.back() == '\r' ? bytes.size() - 1 : bytes.size();
}

} // namespace

bool ProgramBytesDecoder::decode(std::string_view block, std::string_view& bytes,
                                 std::string& reason) {
    if (encoding_ == FileEncoding::gbk) {
        bytes = block;
        return true;
    }
    // A block that starts on a character is read where it lies, not copied first.
    const bool whole_block = pending_.empty();
    if (!whole_block)
        pending_.append(block);
    std::string_view text = whole_block ? block : std::string_view(pending_);
    if (!started_) {
        const ByteOrderMark mark = mark_of(encoding_);
        const size_t length = mark_length(mark);
        if (text.size() < length) {
            bytes = {};
            return true;
        }
        started_ = true;
        if (mark != ByteOrderMark::none && byte_order_mark(text) == mark) {
            text.remove_prefix(length);
            consumed_ += length;
        }
    }
    const size_t complete = complete_file_prefix(text, encoding_);
    const std::string_view body = text.substr(0, complete);
    // ASCII is the same bytes in UTF-8 and in the program's: such a block goes on as
    // it came, valid as long as the block is.
    if (whole_block && !is_utf16(encoding_) && first_non_ascii(body) == body.size()) {
        bytes = body;
    } else {
        if (!program_bytes_from_body(body, encoding_, decoded_, reason)) {
            reason += "（从第 " + std::to_string(consumed_ + 1) + " 个字节起的一段里）";
            return false;
        }
        bytes = decoded_;
    }
    consumed_ += complete;
    pending_ = std::string(text.substr(complete));
    return true;
}

bool ProgramBytesDecoder::finish(std::string_view& bytes, std::string& reason) {
    bytes = {};
    if (pending_.empty())
        return true;
    if (is_utf16(encoding_)) {
        reason = "不是有效的 UTF-16：文件在一个字符中间结束";
        return false;
    }
    program_bytes_from_body(pending_, encoding_, decoded_, reason);
    pending_.clear();
    bytes = decoded_;
    return true;
}

std::string_view FileBytesEncoder::encode_complete(std::string_view bytes) {
    const bool converted = ending_ != LineEnding::crlf;
    const std::string ended = converted ? with_line_ends(bytes, ending_) : std::string();
    const std::string_view plain = converted ? std::string_view(ended) : bytes;
    encoded_.clear();
    append_file_bytes_from_program(encoded_, plain, encoding_, !started_, &stand_ins_);
    started_ = true;
    return encoded_;
}

std::string_view FileBytesEncoder::encode(std::string_view bytes) {
    // ASCII with CR LF is the same bytes in UTF-8: once the mark is out and nothing
    // waits, such a block goes as it is.
    if (started_ && pending_.empty() && ending_ == LineEnding::crlf &&
        (encoding_ == FileEncoding::utf8 || encoding_ == FileEncoding::utf8_bom) &&
        first_non_ascii(bytes) == bytes.size())
        return bytes;
    // The block itself when nothing waits, as is usual: no copy of it.
    std::string_view whole = bytes;
    if (!pending_.empty()) {
        joined_ = pending_;
        joined_.append(bytes);
        whole = joined_;
    }
    const size_t complete = complete_program_prefix(whole, ending_ != LineEnding::crlf);
    pending_.assign(whole.substr(complete));
    if (complete == 0 && started_)
        return {};
    return encode_complete(whole.substr(0, complete));
}

std::string_view FileBytesEncoder::finish() {
    joined_.swap(pending_);
    pending_.clear();
    if (joined_.empty() && started_)
        return {};
    return encode_complete(joined_);
}
