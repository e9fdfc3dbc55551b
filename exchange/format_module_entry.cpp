// The one export of liblexiro_formats.so (format_module.h).

#include "format_module.h"
#include "po_format.h"
#include "tbx_format.h"

#include <cstring>

// Exported with C linkage and default visibility so the symbol keeps the plain name
// format_module_entry gives; any other name yields nullptr.
extern "C" __attribute__((visibility("default"))) const ExchangeFormat*
lexiro_module_format(const char* name) {
    if (std::strcmp(name, "TBX") == 0)
        return &tbx_file_format();
    if (std::strcmp(name, "PO") == 0)
        return &po_file_format();
    return nullptr;
}
