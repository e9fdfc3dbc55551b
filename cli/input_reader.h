#pragma once
// The passes' input, read block by block in its own encoding. A BOM decides at the
// first block, which is at least four bytes however the input trickles in; a UTF-16
// input is checked whole before its first block goes on, so one it cannot hold is
// refused before anything is written. Without a BOM the blocks go on as they are
// while they hold only ASCII, which GBK and UTF-8 read alike; at the first other
// byte, or when asked earlier, the rest of the input is weighed once to decide
// between UTF-8 and GBK (encoding_evidence.h): a regular file where it lies (a GBK
// file with Chinese decides within its first lines), anything else by reading it
// whole into memory.

#include "encoding_evidence.h"
#include "encoding_stream.h"
#include "failure.h"
#include "unicode_codec.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

class InputReader {
public:
    // The encoding decided, and whether the input holds only ASCII bytes.
    struct Decision {
        FileEncoding encoding = FileEncoding::gbk;
        bool plain_ascii = false;
        EncodingGuess guess; // how sure it is
    };

    // `name` is for messages; `on_decided` is told the encoding once it is known;
    // `choice` is what the user asked for and what the files beside it are in.
    InputReader(int fd, std::string name, std::function<void(const Decision&)> on_decided,
                EncodingChoice choice = {});
    // Decides now, reading ahead what it must. False with the reason.
    bool decide(Failure& error);
    // Hands every block of the input, in the program's bytes, to `take`, which says
    // whether to go on. False with the reason when a read fails or the bytes are not
    // what their encoding holds. A reader reads once, unless rewind() starts it again.
    bool read(const std::function<bool(std::string_view)>& take, Failure& error);
    // Back to the start of a regular file or of an input held whole, the decision
    // kept; false when the input cannot be read again.
    bool rewind();
    // Makes an input that can be read only once readable again by holding it whole in
    // memory, before any of it has been read; a regular file needs nothing. False with
    // the reason.
    bool hold_whole(Failure& error);
    // After a second reading: whether the file is still the one the first reading
    // began on (the same file, size, modification and change times), so a file
    // rewritten or cut in between is noticed.
    bool read_as_before() const;
    std::optional<Decision> decision() const { return decision_; }

private:
    bool next_block(std::string_view& block, Failure& error);
    // Decides with the bytes not yet handed on that `unread_start` begins, and the
    // rest of the input after them.
    bool decide_with(std::string_view unread_start, Failure& error);
    // Decides by the user's word, else by a mark, checking a UTF-16 input whole.
    bool decide_by_word_or_mark(ByteOrderMark mark, std::string_view unread_start, Failure& error);
    bool decide_as(FileEncoding encoding, Evidence evidence, std::string_view unread_start,
                   size_t mark, Failure& error);
    // Whether the input from `unread_start` on, after `mark` bytes, is UTF-16 that the
    // encoding holds.
    bool check_utf16(FileEncoding encoding, std::string_view unread_start, size_t mark,
                     Failure& error);
    // Gives the rest of the input after `unread_start` to `take` without handing
    // it on: a regular file by pread, anything else held whole. `take` says whether
    // to go on.
    bool look_at_the_rest(const std::function<bool(std::string_view)>& take, Failure& error);
    // Reads what is left of an input that can be read once into memory.
    bool hold_the_rest(Failure& error);
    void set_decision(const Decision& decision);

    int fd_;
    std::string name_;
    std::function<void(const Decision&)> on_decided_;
    EncodingChoice choice_;
    std::optional<Decision> decision_;
    bool regular_ = false;
    off_t start_ = 0;
    off_t offset_ = 0; // of the next read, in a regular file
    bool first_block_ = true;
    std::string block_;
    std::string held_; // the rest of an input that can be read only once, read ahead
    size_t held_at_ = 0;
    bool holding_ = false;
    bool held_from_start_ = false; // held_ begins with the input's first byte
    // The file as the first reading began on it; unset for an input read once.
    std::optional<struct stat> first_reading_;
};
