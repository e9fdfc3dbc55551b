/*
 * Builds the help and version texts. The lists of passes, check kinds and exchange formats are
 * read from their registries at each call, so the help follows those registries without edits
 * here.
 */
#include "help_text.h"

#include "check_kinds.h"
#include "exchange_format.h"
#include "pass_registry.h"

#include <algorithm>

namespace {

// One entry per exchange format, from the registry the windows use too.
std::string format_lines() {
    std::string lines;
    // Formats appear in the order exchange_formats gives. A format with no extensions gets an
    // empty list padded to 12 spaces.
    for (const ExchangeFormat* format : exchange_formats()) {
        std::string extensions;
        // The first extension takes a bare dot and each later one a space and a dot, so two
        // extensions read ".a .b".
        for (const std::string& extension : format->extensions())
            extensions += (extensions.empty() ? "." : " .") + extension;
        // Pads to at least 12 columns, always leaving two spaces: a 4-character ".xyz" becomes 12
        // wide and an 11-character list 13 wide, so descriptions line up unless a list is long.
        extensions.resize(std::max<size_t>(extensions.size() + 2, 12), ' ');
        // A format that cannot write is marked import only, matching export_command's refusal of
        // such extensions.
        lines += "  " + extensions + format->name() + ": " + format->description() +
                 (format->can_write() ? "" : " (import only / 仅导入)") + "\n";
    }
    return lines;
}

// One line per kind of problem the check reports, from the table the window reads too.
std::string check_kind_lines() {
    std::string lines;
    // Kinds appear in the order check_kinds gives.
    for (const CheckKindInfo& info : check_kinds()) {
        std::string name(info.name);
        // Names are padded to 14 columns under a four-space indent, one level deeper than the
        // Check section's entries; a 12-character name or longer gets exactly two spaces.
        name.resize(std::max<size_t>(name.size() + 2, 14), ' ');
        lines += "    " + name + std::string(info.help) + "\n";
    }
    return lines;
}

// One entry per line pass, from the registry the parser and dispatch read too.
std::string pass_lines() {
    std::string lines;
    // Passes appear in the order line_passes gives.
    for (const PassInfo& pass : line_passes()) {
        std::string name(pass.name);
        // Names are padded to 11 columns: a 5-letter name is followed by 6 spaces, and a name of 9
        // or more characters by exactly two, then its Chinese name, a colon and its help.
        name.resize(std::max<size_t>(name.size() + 2, 11), ' ');
        lines += "  " + name + std::string(pass.chinese) + ": " + std::string(pass.help) + "\n";
    }
    return lines;
}

} // namespace

