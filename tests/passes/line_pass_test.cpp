// The shared frame: content that arrives in blocks of any size gives the same
// output as the whole content, and a chain of passes gives what running them one
// after another gives.
#include "case_name.h"
#include "registered_passes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Line breaks in every place a block boundary can cut: a CR LF, a lone CR before
// a CR LF, a lone LF, an empty line, a content that ends in CR LF.
const std::string tricky_content =
    "IDS_A=&Open...\r\n\r\nA\rB\r\r\nC\nD=Save &As\r\n\r\r\n&\r\nK=Print, print\r\n";

struct PassMaker {
    std::string name;
    std::function<std::unique_ptr<LinePass>()> make;
};

// Every pass of the registry: a new one is tested here without a list to edit.
std::vector<PassMaker> pass_makers() {
    std::vector<PassMaker> makers;
    for (const PassInfo& info : line_passes())
        makers.push_back({std::string(info.name), [&info] { return make_registered_pass(info); }});
    return makers;
}

std::string whole(const PassMaker& maker, const std::string& content) {
    NoProgress progress;
    const auto pass = maker.make();
    return run_line_pass(content, *pass, progress);
}

// A collecting sink that keeps a few bytes of space, so appends overflow often.
class TinySink : public OutputSink {
public:
    TinySink() { rewind(); }
    std::string text;

protected:
    void overflow(std::string_view bytes) override {
        text.append(buffer_, static_cast<size_t>(next_ - buffer_));
        text.append(bytes);
        rewind();
    }
    void flush() override { overflow({}); }

private:
    void rewind() {
        next_ = buffer_;
        end_ = buffer_ + sizeof buffer_;
    }
    char buffer_[3];
};

class FedInBlocks : public ::testing::TestWithParam<PassMaker> {};

} // namespace

TEST_P(FedInBlocks, every_block_size_gives_the_output_of_the_whole_content) {
    const std::string expected = whole(GetParam(), tricky_content);
    for (size_t size = 1; size <= tricky_content.size(); ++size) {
        NoProgress progress;
        const auto pass = GetParam().make();
        TinySink out;
        LineFeed feed(*pass, out, progress);
        for (size_t at = 0; at < tricky_content.size(); at += size)
            feed.feed(std::string_view(tricky_content).substr(at, size));
        feed.finish();
        EXPECT_EQ(out.text, expected) << "blocks of " << size;
    }
}

TEST_P(FedInBlocks, empty_content_writes_nothing) {
    NoProgress progress;
    const auto pass = GetParam().make();
    TinySink out;
    LineFeed feed(*pass, out, progress);
    feed.feed("");
    feed.finish();
    EXPECT_EQ(out.text, "");
}

INSTANTIATE_TEST_SUITE_P(Passes, FedInBlocks, ::testing::ValuesIn(pass_makers()), case_name);

TEST(PassChain, reads_the_lines_the_pass_before_wrote) {
    // Removing the ampersand of "\r&\n" makes a CR LF inside one rewritten line; the
    // next pass must see two lines there, as it would reading the whole output.
    const std::string content = "a\r&\nb=Print\r\nx&y\r\nK=print";
    const std::vector<PassMaker> makers = pass_makers();
    for (const PassMaker& first : makers) {
        for (const PassMaker& second : makers) {
            NoProgress progress;
            const auto first_pass = first.make();
            const auto second_pass = second.make();
            TinySink out;
            LineFeed second_feed(*second_pass, out, progress);
            FeedSink between(second_feed, 5);
            LineFeed first_feed(*first_pass, between, progress);
            first_feed.feed(content);
            first_feed.finish();
            second_feed.finish();
            EXPECT_EQ(out.text, whole(second, whole(first, content)))
                << first.name << " then " << second.name;
        }
    }
}

TEST(LineCount, counts_cr_lf_separated_lines) {
    EXPECT_EQ(line_count(""), 0);
    EXPECT_EQ(line_count("a"), 1);
    EXPECT_EQ(line_count("a\r\n"), 2);
    EXPECT_EQ(line_count("a\rb\nc\r\r\n"), 2);
}
