#include "command_line.h"

#include "exchange_format.h"

#include <algorithm>

const std::vector<std::string>& pass_names() {
    static const std::vector<std::string> names = {"accel", "three", "translate", "single"};
    return names;
}

namespace {

// One line per exchange format, from the registry the windows use too.
std::string format_lines() {
    std::string lines;
    for (const ExchangeFormat* format : exchange_formats()) {
        std::string extensions;
        for (const std::string& extension : format->extensions())
            extensions += (extensions.empty() ? "." : " .") + extension;
        extensions.resize(std::max<size_t>(extensions.size() + 1, 12), ' ');
        lines += "  " + extensions + format->name() + "  " + format->description() +
                 (format->can_write() ? "" : "  (import only 仅导入)") + "\n";
    }
    return lines;
}

} // namespace

std::string usage_text() {
    return "Usage: lochelper-cli [--dict PATH] [--input FILE] [--output FILE] PASS [PASS ...]\n"
           "       lochelper-cli [--dict PATH] import FILE...\n"
           "       lochelper-cli [--dict PATH] export FILE\n"
           "       lochelper-cli [--dict PATH] harvest SOURCE TRANSLATED\n"
           "用法: lochelper-cli [--dict 词典] [--input 输入文件] [--output 输出文件] 处理 [处理 "
           "...]\n"
           "\n"
           "Applies the passes, in the order given, to a GBK language file with CR LF lines.\n"
           "按给出的顺序对 GBK 编码、CR LF 换行的语言包文件执行各项处理。\n"
           "\n"
           "PASS / 处理:\n"
           "  accel      move accelerator markers: \"&Open...\" -> \"Open(&O)...\"   快捷键处理\n"
           "  three      three-line layout: source, translation, empty line         转成三行\n"
           "  translate  pre-translate the translation lines from the dictionary    自动翻译\n"
           "  single     keep only the translation lines                            转成单行\n"
           "\n"
           "Dictionary commands / 词典命令:\n"
           "  import FILE...   add the records of each file to the dictionary         导入\n"
           "  export FILE      write every record of the dictionary to FILE           导出\n"
           "  harvest SOURCE TRANSLATED\n"
           "                   add the terms a language file and its translation teach\n"
           "                   从原文和译文语言包中收集词条\n"
           "import and harvest create the dictionary when it is missing and add only terms\n"
           "it does not hold; a summary goes to standard error.\n"
           "\n"
           "Formats, by extension / 格式（按扩展名）:\n" +
           format_lines() +
           "\n"
           "Options / 选项:\n"
           "  --input FILE   read FILE instead of standard input        "
           "从文件读入（默认标准输入）\n"
           "  --output FILE  write FILE (atomically) instead of standard output\n"
           "                                                           写入文件（默认标准输出）\n"
           "  --dict PATH    the dictionary (default: default.edb beside the program)\n"
           "                                                           词典（默认为程序目录下的 "
           "default.edb）\n"
           "  --help         show this text                             显示本说明\n"
           "\n"
           "Exit status / 退出码: 0 success 成功, 1 file or dictionary error 文件或词典错误,\n"
           "2 wrong usage 用法错误.\n"
           "Example / 示例: lochelper-cli --input menu.lng --output menu.txt accel three\n";
}

namespace {

const std::vector<std::string> dictionary_commands = {"import", "export", "harvest"};

bool is_dictionary_command(const std::string& word) {
    return std::find(dictionary_commands.begin(), dictionary_commands.end(), word) !=
           dictionary_commands.end();
}

// What is wrong with a dictionary command's files and options, or nothing.
std::string command_error(const CommandLine& command_line) {
    const size_t files = command_line.operands.size();
    const std::string& command = command_line.command;
    if (command_line.input || command_line.output)
        return "--input and --output do not apply to " + command;
    if (command == "import" && files == 0)
        return "import needs at least one FILE";
    if (command == "export" && files != 1)
        return "export needs exactly one FILE";
    if (command == "harvest" && files != 2)
        return "harvest needs SOURCE and TRANSLATED";
    return {};
}

bool is_pass_name(const std::string& name) {
    const auto& names = pass_names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Takes "--name VALUE" or "--name=VALUE"; returns false when the option is not `name`.
bool take_option(const std::vector<std::string>& arguments, size_t& i, const std::string& name,
                 std::optional<std::string>& value, std::string& error) {
    const std::string& argument = arguments[i];
    if (argument.rfind(name + "=", 0) == 0) {
        value = argument.substr(name.size() + 1);
        return true;
    }
    if (argument != name)
        return false;
    if (i + 1 >= arguments.size()) {
        error = "option " + name + " needs a value";
        return true;
    }
    value = arguments[++i];
    return true;
}

} // namespace

bool parse_command_line(const std::vector<std::string>& arguments, CommandLine& command_line,
                        std::string& error) {
    error.clear();
    for (size_t i = 0; i < arguments.size() && error.empty(); ++i) {
        const std::string& argument = arguments[i];
        const bool took_option =
            take_option(arguments, i, "--dict", command_line.dictionary, error) ||
            take_option(arguments, i, "--input", command_line.input, error) ||
            take_option(arguments, i, "--output", command_line.output, error);
        if (took_option)
            continue;
        if (argument == "--help" || argument == "-h") {
            command_line.help = true;
        } else if (!argument.empty() && argument[0] == '-') {
            error = "unknown option " + argument;
        } else if (!command_line.command.empty()) {
            command_line.operands.push_back(argument);
        } else if (command_line.passes.empty() && is_dictionary_command(argument)) {
            command_line.command = argument;
        } else if (is_pass_name(argument)) {
            command_line.passes.push_back(argument);
        } else {
            error = "unknown pass " + argument;
        }
    }
    if (error.empty() && !command_line.help && !command_line.command.empty())
        error = command_error(command_line);
    else if (error.empty() && !command_line.help && command_line.passes.empty())
        error = "no pass given";
    return error.empty();
}
