#include "tbx_format.h"

#include "file_operations.h"
#include "text_operations.h"

#include <expat.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

enum class Language { english, chinese, other };

// Names arrive as "namespace-URI\x01local" (or "local" alone): the local part is
// what TBX names, whatever prefix a file binds to its namespace.
constexpr char namespace_separator = '\x01';
const std::string xml_namespace = "http://www.w3.org/XML/1998/namespace";

std::string local_name(const XML_Char* name) {
    const std::string full = name;
    const size_t separator = full.rfind(namespace_separator);
    return separator == std::string::npos ? full : full.substr(separator + 1);
}

Language language_of(const XML_Char** attributes) {
    for (const XML_Char** attribute = attributes; *attribute; attribute += 2) {
        if (std::string(attribute[0]) != xml_namespace + namespace_separator + "lang")
            continue;
        const std::string lang = to_lower(attribute[1]);
        if (lang == "en" || lang == "en-us")
            return Language::english;
        if (lang == "zh" || lang == "zh-cn" || lang == "zh-hans")
            return Language::chinese;
    }
    return Language::other;
}

bool is_entry(const std::string& name) {
    return name == "termEntry" || name == "conceptEntry";
}

bool is_language_section(const std::string& name) {
    return name == "langSet" || name == "langSec";
}

// Elements nested deeper than this are no term base but an attack on the reader.
constexpr int deepest_nesting = 100;
// An entity declared by the file is expanded where it is referenced, before a
// term's length can be seen, so a few kilobytes of references become gigabytes of
// text. A term base needs none of its own.
const char* const declared_entities_reason =
    "文件自己声明了实体 (<!ENTITY>)，术语库用不到它，为安全起见不读取";
// A term longer than this many bytes is no term; it is skipped, and its text not kept.
constexpr size_t longest_term = 65536;

// What the parser's callbacks build: the entry being read and the first fault.
struct TbxReading {
    XML_Parser parser = nullptr;
    RecordSink* sink = nullptr;
    int depth = 0;
    bool root_seen = false;
    // The fault that stopped the parser; without one, expat's own error stands.
    std::optional<std::string> stop_reason;
    bool invalid_xml = false; // stop_reason is a fault of the XML, with its line

    bool in_entry = false;
    Language language = Language::other;
    std::optional<std::string> english;
    std::optional<std::string> chinese;
    bool entry_too_long = false;

    int term_depth = 0; // elements open inside the term being read, itself included
    std::string term;
    bool term_too_long = false;

    void stop(std::string reason, bool of_the_xml) {
        stop_reason = std::move(reason);
        invalid_xml = of_the_xml;
        XML_StopParser(parser, XML_FALSE);
    }

    void start_entry() {
        in_entry = true;
        language = Language::other;
        english.reset();
        chinese.reset();
        entry_too_long = false;
    }

    void end_term() {
        if (term_too_long) {
            entry_too_long = true;
            return;
        }
        std::optional<std::string>& slot = language == Language::english ? english : chinese;
        if (language != Language::other && !slot)
            slot = term;
    }

    void end_entry() {
        in_entry = false;
        if (entry_too_long)
            sink->skip(SkipReason::too_long);
        else if (english && chinese)
            sink->record(*english, *chinese);
        else
            sink->skip(SkipReason::not_a_pair);
    }
};

void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& reading = *static_cast<TbxReading*>(data);
    if (++reading.depth > deepest_nesting) {
        reading.stop("元素嵌套超过 " + std::to_string(deepest_nesting) + " 层", true);
        return;
    }
    const std::string local = local_name(name);
    if (!reading.root_seen && local != "martif" && local != "tbx") {
        reading.stop("不是 TBX 文件(根元素是 " + local + ")", false);
        return;
    }
    reading.root_seen = true;
    if (reading.term_depth > 0) {
        ++reading.term_depth;
    } else if (!reading.in_entry) {
        if (is_entry(local))
            reading.start_entry();
    } else if (is_language_section(local)) {
        reading.language = language_of(attributes);
    } else if (local == "term") {
        reading.term_depth = 1;
        reading.term.clear();
        reading.term_too_long = false;
    }
}

void XMLCALL on_end(void* data, const XML_Char* name) {
    auto& reading = *static_cast<TbxReading*>(data);
    --reading.depth;
    if (reading.term_depth > 0) {
        if (--reading.term_depth == 0)
            reading.end_term();
    } else if (reading.in_entry && is_entry(local_name(name))) {
        reading.end_entry();
    }
}

void XMLCALL on_text(void* data, const XML_Char* text, int length) {
    auto& reading = *static_cast<TbxReading*>(data);
    if (reading.term_depth == 0 || reading.term_too_long)
        return;
    reading.term.append(text, static_cast<size_t>(length));
    if (reading.term.size() > longest_term) {
        reading.term_too_long = true;
        reading.term = std::string();
    }
}

