#pragma once
// Whole-file operations. Paths are byte strings as the file system takes them.
// Functions that can fail return false and, when asked, say why in `failure`.

#include "failure.h"

#include <functional>
#include <string>
#include <string_view>

// Directory of the running executable, without a trailing separator.
std::string program_directory();
// The whole file, unconverted; the empty text when it is missing or unreadable.
std::string read_text_file(const std::string& path);
// The whole file, unconverted; false with the reason when it cannot be read.
bool read_file(const std::string& path, std::string& bytes, Failure* failure = nullptr);
// At most `limit` bytes from the file's start (fewer only at its end); false with the
// reason when it cannot be read.
bool read_file_start(const std::string& path, size_t limit, std::string& bytes,
                     Failure* failure = nullptr);
// Opens a file for reading block by block: a descriptor, or -1 with the reason when
// it cannot be read (a directory, say). The caller closes it.
int open_for_reading(const std::string& path, Failure* failure = nullptr);
// The same, but a pipe by name (a FIFO, /dev/stdin, a process substitution) is
// opened too, to be read once as a stream; a FIFO waits for its writer.
int open_stream_for_reading(const std::string& path, Failure* failure = nullptr);
// Creates or replaces the file with exactly these bytes, as write_target.h decides:
// a regular file is replaced atomically (the bytes go to an anonymous file beside it,
// are flushed to disk, then take its name in one step, so the target is always
// either the old file or the new one, whole, and a killed write leaves nothing
// behind); a link's file gets the bytes and the link stays; a file with several hard
// links gets the finished bytes copied into it, so it stays one file; a FIFO or a
// device is written as the bytes come; a read-only file is refused.
bool write_file(const std::string& path, const std::string& bytes, Failure* failure = nullptr);
// The same for bytes that are produced piece by piece: produce writes them to the
// descriptor it is given. When produce returns false, it has said why itself; the
// target stays as it was (a FIFO or a device has taken what came) and no temporary
// file is left.
bool write_file_from(const std::string& path, const std::function<bool(int fd)>& produce,
                     Failure* failure = nullptr);
// Every byte from an open descriptor (standard input, say) until its end.
bool read_all(int fd, std::string& bytes);
// All the bytes to an open descriptor, retrying short writes.
bool write_all(int fd, std::string_view bytes);
bool file_exists(const std::string& path);
bool is_directory(const std::string& path);
// Whether two paths name one file: the same name, or the same device and inode.
bool same_file(const std::string& a, const std::string& b);
bool delete_file(const std::string& path);
bool rename_file(const std::string& old_path, const std::string& new_path);
// Flushes a directory's entries, so a rename inside it survives a power cut.
void sync_directory_of(const std::string& path);
