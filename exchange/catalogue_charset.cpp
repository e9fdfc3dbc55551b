/*
 * Converts a gettext catalogue's text to UTF-8 in two steps. catalogue_charset pulls the charset
 * name out of the header entry. to_utf8 then lowers that name and chooses one of three paths: pass
 * the text through unchanged, send it to the program's GBK codec, or hand it to iconv under the
 * name exactly as the header gave it.
 */
#include "catalogue_charset.h"

#include "gbk_codec.h"
#include "text_operations.h"

#include <cerrno>
#include <iconv.h>
#include <vector>

namespace {

bool is_utf8_name(const std::string& charset) {
    // "CHARSET" is the placeholder of a catalogue template nobody filled in.
    return charset == "utf-8" || charset == "utf8" || charset == "ascii" || charset == "us-ascii" ||
           charset == "charset";
}

bool is_gb_name(const std::string& charset) {
    return charset == "gbk" || charset == "gb2312" || charset == "gb18030" || charset == "cp936" ||
           charset == "euc-cn";
}

bool iconv_to_utf8(const std::string& charset, const std::string& text, std::string& utf8,
                   std::string& reason) {
    const iconv_t converter = iconv_open("UTF-8", charset.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        reason = "不认识的字符集 " + charset;
        return false;
    }
    std::vector<char> input(text.begin(), text.end());
    // The output buffer gets four bytes for each input byte plus four, and the whole text goes
    // through a single iconv call.
    std::vector<char> output(text.size() * 4 + 4);
    char* in = input.data();
    size_t in_left = input.size();
    char* out = output.data();
    size_t out_left = output.size();
    const size_t result = iconv(converter, &in, &in_left, &out, &out_left);
    iconv_close(converter);
    if (result == static_cast<size_t>(-1)) {
        reason = "文本不是有效的 " + charset + " 编码";
        return false;
    }
    // out_left is the room left unused, so the converted text is the buffer size minus it.
    utf8.assign(output.data(), output.size() - out_left);
    return true;
}

} // namespace

std::string catalogue_charset(const std::string& header) {
    const std::string lower = to_lower(header);
    // The search runs on a lowered copy, so "Charset=" also matches. The value is then cut from
    // the original header and keeps its case. For example, "Content-Type: text/plain;
    // charset=GBK\n" yields "GBK": the name starts 8 bytes past the match and ends before the
    // newline.
    const size_t at = lower.find("charset=");
    if (at == std::string::npos)
        return "UTF-8";
    const size_t start = at + 8;
    const size_t end = header.find_first_of(" ;\r\n\t", start);
    // With no delimiter after the name, the rest of the header is taken. An empty value after
    // "charset=" gives an empty name.
    return header.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool to_utf8(const std::string& charset, const std::string& text, std::string& utf8,
             std::string& reason) {
    const std::string name = to_lower(charset);
    if (is_utf8_name(name)) {
        utf8 = text;
        return true;
    }
    // GB names go to the program's own codec, never to iconv.
    if (is_gb_name(name)) {
        utf8 = utf8_from_gbk(text);
        return true;
    }
    return iconv_to_utf8(charset, text, utf8, reason);
}