void XMLCALL on_entity_declaration(void* data, const XML_Char*, int, const XML_Char*, int,
                                   const XML_Char*, const XML_Char*, const XML_Char*,
                                   const XML_Char*) {
    static_cast<TbxReading*>(data)->stop(declared_entities_reason, false);
}

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

std::string invalid_xml_reason(XML_Parser parser, const std::string& what) {
    return "不是有效的 XML (第 " + std::to_string(XML_GetCurrentLineNumber(parser)) +
           " 行: " + what + ")";
}

// Feeds the file to the parser block by block: a large term base is never held
// whole. False with the reason of the first fault.
bool parse_stream(int descriptor, TbxReading& reading, std::string& reason) {
    constexpr int block_size = 1 << 16;
    for (;;) {
        void* block = XML_GetBuffer(reading.parser, block_size);
        if (!block) {
            reason = "内存不足";
            return false;
        }
        ssize_t got;
        do
            got = ::read(descriptor, block, block_size);
        while (got < 0 && errno == EINTR);
        if (got < 0) {
            reason = system_reason(errno);
            return false;
        }
        const bool last = got == 0;
        if (XML_ParseBuffer(reading.parser, static_cast<int>(got), last) != XML_STATUS_OK) {
            if (!reading.stop_reason)
                reason = invalid_xml_reason(reading.parser,
                                            XML_ErrorString(XML_GetErrorCode(reading.parser)));
            else if (reading.invalid_xml)
                reason = invalid_xml_reason(reading.parser, *reading.stop_reason);
            else
                reason = *reading.stop_reason;
            return false;
        }
        if (last)
            return true;
    }
}

// XML 1.0 has no place for control characters other than tab and line breaks, and
// a line break in text would read back as LF alone.
bool fits_xml(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
            return false;
    return true;
}

void append_escaped(std::string& out, const std::string& text) {
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

void append_language(std::string& out, const char* lang, const std::string& term) {
    out += "    <langSet xml:lang=\"";
    out += lang;
    out += "\">\n     <tig>\n      <term>";
    append_escaped(out, term);
    out += "</term>\n     </tig>\n    </langSet>\n";
}

// One space per level keeps a large term base readable and small.
const char* const document_start = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<!DOCTYPE martif SYSTEM \"TBXBasiccoreStructV02.dtd\">\n"
                                   "<martif type=\"TBX-Basic\" xml:lang=\"en\">\n"
                                   " <martifHeader>\n"
                                   "  <fileDesc>\n"
                                   "   <sourceDesc>\n"
                                   "    <p>Lexiro default.edb</p>\n"
                                   "   </sourceDesc>\n"
                                   "  </fileDesc>\n"
                                   "  <encodingDesc>\n"
                                   "   <p type=\"XCSURI\">TBXBasicXCSV02.xcs</p>\n"
                                   "  </encodingDesc>\n"
                                   " </martifHeader>\n"
                                   " <text>\n"
                                   "  <body>\n";
const char* const document_end = "  </body>\n </text>\n</martif>\n";

class TbxFormat : public ExchangeFormat {
public:
    const char* name() const override { return "TBX"; }
    const char* description() const override { return "TBX 术语库"; }
    std::vector<std::string> extensions() const override { return {"tbx"}; }

    bool read(const std::string& path, RecordSink& sink, Failure& failure) const override {
        // A FIFO or a directory is refused as every other format refuses it.
        const int descriptor = open_for_reading(path, &failure);
        if (descriptor < 0)
            return false;
        std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserFree> parser(
            XML_ParserCreateNS(nullptr, namespace_separator));
        if (!parser) {
            ::close(descriptor);
            return fail(&failure, path, "内存不足");
        }
        TbxReading reading;
        reading.parser = parser.get();
        reading.sink = &sink;
        XML_SetUserData(parser.get(), &reading);
        XML_SetElementHandler(parser.get(), on_start, on_end);
        XML_SetCharacterDataHandler(parser.get(), on_text);
        XML_SetEntityDeclHandler(parser.get(), on_entity_declaration);
        std::string reason;
        const bool parsed = parse_stream(descriptor, reading, reason);
        ::close(descriptor);
        if (!parsed)
            return fail(&failure, path, reason);
        if (!reading.root_seen)
            return fail(&failure, path, "不是 TBX 文件(没有元素)");
        return true;
    }

    bool can_write() const override { return true; }

    std::string write_start() const override { return document_start; }
    bool write_record(const ExchangeRecord& record, long written, std::string& out) const override {
        if (!fits_xml(record.english) || !fits_xml(record.chinese))
            return false;
        out += "   <termEntry id=\"c" + std::to_string(written + 1) + "\">\n";
        append_language(out, "en", record.english);
        append_language(out, "zh-CN", record.chinese);
        out += "   </termEntry>\n";
        return true;
    }
    std::string write_end() const override { return document_end; }
};

} // namespace

const ExchangeFormat& tbx_format() {
    static const TbxFormat format;
    return format;
}
