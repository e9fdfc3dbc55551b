#include "encoding_stream.h"

#include "gbk_characters.h"
#include "line_ends.h"

namespace {

unsigned char byte_at(std::string_view text, size_t at) {
    return static_cast<unsigned char>(text[at]);
}

size_t bom_length(FileEncoding encoding) {
    switch (encoding) {
    case FileEncoding::utf8_bom:
        return 3;
    case FileEncoding::utf16le:
    case FileEncoding::utf16be:
        return 2;
    default:
        return 0;
    }
}

// How many bytes at the start hold whole characters: a UTF-8 sequence or a UTF-16
// pair cut by the end waits.
size_t complete_file_prefix(std::string_view text, FileEncoding encoding) {
    if (encoding == FileEncoding::utf16le || encoding == FileEncoding::utf16be) {
        size_t end = text.size() - text.size() % 2;
        if (end >= 2) {
            const unsigned char high =
                byte_at(text, encoding == FileEncoding::utf16le ? end - 1 : end - 2);
            if (high >= 0xD8 && high <= 0xDB)
                end -= 2;
        }
        return end;
    }
    for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const unsigned char byte = byte_at(text, text.size() - back);
        if (byte < 0x80)
            return text.size();
        if (byte >= 0xC0) {
            const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            return length > back ? text.size() - back : text.size();
        }
    }
    return text.size();
}

// How many bytes at the start hold whole GB18030 characters (and, for LF line ends,
// no CR that an LF may follow).
size_t complete_program_prefix(std::string_view bytes, bool lf) {
    size_t at = 0;
    while (at < bytes.size()) {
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
    return lf && !bytes.empty() && bytes.back() == '\r' ? bytes.size() - 1 : bytes.size();
}

} // namespace

bool ProgramBytesDecoder::decode(std::string_view block, std::string_view& bytes,
                                 std::string& reason) {
    if (encoding_ == FileEncoding::gbk) {
        bytes = block;
        return true;
    }
    pending_.append(block);
    std::string_view text = pending_;
    if (!started_) {
        const size_t bom = bom_length(encoding_);
        if (text.size() < bom) {
            bytes = {};
            return true;
        }
        started_ = true;
        if (bom != 0 && detect_file_encoding(text.substr(0, bom)) == encoding_) {
            text.remove_prefix(bom);
            consumed_ += bom;
        }
    }
    const size_t complete = complete_file_prefix(text, encoding_);
    if (!program_bytes_from_file(text.substr(0, complete), encoding_, decoded_, reason)) {
        reason += "（从第 " + std::to_string(consumed_ + 1) + " 个字节起的一段里）";
        return false;
    }
    consumed_ += complete;
    pending_ = std::string(text.substr(complete));
    bytes = decoded_;
    return true;
}

bool ProgramBytesDecoder::finish(std::string& reason) const {
    if (pending_.empty())
        return true;
    reason = std::string("不是有效的 ") +
             (encoding_ == FileEncoding::utf16le || encoding_ == FileEncoding::utf16be ? "UTF-16"
                                                                                       : "UTF-8") +
             "：文件在一个字符中间结束";
    return false;
}

std::string_view FileBytesEncoder::encode_complete(std::string_view bytes) {
    const std::string lf_bytes = lf_ ? with_lf_line_ends(bytes) : std::string();
    const std::string_view plain = lf_ ? std::string_view(lf_bytes) : bytes;
    const std::string body = file_bytes_from_program(plain, encoding_);
    const size_t bom = started_ ? bom_length(encoding_) : 0;
    started_ = true;
    encoded_.assign(body, bom, std::string::npos);
    return encoded_;
}

std::string_view FileBytesEncoder::encode(std::string_view bytes) {
    joined_ = pending_;
    joined_.append(bytes);
    const size_t complete = complete_program_prefix(joined_, lf_);
    pending_ = joined_.substr(complete);
    joined_.resize(complete);
    if (joined_.empty() && started_)
        return {};
    return encode_complete(joined_);
}

std::string_view FileBytesEncoder::finish() {
    joined_.swap(pending_);
    pending_.clear();
    if (joined_.empty() && started_)
        return {};
    return encode_complete(joined_);
}
