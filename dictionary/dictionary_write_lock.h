#pragma once
// Only one writer at a time: every writer of a dictionary file (dictedit's save and
// clear all, import, harvest) holds this lock from before it reads what it will
// change until its new file has taken the old one's place. The lock covers the
// directory that holds the file, and with it the temporary file that writers there
// share. Readers take nothing: each rename swaps one whole file for another.
//
// It is an advisory lock (flock) on the directory, so it ends with the process that
// held it, however that ends, and never outlives a crash.

#include "failure.h"

#include <string>

class DictionaryWriteLock {
public:
    // How long a second writer waits for the first before it gives up.
    static constexpr int default_wait_ms = 3000;

    DictionaryWriteLock() = default;
    ~DictionaryWriteLock();
    DictionaryWriteLock(const DictionaryWriteLock&) = delete;
    DictionaryWriteLock& operator=(const DictionaryWriteLock&) = delete;

    // Takes the lock for the dictionary at path (links followed), waiting up to
    // wait_ms for another writer to finish. False, with "<path>: <reason>", when
    // another save is still running then or the directory cannot be opened.
    bool acquire(const std::string& dictionary_path, Failure* failure = nullptr,
                 int wait_ms = default_wait_ms);
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
