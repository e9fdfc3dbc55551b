#include "tbx_format.h"

#include "file_operations.h"

#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Language { english, chinese, other };

Language language_of(const QXmlStreamReader& xml) {
    const QString lang = xml.attributes().value(QStringLiteral("xml:lang")).toString().toLower();
    static const QStringList english = {QStringLiteral("en"), QStringLiteral("en-us")};
    static const QStringList chinese = {QStringLiteral("zh"), QStringLiteral("zh-cn"),
                                        QStringLiteral("zh-hans")};
    if (english.contains(lang))
        return Language::english;
    if (chinese.contains(lang))
        return Language::chinese;
    return Language::other;
}

bool is_entry(QStringView name) {
    return name == u"termEntry" || name == u"conceptEntry";
}

bool is_language_section(QStringView name) {
    return name == u"langSet" || name == u"langSec";
}

// Elements nested deeper than this are no term base but an attack on the reader.
constexpr int deepest_nesting = 100;
// The reader expands a declared entity where it is referenced, before a term's
// length can be seen, so a few kilobytes of references become gigabytes of text. A
// term base needs none of its own.
const char* const declared_entities_reason =
    "文件自己声明了实体 (<!ENTITY>)，术语库用不到它，为安全起见不读取";
// A term longer than this is no term; it is skipped, and its text not kept.
constexpr qsizetype longest_term = 65536;

// The text of the term element just opened, child elements' text included, read
// without recursion; too deep a nesting is an error of the reader.
std::optional<QString> read_term_text(QXmlStreamReader& xml) {
    QString text;
    bool too_long = false;
    for (int depth = 1; depth > 0 && !xml.atEnd();) {
        xml.readNext();
        if (xml.isStartElement() && ++depth > deepest_nesting) {
            xml.raiseError(QStringLiteral("元素嵌套超过 %1 层").arg(deepest_nesting));
            return std::nullopt;
        }
        if (xml.isEndElement())
            --depth;
        else if (xml.isCharacters() && !too_long) {
            text += xml.text();
            too_long = text.size() > longest_term;
        }
    }
    if (too_long)
        return std::nullopt;
    return text;
}

// Reads one entry, whose start tag the reader has just read, up to its end tag.
// Notes, definitions and the like hold no term element, so every term met inside
// belongs to the language section last opened.
void read_entry(QXmlStreamReader& xml, RecordSink& sink) {
    std::optional<QString> english;
    std::optional<QString> chinese;
    bool too_long = false;
    Language language = Language::other;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && is_entry(xml.name()))
            break;
        if (!xml.isStartElement())
            continue;
        if (is_language_section(xml.name())) {
            language = language_of(xml);
        } else if (xml.name() == u"term") {
            const std::optional<QString> term = read_term_text(xml);
            if (xml.hasError())
                return;
            if (!term) {
                too_long = true;
                continue;
            }
            std::optional<QString>& slot = language == Language::english ? english : chinese;
            if (language != Language::other && !slot)
                slot = *term;
        }
    }
    if (xml.hasError())
        return;
    if (too_long) {
        sink.skip(SkipReason::too_long);
        return;
    }
    if (english && chinese)
        sink.record(english->toStdString(), chinese->toStdString());
    else
        sink.skip(SkipReason::not_a_pair);
}

// Where the writer's UTF-8 goes: straight into the bytes the format returns, so a
// large term base is not held twice.
class AppendingDevice : public QIODevice {
public:
    explicit AppendingDevice(std::string& bytes) : bytes_(bytes) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        bytes_.append(data, static_cast<size_t>(size));
        return size;
    }

private:
    std::string& bytes_;
};

// XML 1.0 has no place for control characters other than tab and line breaks, and
// a line break in text would read back as LF alone.
bool fits_xml(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
            return false;
    return true;
}

