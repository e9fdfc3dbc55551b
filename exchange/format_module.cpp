/*
 * Stands in for formats whose code lives in a separately loaded module. TBX and PO are
 * ModuleFormat objects that know only their name, description, extensions and whether they write.
 * Each read is passed to the format the module returns for that name. The module is searched for
 * once per process, beside the program and then in a directory relative to it, and only a file
 * passing is_trusted_code is loaded. The entry found, or a failure reason, is then kept for every
 * later call.
 */
#include "format_module.h"

#include "file_operations.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

namespace {

// Code is loaded only from a file that the user or root owns and nobody else may
// change: a program copied into a shared directory must not run what another user
// put beside it.
bool is_trusted_code(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return true; // dlopen says that it is missing
    // Worked case: a root-owned file of mode 0755 passes, since 0755 & 022 is 0. One of mode 0775
    // is refused because the group write bit 020 is set.
    return (info.st_uid == 0 || info.st_uid == ::geteuid()) && (info.st_mode & 022) == 0;
}

// The module, loaded once; its entry, or nullptr with the reason it could not load.
FormatModuleEntry module_entry(std::string& reason) {
    static std::once_flag loaded;
    static FormatModuleEntry entry = nullptr;
    static std::string failure;
    // call_once makes the search happen only once, so a module that failed to load is not searched
    // for again in this process.
    std::call_once(loaded, [] {
        const std::string directory = program_directory();
        for (const std::string& place : {directory, directory + "/" LEXIRO_MODULES_FROM_BIN}) {
            const std::string path = place + "/" + format_module_file;
            if (!is_trusted_code(path)) {
                // Only the first reason is kept, so a later dlopen failure does not hide a refused
                // file.
                if (failure.empty())
                    failure = path + ": 不是本用户或 root 的文件，或其他用户可以改写，不载入";
                continue;
            }
            void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                if (failure.empty())
                    failure = ::dlerror();
                continue;
            }
            entry = reinterpret_cast<FormatModuleEntry>(::dlsym(handle, format_module_entry));
            if (entry)
                return;
            // The file loaded but lacks the entry symbol; the dlsym reason replaces any earlier
            // one and the next place is tried.
            failure = ::dlerror();
        }
    });
    if (!entry)
        reason =
            "无法载入读写这种格式的模块 " + std::string(format_module_file) + " (" + failure + ")";
    return entry;
}

class ModuleFormat : public ExchangeFormat {
public:
    ModuleFormat(const char* name, const char* description, std::vector<std::string> extensions,
                 bool writable)
        : name_(name), description_(description), extensions_(std::move(extensions)),
          writable_(writable) {}

    const char* name() const override { return name_; }
    const char* description() const override { return description_; }
    std::vector<std::string> extensions() const override { return extensions_; }
    bool can_write() const override { return writable_; }

    bool ready(const std::string& path, Failure& failure) const override {
        std::string reason;
        return loaded(reason) || fail(&failure, path, reason);
    }

    bool read(const std::string& path, RecordSink& sink, Failure& failure) const override {
        std::string reason;
        const ExchangeFormat* format = loaded(reason);
        return format ? format->read(path, sink, failure) : fail(&failure, path, reason);
    }

    std::string write(const std::vector<ExchangeRecord>& records, long& left_out) const override {
        std::string reason;
        if (const ExchangeFormat* format = loaded(reason))
            return format->write(records, left_out);
        return ExchangeFormat::write(records, left_out);
    }

private:
    const ExchangeFormat* loaded(std::string& reason) const {
        const FormatModuleEntry entry = module_entry(reason);
        const ExchangeFormat* format = entry ? entry(name_) : nullptr;
        // The module can load and still lack this format, and that case gets its own reason.
        if (entry && !format)
            reason = std::string("模块 ") + format_module_file + " 里没有 " + name_ + " 格式";
        return format;
    }

    // These point to the string literals passed in tbx_format and po_format, which last for the
    // whole program.
    const char* name_;
    const char* description_;
    std::vector<std::string> extensions_;
    bool writable_;
};

} // namespace

const ExchangeFormat& tbx_format() {
    static const ModuleFormat format("TBX", "TBX 术语库", {"tbx"}, true);
    return format;
}

const ExchangeFormat& po_format() {
    // PO is read-only, so known_extensions(true) leaves out .po and .pot.
    static const ModuleFormat format("PO", "gettext 翻译文件", {"po", "pot"}, false);
    return format;
}