// Laid out for help2man as well as for the terminal: a line that ends in ":"
// starts a section, "  NAME  description" becomes an entry, a blank line a paragraph.
std::string help_text() {
    // The literals before pass_lines() join into one at compile time, and adding the returned
    // std::string makes the result a std::string, so each later + appends in order. Apart from the
    // three generated lists, every usage line, option, section and example is fixed text. A
    // command or option added to the parser has to be added here by hand, within the columns the
    // entries use. The exit statuses listed match ExitStatus in command_line.h.
    return "Usage: lochelper-cli [OPTION]... PASS...\n"
           "  or:  lochelper-cli --old-source OLD --old-translation OLD_ZH [OPTION]... PASS...\n"
           "  or:  lochelper-cli [--dict PATH] import FILE...\n"
           "  or:  lochelper-cli [--dict PATH] export FILE\n"
           "  or:  lochelper-cli [--dict PATH] harvest SOURCE TRANSLATED\n"
           "  or:  lochelper-cli --dict postgresql://... team-init\n"
           "  or:  lochelper-cli --dict postgresql://... team-grant ROLE_KIND ROLE\n"
           "  or:  lochelper-cli --dict postgresql://... team-purge --older-than DAYS\n"
           "  or:  lochelper-cli [--dict PATH] sync [--report FILE] [--take-local FILE]\n"
           "                     postgresql://...\n"
           "  or:  lochelper-cli check [--source SOURCE] [--keep NAMES] [--only|--skip KINDS]\n"
           "                           FILE\n"
           "Apply the line passes of lochelper, in the order given, to a GBK language file\n"
           "with CR LF lines; the output is byte for byte what the window holds after the\n"
           "same clicks. Or grow the dictionary from glossaries and translated files, or\n"
           "check a finished translation.\n"
           "\n"
           "用法: lochelper-cli [选项]... 处理...\n"
           "\n"
           "按给出的顺序对 GBK 编码、CR LF 换行的语言包文件执行 lochelper 的各项处理，\n"
           "结果与在窗口中依次点击相同按钮后逐字节相同；或用词表和已翻译的文件扩充词典；\n"
           "或检查翻译好的文件。\n"
           "\n"
           "Passes / 处理:\n" +
           pass_lines() +
           "reuse lists the lines to review on standard error, one \"FILE:LINE: kind:\n"
           "message\" line each (changed, new, conflict; FILE is the output, LINE a line of\n"
           "the three-line layout), then a summary; it never writes a guess into the file.\n"
           "\n"
           "Dictionary commands / 词典命令:\n"
           "  import FILE...\n"
           "             导入: add the records of each file to the dictionary\n"
           "  export FILE\n"
           "             导出: write every record of the dictionary to FILE\n"
           "  harvest SOURCE TRANSLATED\n"
           "             收集: add the terms a language file and its translation teach\n"
           "import and harvest create the dictionary when it is missing and add only terms\n"
           "it does not hold; a summary goes to standard error.\n"
           "\n"
           "Team dictionary / 团队词典:\n"
           "  --dict postgresql://...\n"
           "             a team's dictionary on a PostgreSQL server, named by a libpq URI\n"
           "             (the password from ~/.pgpass or PGPASSWORD, TLS as sslmode says):\n"
           "             the passes, import, export and harvest work on it directly\n"
           "  team-init  建立: make the team's dictionary in an empty database; made\n"
           "             once, a second team-init changes nothing\n"
           "  team-grant reader|translator|maintainer ROLE\n"
           "             授权: give an existing PostgreSQL role the rights of a reader\n"
           "             (read), a translator (also add and change terms) or a\n"
           "             maintainer (also delete them); run by the tables' owner\n"
           "  team-purge --older-than DAYS\n"
           "             清理: remove the records of terms deleted more than DAYS days\n"
           "             ago (a maintainer's right); a member whose last sync is older\n"
           "             syncs afresh, keeping what it added\n"
           "  sync postgresql://...\n"
           "             同步: bring the local dictionary (--dict) and the team's to the\n"
           "             same terms: what others changed comes in, what changed here\n"
           "             since the last sync goes out. A term changed on both sides keeps\n"
           "             the team's version; yours is listed on standard output as\n"
           "             \"conflict: ENGLISH: team \"...\", local \"...\"\" and kept in\n"
           "             PATH.conflicts.txt. The last sync point is kept in PATH.sync.\n"
           "\n"
           "Check / 检查:\n"
           "  check FILE\n"
           "             检查: list the problems of a translated language file (one entry a\n"
           "             line, or the three-line layout), one \"FILE:LINE: kind: message\"\n"
           "             line each; a summary goes to standard error. Exit status 0 nothing\n"
           "             found, 1 problems found, 2 wrong usage or a file that cannot be\n"
           "             read. The kinds:\n" +
           check_kind_lines() +
           "\n"
           "Formats, by extension / 格式（按扩展名）:\n" +
           format_lines() +
           "\n"
           "Options / 选项:\n"
           "  --input FILE   read FILE; \"-\" or no --input: standard input\n"
           "                   读入文件；\"-\" 或不给出时读标准输入\n"
           "  --output FILE  write FILE atomically; \"-\" or no --output: standard output\n"
           "                   写入文件；\"-\" 或不给出时写标准输出\n"
           "  --source SOURCE  for check: the English file FILE was translated from\n"
           "                 检查时的英文原文文件\n"
           "  --dict PATH    for check: report a dictionary term of the source whose\n"
           "                 translation the translated value lacks (kind term)\n"
           "  --ignore FILE  for check: findings decided intended, one a line: KIND, Tab,\n"
           "                 the source value, Tab, the translated value; each stays\n"
           "                 silent while both values are unchanged\n"
           "                   检查时忽略的问题文件\n"
           "  --only KINDS, --skip KINDS  for check: report only these kinds, or all\n"
           "                 but these (comma-separated names as listed above)\n"
           "                   检查时只报告、或不报告这些种类\n"
           "  --keep NAMES   for check: names kept in English, one a line; English that\n"
           "                 is all such names is not untranslated\n"
           "                   检查时的保留词文件，每行一个\n"
           "  --crlf         turn bare LF line ends into CR LF before the passes; without\n"
           "                 it a file with them is warned about and passed as it is\n"
           "                   把单独的 LF 换行转换成 CR LF 后再处理\n"
           "  --lf           the input's lines end in LF: the passes see its lines and\n"
           "                 the output is written with LF line ends again\n"
           "                   输入用 LF 换行，输出也用 LF 换行\n"
           "  --cr           the input's lines end in a bare CR (old Mac files): the\n"
           "                 passes see its lines and the output ends them in CR again\n"
           "                   输入用单独的 CR 换行，输出也用 CR 换行\n"
           "  --allow-mass-delete  for sync: push deletions of more than 5 % of the\n"
           "                 team's terms (at least 10); without it such a sync point is\n"
           "                 not trusted and the sync only adds\n"
           "                   同步时允许删除团队词典中超过 5% 的词条\n"
           "  --older-than DAYS  for team-purge: remove the tombstones of terms deleted\n"
           "                 more than DAYS days ago (a maintainer's right)\n"
           "                   清理多少天以前删除的词条记录\n"
           "  --report FILE  for sync: write what the sync did to FILE, for programs:\n"
           "                 a versioned report (see the README), not the messages\n"
           "                   同步时把结果写进报告文件\n"
           "  --take-local FILE  for sync: FILE lists English terms, one a line (as\n"
           "                 the conflict file writes them); the local version the\n"
           "                 conflict file last lists for each replaces the team's\n"
           "                   同步时采用冲突文件中我的版本\n"
           "  --encoding NAME  write the output in NAME: gbk, utf-8, utf-8-bom, utf-16le\n"
           "                 or utf-16be; without it, the input's own encoding (plain\n"
           "                 ASCII takes the old translation's encoding)\n"
           "                   输出编码；默认与输入相同\n"
           "  --input-encoding NAME  read every language file (the input, the old pair,\n"
           "                 harvest's and check's files) as NAME; without it a BOM\n"
           "                 decides, else the evidence of the bytes: valid UTF-8 that\n"
           "                 reads as a language file's text and not as plain Chinese\n"
           "                 in GBK is UTF-8 (a few stray bytes kept as they are), else\n"
           "                 GBK; when both readings make sense the files read beside\n"
           "                 it decide, else GBK, and a note says so\n"
           "                   读入编码；默认按 BOM 或字节判断\n"
           "  --old-source FILE  for reuse: the previous release's English file\n"
           "                   上一版的英文原文\n"
           "  --old-translation FILE  for reuse: the previous release's translation\n"
           "                   上一版的中文译文\n"
           "  --dict PATH    the dictionary (default: default.edb, see Files)\n"
           "                   词典（默认为 default.edb）\n"
           "  -h, --help     show this text and exit / 显示本说明\n"
           "      --version  show the version and exit / 显示版本\n"
           "  --             end the options: what follows is never an option / 选项结束\n"
           "\n"
           "Exit status / 退出码:\n"
           "  0  success / 成功\n"
           "  1  a file or the dictionary could not be used: the reason goes to standard\n"
           "     error, and no partial output file is left / 文件或词典无法使用\n"
           "  2  wrong usage / 用法错误\n"
           "\n"
           "Files / 文件:\n"
           "  default.edb  the dictionary: beside the program in a copy the user may write;\n"
           "               when installed, in $XDG_DATA_HOME/lexiro (~/.local/share/lexiro),\n"
           "               made from the starter in share/lexiro on first use\n"
           "                   词典：在可写的程序目录中；安装后在 ~/.local/share/lexiro，\n"
           "                   首次使用时由 share/lexiro 中的初始词典复制而来\n"
           "\n"
           "Examples / 示例:\n"
           "  lochelper-cli --input menu.lng --output work.txt accel three translate\n"
           "\n"
           "  lochelper-cli --old-source 1.0/menu.lng --old-translation 1.0/menu_chs.lng "
           "--input 2.0/menu.lng --output work.txt accel three reuse translate fill\n"
           "\n"
           "  lochelper-cli single < work.txt > menu.txt\n"
           "\n"
           "  lochelper-cli harvest old/menu.lng old/menu_zh.lng\n"
           "\n"
           "  lochelper-cli check --source menu.lng menu_zh.lng\n";
}

// LEXIRO_VERSION must expand to a string literal, since it is joined to its neighbours at compile
// time.
std::string version_text() {
    return "lochelper-cli (Lexiro) " LEXIRO_VERSION "\n";
}
