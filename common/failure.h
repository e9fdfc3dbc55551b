#pragma once
// Why an operation failed, as the user reads it: the file concerned, when one is,
// and the reason in Chinese (UTF-8). Every layer below the windows reports a
// failure this way, setting it where the failure is found; the windows and the
// command line show message() as it stands.

#include <string>

struct Failure {
    std::string path; // empty when no file is concerned
    std::string reason;

    // "<path>: <reason>", or the reason alone.
    std::string message() const;
};

// Sets *failure when the caller asked for one, and returns false, so a function
// reports and gives up in one statement.
bool fail(Failure* failure, std::string path, std::string reason);
// The reason the system gives for an errno, in Chinese where we know it.
std::string system_reason(int error_number);
bool fail_with_errno(Failure* failure, std::string path, int error_number);
