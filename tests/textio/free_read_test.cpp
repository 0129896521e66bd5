// Free-format reading from a file channel: a table of input texts, the targets they
// fill, the result code, and where the next read starts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/textio/temp_dir.h"
#include "textio/files.h"
#include "textio/formats.h"
#include "textio/free_read.h"

namespace {

using textio::Branches;

// One row of the table; kinds and before must be the same length, because runRead indexes before
// by each position in kinds. The values are kept as doubles so int and float targets share one
// expected vector: 0.4f in after widens exactly as the float target does, so the equality check in
// the test holds.
struct ReadCase {
    const char* what;
    std::string input;
    std::string kinds;             // one letter per target: i integer, f float
    std::vector<double> before;    // initial target values
    int rc;                        // result of the read (with error and end branches)
    std::vector<double> after;     // target values after the read
    std::string nextLine = "";     // the line where the next read starts ("" = end of data)
};

// Runs one read statement on channel 1 and returns the values of its targets.
std::vector<double> runRead(const ReadCase& c, int& rc, std::string& nextLine) {
    // Each case rewrites in.txt and reopens it with status Old, so every row starts reading from
    // its own first byte.
    writeBytes("in.txt", c.input);
    EXPECT_EQ(textio::openFile(1, "in.txt", textio::Status::Old, textio::kErrorBranch), 0);
    // Both vectors are sized once and never grow, so the elements handed to targets stay in place
    // while readFree writes into them; the values are read back from these same vectors
    // afterwards.
    std::vector<std::int32_t> ints(c.kinds.size());
    std::vector<float> reals(c.kinds.size());
    std::vector<textio::Target> targets;
    for (std::size_t k = 0; k < c.kinds.size(); ++k) {
        // The start value goes into both vectors, but only the one that kinds selects is bound as
        // a target and reported.
        ints[k] = static_cast<std::int32_t>(c.before[k]);
        reals[k] = static_cast<float>(c.before[k]);
        if (c.kinds[k] == 'i') targets.emplace_back(ints[k]);
        else targets.emplace_back(reals[k]);
    }
    // With both branches given, bad values (59), out-of-range values (64) and end of data (-1)
    // come back as the result code that the table checks.
    rc = textio::readFree(1, targets, textio::kErrorAndEndBranch);
    nextLine.clear();
    std::string entry;
    // A second read of one whole line shows where the next read would start; if it does not return
    // 0, nextLine stays empty, which the table reads as end of data.
    if (textio::readListEntry(1, entry, textio::kErrorAndEndBranch) == 0) {
        // An entry comes back padded with blanks, so trailing blanks are cut; on an all-blank
        // entry find_last_not_of gives npos, and npos + 1 wraps to 0, giving an empty string.
        nextLine = entry.substr(0, entry.find_last_not_of(' ') + 1);
    }
    textio::closeFile(1);
    std::vector<double> values;
    // Ints widen to double exactly, and floats keep their exact float value, e.g. 0.4f stays
    // 0.4000000059604645.
    for (std::size_t k = 0; k < c.kinds.size(); ++k) values.push_back(c.kinds[k] == 'i' ? static_cast<double>(ints[k]) : static_cast<double>(reals[k]));
    return values;
}

TEST(FreeRead, TableOfLines) {
    TempDir dir;
    // The line is the value 1, then 999999 blanks, then junk; the read stops after the first value
    // and drops the rest of the line, so junk is never converted and the next read finds "next".
    const std::string million = std::string("1").append(999999, ' ').append("junk");
    // This is 0.25 × 10^-4998 in 5000 digits; scaled by e4999 it is exactly 2.5.
    const std::string longNumber = std::string("0.").append(4998, '0').append("25e4999");
    const ReadCase cases[] = {
        {"first value only, next read on the next line", "1.5 2.5 3.5\nnext\n", "f", {0}, 0, {1.5}, "next"},
        {"empty and blank lines are passed over", "\n   \n7\nnext\n", "i", {0}, 0, {7}, "next"},
        {"comma with a blank", "10, 0.25\nnext\n", "ff", {0, 0}, 0, {10, 0.25}, "next"},
        {"slash leaves the target", "/\nnext\n", "i", {5}, 0, {5}, "next"},
        {"letters are 59", "abc\nnext\n", "f", {9}, 59, {9}, "next"},
        {"blanks around a value", "  2.5  7\nnext\n", "f", {0}, 0, {2.5}, "next"},
        {"a lone comma is an empty value", ",\nnext\n", "f", {3}, 0, {3}, "next"},
        {"byte 26 ends the data", "\x1A\n5\n", "f", {3}, -1, {3}, ""},
        {"byte 26 with CR LF", "\x1A\r\n5\r\n", "f", {3}, -1, {3}, ""},
        {"line end then comma: empty value", "1,\n,2\nnext\n", "iii", {9, 9, 9}, 0, {1, 9, 2}, "next"},
        {"line end and comma are one separator", "1\n,2\nnext\n", "ii", {9, 9}, 0, {1, 2}, "next"},
        {"two commas make an empty value", "1,,3\n", "iii", {9, 9, 9}, 0, {1, 9, 3}, ""},
        {"leading comma empties the first", " , 5\n", "ii", {9, 9}, 0, {9, 5}, ""},
        {"blanks around a comma", "1 , 2\n", "ii", {9, 9}, 0, {1, 2}, ""},
        {"tab separates", "1\t2\n", "ii", {9, 9}, 0, {1, 2}, ""},
        {"value then slash", "1/\nnext\n", "ii", {9, 9}, 0, {1, 9}, "next"},
        {"repeat of a value", "3*7\n", "iii", {0, 0, 0}, 0, {7, 7, 7}, ""},
        {"repeat of empty values across a line end", "2*\n5\nnext\n", "iii", {9, 9, 9}, 0, {9, 9, 5}, "next"},
        {"repeat of empty values then comma", "2*,5\n", "iii", {9, 9, 9}, 0, {9, 9, 5}, ""},
        {"repeat longer than the targets", "5*1 x\nnext\n", "ii", {0, 0}, 0, {1, 1}, "next"},
        {"repeat to mixed kinds", "2*1.5\n", "if", {0, 0}, 0, {1, 1.5}, ""},
        {"repeat count zero is 59", "0*5\n", "i", {9}, 59, {9}, ""},
        {"repeat count must be digits", "-2*5\n", "i", {9}, 59, {9}, ""},
        {"bad repeated value", "2*x\n", "ii", {9, 9}, 59, {9, 9}, ""},
        {"exponent letters", "1.5E2 2D1 3q0 4e-1\n", "ffff", {0, 0, 0, 0}, 0, {150, 20, 3, 0.4f}, ""},
        {"integer cut toward zero", "70.9 -2.5 64.99999999999\n", "iii", {0, 0, 0}, 0, {70, -2, 64}, ""},
        {"end of data after some targets", "1 2\n", "iii", {0, 0, 9}, -1, {1, 2, 9}, ""},
        {"CR before LF", "1.5\r\n2.5\r\n", "f", {0}, 0, {1.5}, "2.5"},
        {"last line without LF", "4.5", "f", {0}, 0, {4.5}, ""},
        {"last line ending in CR", "4.5\r", "f", {0}, 0, {4.5}, ""},
        {"empty file", "", "f", {3}, -1, {3}, ""},
        {"blank lines then end", "\n  \n", "f", {3}, -1, {3}, ""},
        {"failure keeps earlier targets", "1 abc 3\n", "iii", {9, 9, 9}, 59, {1, 9, 9}, ""},
        {"float beyond range is 64", "3.5e38\n", "f", {9}, 64, {9}, ""},
        {"integer beyond range is 64", "2147483648\n", "i", {9}, 64, {9}, ""},
        {"underflow gives zero", "1e-60\n", "f", {9}, 0, {0}, ""},
        {"quoted text is 59", "'text'\n", "f", {9}, 59, {9}, ""},
        {"truth value is 59", ".TRUE.\n", "i", {9}, 59, {9}, ""},
        {"NUL byte is 59", std::string("\0\n", 2), "f", {9}, 59, {9}, ""},
        {"invalid UTF-8 is 59", "\xff\xfe\xfd\n", "f", {9}, 59, {9}, ""},
        {"a line of a million characters", million + "\nnext\n", "f", {0}, 0, {1}, "next"},
        {"a number of 5000 digits", longNumber + "\nnext\n", "f", {0}, 0, {2.5}, "next"},
        {"a read without targets takes one line", "abc\nnext\n", "", {}, 0, {}, "next"},
        {"a read without targets at the end", "", "", {}, -1, {}, ""},
    };
    for (const ReadCase& c : cases) {
        int rc = 0;
        std::string next;
        const std::vector<double> values = runRead(c, rc, next);
        EXPECT_EQ(rc, c.rc) << c.what;
        EXPECT_EQ(values, c.after) << c.what;
        EXPECT_EQ(next, c.nextLine) << c.what;
    }
}

// Line i holds i.5, and every seventh line (i = 0, 7, 14, …) is followed by an empty line, which
// the read passes over. The text ends in bad and then 1.
TEST(FreeRead, SeriesOfTenThousandLinesCountsLikeTheDriver) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < 10000; ++i) text += std::to_string(i) + ".5\r\n" + (i % 7 == 0 ? "\r\n" : "");
    text += "bad\n1\n";
    writeBytes("series.txt", text);
    ASSERT_EQ(textio::openFile(1, "series.txt", textio::Status::Unknown), 0);
    float sample = 0.0f;
    int count = 0;
    double sum = 0.0;
    // The loop ends at the first non-zero code, which is the 59 from bad, so the 1 after it is
    // never counted.
    while (textio::readFree(1, {sample}, textio::kErrorAndEndBranch) == 0) {
        ++count;
        sum += sample;
    }
    EXPECT_EQ(count, 10000);
    // The sum of 0..9999 is 49995000, plus 0.5 for each of the 10000 lines; every x.5 up to 9999.5
    // is exact in float, and the sum is exact in double.
    EXPECT_EQ(sum, 10000.0 * 9999 / 2 + 5000);
    // After an error, the rewind starts again at the first line, whose value is 0.5.
    textio::rewindFile(1);
    ASSERT_EQ(textio::readFree(1, {sample}), 0);
    EXPECT_EQ(sample, 0.5f);
    textio::closeFile(1);
}

// Each entry is exactly 256 characters. Shorter lines are padded with blanks, and the 300 x's are
// cut to 256. The tab is kept, an empty line becomes 256 blanks, and the last line counts even
// without a line end.
TEST(ListEntry, TakesWholeLinesAsText) {
    TempDir dir;
    const std::string longEntry(300, 'x');
    writeBytes("list", "abc\n  lead\t \n" + longEntry + "\n\nlast");
    ASSERT_EQ(textio::openFile(1, "list", textio::Status::Old, textio::kErrorBranch), 0);
    const std::string expected[] = {
        std::string("abc").append(253, ' '),
        std::string("  lead\t").append(249, ' '),
        std::string(256, 'x'),
        std::string(256, ' '),
        std::string("last").append(252, ' '),
    };
    std::string entry;
    for (const std::string& e : expected) {
        ASSERT_EQ(textio::readListEntry(1, entry), 0);
        EXPECT_EQ(entry, e);
    }
    // After the five lines, only the end branch is left.
    EXPECT_EQ(textio::readListEntry(1, entry, textio::kEndBranch), textio::kEndOfData);
    textio::closeFile(1);
}

}  // namespace