void write_language(QXmlStreamWriter& xml, const char* lang, const std::string& term) {
    xml.writeStartElement(QStringLiteral("langSet"));
    xml.writeAttribute(QStringLiteral("xml:lang"), QString::fromLatin1(lang));
    xml.writeStartElement(QStringLiteral("tig"));
    xml.writeTextElement(QStringLiteral("term"), QString::fromStdString(term));
    xml.writeEndElement();
    xml.writeEndElement();
}

class TbxFormat : public ExchangeFormat {
public:
    const char* name() const override { return "TBX"; }
    const char* description() const override { return "TBX 术语库"; }
    std::vector<std::string> extensions() const override { return {"tbx"}; }

    bool read(const std::string& path, RecordSink& sink, Failure& failure) const override {
        // Read from the file as the parser goes: a large term base is never held
        // whole, neither as bytes nor as text.
        // A FIFO or a directory is refused as every other format refuses it.
        const int descriptor = open_for_reading(path, &failure);
        if (descriptor < 0)
            return false;
        QFile file;
        file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
        QXmlStreamReader xml(&file);
        bool root_seen = false;
        int depth = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isDTD() && !xml.entityDeclarations().isEmpty())
                return fail(&failure, path, declared_entities_reason);
            if (xml.isEndElement())
                --depth;
            if (!xml.isStartElement())
                continue;
            if (++depth > deepest_nesting) {
                xml.raiseError(QStringLiteral("元素嵌套超过 %1 层").arg(deepest_nesting));
                break;
            }
            if (!root_seen && xml.name() != u"martif" && xml.name() != u"tbx") {
                return fail(&failure, path,
                            std::string("不是 TBX 文件(根元素是 ") +
                                xml.name().toString().toStdString() + ")");
            }
            root_seen = true;
            if (is_entry(xml.name())) {
                read_entry(xml, sink);
                --depth; // read_entry ends at the entry's end tag
            }
        }
        if (xml.hasError()) {
            return fail(&failure, path,
                        std::string("不是有效的 XML (第 ") + std::to_string(xml.lineNumber()) +
                            " 行: " + xml.errorString().toStdString() + ")");
        }
        if (!root_seen) {
            return fail(&failure, path, "不是 TBX 文件(没有元素)");
        }
        return true;
    }

    bool can_write() const override { return true; }

    std::string write(const std::vector<ExchangeRecord>& records, long& left_out) const override {
        left_out = 0;
        std::string out;
        AppendingDevice device(out);
        QXmlStreamWriter xml(&device);
        // One space per level keeps a large term base readable and small.
        xml.setAutoFormatting(true);
        xml.setAutoFormattingIndent(1);
        xml.writeStartDocument();
        xml.writeDTD(QStringLiteral("<!DOCTYPE martif SYSTEM \"TBXBasiccoreStructV02.dtd\">"));
        xml.writeStartElement(QStringLiteral("martif"));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("TBX-Basic"));
        xml.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("en"));
        xml.writeStartElement(QStringLiteral("martifHeader"));
        xml.writeStartElement(QStringLiteral("fileDesc"));
        xml.writeStartElement(QStringLiteral("sourceDesc"));
        xml.writeTextElement(QStringLiteral("p"), QStringLiteral("Lexiro default.edb"));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("encodingDesc"));
        xml.writeStartElement(QStringLiteral("p"));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("XCSURI"));
        xml.writeCharacters(QStringLiteral("TBXBasicXCSV02.xcs"));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("text"));
        xml.writeStartElement(QStringLiteral("body"));
        long number = 0;
        for (const ExchangeRecord& record : records) {
            if (!fits_xml(record.english) || !fits_xml(record.chinese)) {
                ++left_out;
                continue;
            }
            xml.writeStartElement(QStringLiteral("termEntry"));
            xml.writeAttribute(QStringLiteral("id"), QStringLiteral("c%1").arg(++number));
            write_language(xml, "en", record.english);
            write_language(xml, "zh-CN", record.chinese);
            xml.writeEndElement();
        }
        xml.writeEndDocument();
        return out;
    }
};

} // namespace

const ExchangeFormat& tbx_file_format() {
    static const TbxFormat format;
    return format;
}
