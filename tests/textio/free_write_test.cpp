// Free-format output and the fixed formats, written on a file channel (CR LF lines,
// no carriage control) and compared byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/textio/temp_dir.h"
#include "textio/files.h"
#include "textio/formats.h"
#include "textio/free_write.h"

namespace {

using textio::Item;

// Lines of the file, each checked to end in CR LF and returned without it.
std::vector<std::string> linesOf(const std::string& bytes) {
    // Bytes after the last CR LF fail the expectation and are dropped, so a missing line end shows
    // up both as a failure and as a shorter list.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "line without CR LF";
        if (end == std::string::npos) break;
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

struct WriteCase {
    const char* what;
    std::vector<Item> items;
    std::vector<std::string> lines;
};

TEST(FreeWrite, LayoutOfStatements) {
    TempDir dir;
    // The lengths are set around the 79-column line of one leading blank plus 78 characters. Since
    // 1 + 66 + 12 = 79, x66 leaves room for exactly one 12-wide integer, while x70 does not.
    const std::string x66(66, 'x'), x70(70, 'x'), x78(78, 'x'), x200(200, 'x');
    std::vector<Item> banner;
    const std::string bannerText(70, '=');
    // Each item is a one-character view into bannerText, which must outlive cases. Texts follow
    // directly, so the 70 views join into one run.
    for (const char& c : bannerText) banner.emplace_back(std::string_view(&c, 1));
    const WriteCase cases[] = {
        {"text and integer", {"Number of signals=", 3}, {" Number of signals=           3"}},
        {"samples line of 43", {"The general number of samples=", 0}, {" The general number of samples=           0"}},
        {"no items", {}, {" "}},
        {"one blank text", {" "}, {"  "}},
        {"integer first has no extra blank", {5}, {"           5"}},
        {"negative integer", {-2147483647 - 1}, {" -2147483648"}},
        {"texts follow directly", {"ab", "cd"}, {" abcd"}},
        {"text behind an integer gets a blank", {1, "ab"}, {"           1 ab"}},
        {"integer behind a text", {"ab", 1}, {" ab           1"}},
        {"seven integers wrap", {1, 2, 3, 4, 5, 6, 7},
         {"           1           2           3           4           5           6",
          "            7"}},
        {"integer that does not fit starts a new line", {x70, 5}, {" " + x70, "            5"}},
        {"integer filling the line exactly", {x66, 5}, {" " + x66 + "           5"}},
        {"text behind a full line", {x66, 5, "z"}, {" " + x66 + "           5", " z"}},
        {"text of 78 fills the line", {x78}, {" " + x78}},
        {"text split at 79", {x78, "yz"}, {" " + x78, " yz"}},
        {"long text split on lines of 79", {x200}, {" " + x78, " " + x78, " " + std::string(44, 'x')}},
        {"trailing blanks kept", {"a  "}, {" a  "}},
        {"empty texts", {std::string_view{}, "a", std::string_view{}}, {" a"}},
        {"array of one-character texts", banner, {" " + bannerText}},
    };
    // Every case reopens out.txt with Replace, which empties the file at open, so only this case's
    // lines are compared.
    for (const WriteCase& c : cases) {
        ASSERT_EQ(textio::openFile(2, "out.txt", textio::Status::Replace), 0);
        EXPECT_EQ(textio::writeFree(2, c.items), 0) << c.what;
        textio::closeFile(2);
        EXPECT_EQ(linesOf(readBytes("out.txt")), c.lines) << c.what;
    }
}

// writeCount puts a plus sign before a 10-wide integer. writeFileEcho right-aligns the label in 8
// columns, so "File= " gets two blanks and "Label longer" is cut to "Label lo". It then writes n
// characters; with n of zero or below, only the label is written.
TEST(Formats, LinesOfTheFixedFormats) {
    TempDir dir;
    ASSERT_EQ(textio::openFile(2, "out.txt", textio::Status::Replace), 0);
    textio::writeCount(2, 3);
    textio::writeCount(2, 123456);
    const std::string name = "a.dat";
    textio::writeFileEcho(2, "File= ", static_cast<int>(name.size()), name);
    textio::writeFileEcho(2, "File= ", 0, {});
    textio::writeFileEcho(2, "File= ", -3, {});
    textio::writeFileEcho(2, "Label longer", 2, std::string_view("ab"));
    // Only 2 of the 5 characters fit after the label; the remaining cde go on a line of their own,
    // right-aligned in 10.
    textio::writeFileEcho(2, "File= ", 2, std::string_view("abcde"));  // more items than n
    textio::writeResultRow(2, 1990.5f, -1.25f, 0.0f, 4);
    textio::writeResultRow(2, 1234567.0f, 0.05f, -0.00001f, -123456789);
    textio::closeFile(2);
    const std::vector<std::string> expected = {
        "+         3",
        "+    123456",
        "  File= a.dat",
        "  File= ",
        "  File= ",
        "Label loab",
        "  File= ab",
        "       cde",
        "    1990.50       -1.25000           0.000000         4",
        "   0.123457E+07   0.500000E-01  -0.100000E-04-123456789",
    };
    EXPECT_EQ(linesOf(readBytes("out.txt")), expected);
    // Three 15-wide float fields plus a 10-wide integer give 3 × 15 + 10 = 55. The integer
    // -123456789 fills all 10 columns of its field, so no blank separates it from the float before
    // it.
    EXPECT_EQ(expected[8].size(), 55u);
}

}  // namespace
