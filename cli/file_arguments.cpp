#include "file_arguments.h"

#include "file_operations.h"

#include <cerrno>
#include <unistd.h>

bool is_standard_stream(const std::string& name) {
    return name == "-";
}

bool read_input(const std::optional<std::string>& name, std::string& bytes, std::string& error) {
    if (name && !is_standard_stream(*name))
        return read_file(*name, bytes, &error);
    if (read_all(STDIN_FILENO, bytes))
        return true;
    error = system_error_text("<stdin>", errno);
    return false;
}

bool write_output(const std::optional<std::string>& name, const std::string& bytes,
                  std::string& error) {
    if (name && !is_standard_stream(*name))
        return write_file(*name, bytes, &error);
    if (write_all(STDOUT_FILENO, bytes))
        return true;
    error = system_error_text("<stdout>", errno);
    return false;
}
