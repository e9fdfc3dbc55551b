#pragma once
// The check of a finished translation. It reads a language file (GBK, CR LF lines;
// one entry a line, or the three-line layout of 转成三行, whose translation lines are
// checked against the source lines above them) and, when given, the English file it
// was translated from, and lists the problems in line order: the checked file's
// first, then the source's (keys the translation lacks). It changes nothing.
// Each kind of problem is looked for only where the files give what it needs: the
// comparisons with the source need a source, from the layout or from the file.
// English that is all kept names (保留词) is not reported as untranslated.

#include "file_encoding.h"
#include "finding.h"
#include "glossary_terms.h"
#include "ignored_findings.h"
#include "kept_names.h"

#include <optional>
#include <string_view>

// `target` is the encoding the file is written in: characters GBK lacks are a
// problem only there.
// Findings `ignored` covers are left out; with `glossary`, a term's translation
// missing is reported too.
Findings check_translation(std::string_view content, std::optional<std::string_view> source,
                           const KeptNames& kept = KeptNames(),
                           FileEncoding target = FileEncoding::gbk,
                           const IgnoredFindings& ignored = IgnoredFindings(),
                           const GlossaryTerms* glossary = nullptr);
