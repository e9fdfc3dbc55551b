#pragma once
// The formats that need a large library of their own (TBX: Qt Core's XML reader;
// PO: libgettextpo) live in a module, liblexiro_formats.so, that a program loads
// the first time it reads or writes one of them. lochelper-cli then starts its
// passes without loading those libraries at all, which is most of its start-up.
//
// The module lies beside the program (the build's bin/) or, installed, in
// lib/lexiro seen from bin/.

#include "exchange_format.h"

constexpr const char* format_module_file = "liblexiro_formats.so";
// The module's one export: the format of that name ("TBX", "PO"), or nullptr.
constexpr const char* format_module_entry = "lexiro_module_format";
using FormatModuleEntry = const ExchangeFormat* (*)(const char* name);

// The registry's stand-ins for the module's formats: what they are called and
// which files they take is known without the module.
const ExchangeFormat& tbx_format();
const ExchangeFormat& po_format();
