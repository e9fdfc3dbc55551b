#include "line_origins.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// How far a line inserted or deleted by hand is looked past to find the lines
// after it again.
constexpr size_t resync_window = 64;

// Eight bytes at a time: a pass over a million-line layout hashes it twice.
uint32_t line_hash(std::string_view line) {
    uint64_t hash = 0x9E3779B97F4A7C15ULL ^ line.size();
    size_t at = 0;
    for (; at + 8 <= line.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, line.data() + at, 8);
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDULL;
        hash ^= hash >> 32;
    }
    uint64_t rest = 0;
    std::memcpy(&rest, line.data() + at, line.size() - at);
    hash = (hash ^ rest) * 0xC4CEB9FE1A85EC53ULL;
    return static_cast<uint32_t>(hash ^ (hash >> 29));
}

// The hash of every translation line (the second of each group of three); a lone LF
// stays inside its line, as everywhere.
std::vector<uint32_t> translation_line_hashes(std::string_view content) {
    std::vector<uint32_t> hashes;
    if (content.empty())
        return hashes;
    hashes.reserve(content.size() / 64);
    size_t start = 0;
    size_t from = 0;
    for (size_t index = 0;; ++index) {
        size_t end = std::string_view::npos;
        while (const void* found =
                   std::memchr(content.data() + from, '\n', content.size() - from)) {
            const size_t lf = static_cast<size_t>(static_cast<const char*>(found) - content.data());
            from = lf + 1;
            if (lf > start && content[lf - 1] == '\r') {
                end = lf - 1;
                break;
            }
        }
        if (index % 3 == 1)
            hashes.push_back(line_hash(content.substr(start, end - start)));
        if (end == std::string_view::npos)
            return hashes;
        start = end + 2;
    }
}

// Line n (from 1) of the translation line with that number (from 0).
long translation_line(size_t number) {
    return static_cast<long>(number * 3 + 2);
}

// Where `hash` stands in hashes[from, from + window), or npos.
size_t find_near(const std::vector<uint32_t>& hashes, size_t from, uint32_t hash) {
    const size_t end = std::min(hashes.size(), from + resync_window);
    for (size_t i = from; i < end; ++i)
        if (hashes[i] == hash)
            return i;
    return std::string::npos;
}

} // namespace

LineOrigin LineOrigins::at(long n) const {
    const auto index = static_cast<size_t>(n - 1);
    return n >= 1 && index < lines_.size() ? lines_[index] : fallback_;
}

void LineOrigins::set(long n, LineOrigin origin) {
    if (n < 1)
        return;
    const auto index = static_cast<size_t>(n - 1);
    if (index >= lines_.size()) {
        if (origin == fallback_)
            return;
        // Room for twice as many at once: a pass sets line after line, and a line
        // beyond those set is the fallback whether stored or not.
        lines_.resize(std::max(index + 1, 2 * lines_.size()), fallback_);
    }
    lines_[index] = origin;
}

void LineOrigins::reset(LineOrigin fallback) {
    fallback_ = fallback;
    lines_.clear();
}

bool LineOrigins::any_carried() const {
    return fallback_ == LineOrigin::carried ||
           std::find(lines_.begin(), lines_.end(), LineOrigin::carried) != lines_.end();
}

void WrittenLines::remember(std::string_view content, const LineOrigins& origins) {
    hashes_ = translation_line_hashes(content);
    origins_.resize(hashes_.size());
    for (size_t i = 0; i < hashes_.size(); ++i)
        origins_[i] = origins.at(translation_line(i));
}

void WrittenLines::forget() {
    std::vector<uint32_t>().swap(hashes_);
    std::vector<LineOrigin>().swap(origins_);
}

LineOrigins WrittenLines::origins_of(std::string_view content) const {
    if (hashes_.empty())
        return LineOrigins(LineOrigin::translator);
    // Most lines are as the passes wrote them: only the others are set one by one.
    LineOrigins origins(LineOrigin::passes);
    const std::vector<uint32_t> now = translation_line_hashes(content);
    size_t then = 0;
    for (size_t i = 0; i < now.size();) {
        if (then < hashes_.size() && hashes_[then] == now[i]) {
            origins.set(translation_line(i), origins_[then]);
            ++i;
            ++then;
            continue;
        }
        // Groups deleted by hand: the passes' lines after them come again.
        const size_t found =
            then < hashes_.size() ? find_near(hashes_, then + 1, now[i]) : std::string::npos;
        if (found != std::string::npos) {
            then = found;
            continue;
        }
        // A group inserted by hand stands before the passes' line; a changed line in
        // its place.
        const bool inserted =
            then < hashes_.size() && find_near(now, i + 1, hashes_[then]) != std::string::npos;
        origins.set(translation_line(i), LineOrigin::translator);
        ++i;
        if (!inserted)
            ++then;
    }
    return origins;
}

bool WrittenLines::any_carried() const {
    return std::find(origins_.begin(), origins_.end(), LineOrigin::carried) != origins_.end();
}

std::string WrittenLines::to_bytes() const {
    std::string bytes;
    bytes.reserve(hashes_.size() * 5);
    for (size_t i = 0; i < hashes_.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((hashes_[i] >> shift) & 0xFF);
        bytes += static_cast<char>(origins_[i]);
    }
    return bytes;
}

bool WrittenLines::from_bytes(std::string_view bytes) {
    if (bytes.size() % 5 != 0)
        return false;
    std::vector<uint32_t> hashes(bytes.size() / 5);
    std::vector<LineOrigin> origins(hashes.size());
    for (size_t i = 0; i < hashes.size(); ++i) {
        const auto byte = [&](size_t at) { return static_cast<unsigned char>(bytes[i * 5 + at]); };
        hashes[i] = static_cast<uint32_t>(byte(0)) | static_cast<uint32_t>(byte(1)) << 8 |
                    static_cast<uint32_t>(byte(2)) << 16 | static_cast<uint32_t>(byte(3)) << 24;
        if (byte(4) > static_cast<unsigned char>(LineOrigin::carried))
            return false;
        origins[i] = static_cast<LineOrigin>(byte(4));
    }
    hashes_ = std::move(hashes);
    origins_ = std::move(origins);
    return true;
}
