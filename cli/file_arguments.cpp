#include "file_arguments.h"

#include "file_operations.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

bool is_standard_stream(const std::string& name) {
    return name == "-";
}

bool names_same_file(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (!a || !b || is_standard_stream(*a) || is_standard_stream(*b))
        return false;
    if (*a == *b)
        return true;
    struct stat first {};
    struct stat second {};
    return ::stat(a->c_str(), &first) == 0 && ::stat(b->c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool read_input(const std::optional<std::string>& name, std::string& bytes, Failure& failure) {
    if (name && !is_standard_stream(*name))
        return read_file(*name, bytes, &failure);
    return read_all(STDIN_FILENO, bytes) || fail_with_errno(&failure, "<stdin>", errno);
}

bool read_language_input(const std::optional<std::string>& name, std::string& bytes,
                         Failure& failure, FileEncoding* encoding) {
    std::string file;
    if (!read_input(name, file, failure))
        return false;
    std::string reason;
    if (!language_text_for_reading(std::move(file), bytes, reason, encoding))
        return fail(&failure, name && !is_standard_stream(*name) ? *name : "<stdin>", reason);
    return true;
}

bool write_output(const std::optional<std::string>& name, const std::string& bytes,
                  Failure& failure) {
    if (name && !is_standard_stream(*name))
        return write_file(*name, bytes, &failure);
    return write_all(STDOUT_FILENO, bytes) || fail_with_errno(&failure, "<stdout>", errno);
}
