/*
 * Holds the format registry, built once on first use, and two lookups over it: choosing a format
 * by a path's extension, and listing extensions for messages.
 */
#include "exchange_format.h"

#include "csv_format.h"
#include "mo_format.h"
#include "po_format.h"
#include "tbx_format.h"
#include "text_operations.h"
#include "tsv_format.h"

const std::vector<const ExchangeFormat*>& exchange_formats() {
    static const std::vector<const ExchangeFormat*> formats = {
        &tsv_format(), &csv_format(), &po_format(), &mo_format(), &tbx_format()};
    return formats;
}

const ExchangeFormat* format_for_path(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a directory name, so "old.v2/terms" has no extension,
    // while "a/b.TSV" gives "tsv".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return nullptr;
    const std::string extension = to_lower(path.substr(dot + 1));
    // Formats are tried in list order, and the first one listing the extension wins.
    for (const ExchangeFormat* format : exchange_formats())
        for (const std::string& known : format->extensions())
            if (extension == known)
                return format;
    return nullptr;
}

std::string known_extensions(bool writable_only) {
    std::string list;
    for (const ExchangeFormat* format : exchange_formats()) {
        // With writable_only, formats that cannot write, PO among them, are left out of the list.
        if (writable_only && !format->can_write())
            continue;
        for (const std::string& extension : format->extensions())
            list += (list.empty() ? "." : ", .") + extension;
    }
    return list;
}
