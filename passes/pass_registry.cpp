/*
 * Lists the line passes the window and the command line can run, each with its name, titles,
 * needs, layout rule, window command and a factory that makes a fresh pass from the shared
 * PassResources. Passes without resources come from make_plain; the others take the line origins,
 * and translate and reuse also dereference a dictionary or a previous release and its reuse
 * report.
 */
#include "pass_registry.h"

#include "accelerator.h"
#include "fill_pass.h"
#include "line_layout.h"
#include "reuse_pass.h"
#include "tidy_pass.h"
#include "translation_pass.h"

namespace {

template <typename Pass> std::unique_ptr<LinePass> make_plain(const PassResources&) {
    return std::make_unique<Pass>();
}

std::unique_ptr<LinePass> make_translation(const PassResources& resources) {
    // resources.dictionary is dereferenced at once, so it must be set whenever this pass is made;
    // Needs::dictionary marks that.
    return std::make_unique<TranslationPass>(*resources.dictionary, resources.origins);
}

std::unique_ptr<LinePass> make_reuse(const PassResources& resources) {
    // Both previous_release and reuse_report are dereferenced, so a caller honouring
    // Needs::previous_release sets both.
    return std::make_unique<ReusePass>(*resources.previous_release, *resources.reuse_report,
                                       resources.origins);
}

std::unique_ptr<LinePass> make_fill(const PassResources& resources) {
    return std::make_unique<FillPass>(resources.origins);
}

std::unique_ptr<LinePass> make_tidy(const PassResources& resources) {
    return std::make_unique<TidyPass>(resources.origins);
}

} // namespace

const std::vector<PassInfo>& line_passes() {
    using Needs = PassInfo::Needs;
    using Place = WindowCommand::Place;
    using Layout = PassInfo::Layout;
    // Built once, on first call, in the order shown; find_line_pass hands out pointers into it
    // that stay valid for the rest of the program. Context-menu entries carry 0 and no tooltip.
    static const std::vector<PassInfo> passes = {
        {"accel",
         "快捷键处理",
         "move accelerator markers, \"&Open...\" -> \"Open(&O)...\"",
         Needs::nothing,
         make_plain<AcceleratorPass>,
         Layout::any,
         {Place::button, 48, "Ctrl+1",
          "把每行的快捷键标记移到最后一个英文字母后：\"&Open...\" 变成 \"Open(&O)...\""}},
        {"three",
         "转成三行",
         "source line, translation line, empty line",
         Needs::nothing,
         make_plain<ThreeLinePass>,
         Layout::makes,
         {Place::button, 80, "Ctrl+2", "每行变成三行：原文行、译文行和空行"}},
        {"reuse",
         "沿用旧译",
         "carry the previous release's translation over (needs --old-source and "
         "--old-translation)",
         Needs::previous_release,
         make_reuse,
         Layout::needs,
         {Place::context_menu, 0, "Ctrl+R", {}}},
        {"translate",
         "自动翻译",
         "pre-translate the translation lines from the dictionary",
         Needs::dictionary,
         make_translation,
         Layout::any,
         {Place::button, 112, "Ctrl+3", "用词典 default.edb 预先翻译每组的译文行"}},
        {"fill",
         "同文填充",
         "a translation line left as its source takes the translation of the same English "
         "elsewhere",
         Needs::nothing,
         make_fill,
         Layout::needs,
         {Place::context_menu, 0, "Ctrl+E", {}}},
        {"tidy",
         "整理快捷键",
         "move a marker out of a Tab shortcut or closing brackets, letter upper-cased",
         Needs::nothing,
         make_tidy,
         Layout::any,
         {Place::context_menu, 0, "Ctrl+T", {}}},
        {"single",
         "转成单行",
         "keep only the translation lines",
         Needs::nothing,
         make_plain<SingleLinePass>,
         Layout::undoes,
         {Place::button, 144, "Ctrl+4", "只保留译文行，每条一行"}},
    };
    return passes;
}

const PassInfo* find_line_pass(std::string_view name) {
    // A linear search over the seven entries by exact name; nullptr for any other name.
    for (const PassInfo& pass : line_passes())
        if (pass.name == name)
            return &pass;
    return nullptr;
}
