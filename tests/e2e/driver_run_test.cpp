// End-to-end runs of the program over lists, series and answers: the console output
// in non-console mode, the exit status, the diagnostics and the result files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "console_text.h"
#include "platform_expectations.h"
#include "program_run.h"

namespace {

using e2e::RunResult;
using e2e::Sandbox;

// Window 64, shift 32, time marks from 1990 in steps of 0.5, trend order 1.
const std::string kAnswers = "64\n32\n1990 0.5\n1\n";

struct Series {
    std::string name;
    std::string content;
};

void writeSeries(const Sandbox& box, const std::vector<Series>& series) {
    for (const auto& s : series) box.writeFile(s.name, s.content);
}

std::string resultFile(std::string_view name) { return "Quorvelantix/Quorvelantix_" + std::string(name) + ".dat"; }

// A result file holds one 55-character row per window, "\r\n" after each: the time mark
// as given, and a vanishing-moment count of 2 to 10 in the last 10 characters.
void expectRows(const std::string& content, const std::vector<std::string>& timeMarks) {
    const std::vector<std::string> rows = e2e::splitCrlf(content);
    ASSERT_EQ(rows.size(), timeMarks.size()) << content;
    EXPECT_EQ(content.size(), rows.size() * 57) << "every row ends with \\r\\n";
    for (std::size_t k = 0; k < rows.size(); ++k) {
        ASSERT_EQ(rows[k].size(), 55u) << rows[k];
        EXPECT_EQ(rows[k].substr(0, 15), e2e::timeField(timeMarks[k])) << rows[k];
        const int moments = std::stoi(rows[k].substr(45));
        EXPECT_TRUE(moments >= 2 && moments <= 10) << rows[k];
    }
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(DriverRun, ThreeSeriesGiveTheConsoleRecordsAndOneResultFileEach) {
    Sandbox box;
    box.writeFile("list", "a.dat\nb.txt\nc\n");
    writeSeries(box, {{"a.dat", e2e::sampleLines(100, 1)}, {"b.txt", e2e::sampleLines(64, 2)},
                      {"c", e2e::sampleLines(10, 3)}});
    const RunResult r = box.run(kAnswers);

    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, e2e::openingText() + e2e::signalCountLine(3) + e2e::dialogueText() +
                         e2e::seriesHeader("a.dat", 100) + e2e::progressLines(2) + e2e::seriesHeader("b.txt", 64) +
                         e2e::progressLines(1) + e2e::seriesHeader("c", 10));
    EXPECT_EQ(box.list("Quorvelantix"),
              (std::vector<std::string>{"Quorvelantix_a.dat.dat", "Quorvelantix_b.txt.dat", "Quorvelantix_c.dat"}));
    expectRows(box.readFile(resultFile("a.dat")), {"2021.50", "2037.50"});
    expectRows(box.readFile(resultFile("b.txt")), {"2021.50"});
    EXPECT_EQ(box.readFile(resultFile("c")), "");
}

TEST(DriverRun, EmptyListHoldsTheDialogueAndCreatesOnlyTheFolder) {
    Sandbox box;
    box.writeFile("list", "");
    const RunResult r = box.run(kAnswers);

    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, e2e::openingText() + e2e::signalCountLine(0) + e2e::dialogueText());
    EXPECT_TRUE(box.isDirectory("Quorvelantix"));
    EXPECT_EQ(box.list("Quorvelantix"), std::vector<std::string>{});
}

TEST(DriverRun, MissingListWaitsForEnterAndEndsBeforeTheDialogue) {
    Sandbox box;
    const RunResult r = box.run("\n" + kAnswers);

    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, e2e::openingText() + e2e::missingListText());
    EXPECT_EQ(box.list(""), std::vector<std::string>{});
}

// The end of console input is not caught: diagnostic 24 on CONIN$ (channel -4), exit
// status C0000018 (a test sees its low byte), and nothing is created. The dialogue's
// error branch does not catch it.
TEST(DriverRun, EndOfInputEndsTheRunWithDiagnostic24) {
    struct Case {
        const char* where;
        bool withList;
        std::string input;
        std::string lastText;  // the console text that stands last before the end
    };
    const std::vector<Case> cases = {
        {"waiting for Enter without a list", false, "", "Press <Enter> to terminate the program...\r\n"},
        {"at the window length", true, "", e2e::question1()},
        {"after a bad window length", true, "abc\n", e2e::question1()},
        {"at the shift", true, "64\n", e2e::question2()},
        {"between Tini and Tstep", true, "64\n32\n1990\n", e2e::question3()},
        {"after a step of zero", true, "64\n32\n1990 0\n", e2e::question3()},
        {"at the trend order", true, "64\n32\n1990 0.5\n", e2e::question4()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Sandbox box;
        if (c.withList) box.writeFile("list", "a.dat\n");
        const RunResult r = box.run(c.input);

        EXPECT_EQ(r.exitStatus, e2e::exitStatusOf(0xC0000018u));
        EXPECT_TRUE(firstLine(r.err).ends_with("severe (24): end-of-file during read, unit -4, file CONIN$"))
            << r.err;
        EXPECT_TRUE(r.out.ends_with(c.lastText)) << r.out;
        EXPECT_FALSE(box.exists("Quorvelantix"));
        // The listing of active routines names the driver's.
        EXPECT_NE(r.err.find("runProgram"), std::string::npos) << r.err;
        if (c.withList) {
            EXPECT_NE(r.err.find("holdDialogue"), std::string::npos) << r.err;
        }
    }
}

// Answers out of range are replaced by the bounds and bad answers asked again. Every
// script must ask each question the given number of times, give the stated number of
// windows over a series of 191 samples, and process the series exactly as the script
// with the plain answers does (console records and result file alike).
TEST(DriverRun, DialogueBoundsAndReasks) {
    struct Case {
        std::string script;
        std::vector<int> asks;  // questions 1..4 (question 3 counts its first line)
        int windows;
        std::string plain;  // the same run with answers in range
    };
    const std::string rest = "1\n0 1\n1\n";  // shift 1, Tini 0, Tstep 1, order 1
    const std::string plain64 = "64\n" + rest;
    const std::string plainShift = "64\n64\n0 1\n1\n";
    const std::vector<Case> cases = {
        {"10\n" + rest, {1, 1, 1, 1}, 128, plain64},
        {"63\n" + rest, {1, 1, 1, 1}, 128, plain64},
        {"-5\n" + rest, {1, 1, 1, 1}, 128, plain64},
        {"/\n" + rest, {1, 1, 1, 1}, 128, plain64},  // no value: the length stays 0, then 64
        {"64.9\n" + rest, {1, 1, 1, 1}, 128, plain64},
        {"abc\n64\n" + rest, {2, 1, 1, 1}, 128, plain64},
        {"\n   \n64\n" + rest, {1, 1, 1, 1}, 128, plain64},  // empty lines are passed over
        {"65\n" + rest, {1, 1, 1, 1}, 127, "65\n" + rest},
        {"70.9\n" + rest, {1, 1, 1, 1}, 122, "70\n" + rest},
        {"100000\n" + rest, {1, 1, 1, 1}, 0, "100000\n" + rest},
        {"64\n0\n0 1\n1\n", {1, 1, 1, 1}, 128, plain64},
        {"64\n-3\n0 1\n1\n", {1, 1, 1, 1}, 128, plain64},
        {"64\n1000\n0 1\n1\n", {1, 1, 1, 1}, 2, plainShift},
        {"64\n63\n0 1\n1\n", {1, 1, 1, 1}, 3, "64\n63\n0 1\n1\n"},
        {"64\nx1\n5\n0 1\n1\n", {1, 2, 1, 1}, 26, "64\n5\n0 1\n1\n"},
        {"64\n64\n0 0\n0 -0.5\n0 1\n1\n", {1, 1, 3, 1}, 2, plainShift},
        {"64\n64\n0 abc\nx 1\n0 1\n1\n", {1, 1, 3, 1}, 2, plainShift},
        {"64\n64\n0 nan\n0 1\n1\n", {1, 1, 2, 1}, 2, plainShift},  // letters, not a step
        {"64\n64\n0\n1\n1\n", {1, 1, 1, 1}, 2, plainShift},  // Tini and Tstep on two lines
        {"64\n64\n0, 1\n1\n", {1, 1, 1, 1}, 2, plainShift},
        {"64\n64\n-7.5 0.25\n1\n", {1, 1, 1, 1}, 2, "64\n64\n-7.5 0.25\n1\n"},
        {"64\n64\n0 1\n0\n", {1, 1, 1, 1}, 2, plainShift},
        {"64\n64\n0 1\n-1\n", {1, 1, 1, 1}, 2, plainShift},
        {"64\n64\n0 1\n11\n", {1, 1, 1, 1}, 2, "64\n64\n0 1\n10\n"},
        {"64\n64\n0 1\n99\n", {1, 1, 1, 1}, 2, "64\n64\n0 1\n10\n"},
        {"64\n64\n0 1\nq\n3\n", {1, 1, 1, 2}, 2, "64\n64\n0 1\n3\n"},
    };

    struct Outcome {
        std::string seriesText;  // the console from the echo on
        std::string rows;
        std::string out;
    };
    std::map<std::string, Outcome> runs;
    auto runScript = [&](const std::string& script) -> const Outcome& {
        auto found = runs.find(script);
        if (found != runs.end()) return found->second;
        Sandbox box;
        box.writeFile("list", "s.dat\n");
        box.writeFile("s.dat", e2e::sampleLines(191, 7));
        const RunResult r = box.run(script);
        EXPECT_EQ(r.exitStatus, 0) << script;
        EXPECT_EQ(r.err, "") << script;
        const auto echo = r.out.find("  File= s.dat");
        Outcome o{echo == std::string::npos ? "" : r.out.substr(echo), box.readFile(resultFile("s.dat")), r.out};
        return runs.emplace(script, std::move(o)).first->second;
    };
    auto occurrences = [](const std::string& text, const std::string& what) {
        int n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };

    for (const auto& c : cases) {
        SCOPED_TRACE("answers: " + c.script);
        const Outcome got = runScript(c.script);
        EXPECT_EQ(occurrences(got.out, e2e::question1()), c.asks[0]);
        EXPECT_EQ(occurrences(got.out, e2e::question2()), c.asks[1]);
        EXPECT_EQ(occurrences(got.out, e2e::question3()), c.asks[2]);
        EXPECT_EQ(occurrences(got.out, e2e::question4()), c.asks[3]);
        EXPECT_EQ(got.seriesText, e2e::seriesHeader("s.dat", 191) + e2e::progressLines(c.windows));
        const Outcome& plain = runScript(c.plain);
        EXPECT_EQ(got.seriesText, plain.seriesText);
        EXPECT_EQ(got.rows, plain.rows);
    }

    // The answers reach the rows: time marks Tini + (64 - 1 + offset) * Tstep.
    expectRows(runScript(plainShift).rows, {"63.0000", "127.000"});
    expectRows(runScript("64\n64\n-7.5 0.25\n1\n").rows, {"8.25000", "24.2500"});
}

// Entries are cut to 256 characters when read, and used without their leading and
// trailing blanks; a missing series file is created empty and gives an empty result file;
// an empty line of the list is a blank name, taken here from the command line.
TEST(DriverRun, ListEntriesAreCutJustifiedAndOpenedAsUnknown) {
    const std::string longName = "series_with_a_name_of_fifty_six_characters_0123456789abc";
    ASSERT_EQ(longName.size(), 56u);
    const std::string longEntry = std::string(200, ' ') + longName + std::string(44, 'x');
    ASSERT_EQ(longEntry.size(), 300u);

    Sandbox box;
    box.writeFile("list", "   lead.dat\n" + longEntry + "\n\nnothere.dat\ntrail.dat    \n");
    writeSeries(box, {{"lead.dat", e2e::sampleLines(70)},
                      {longName, e2e::sampleLines(3)},
                      {longName + std::string(44, 'x'), e2e::sampleLines(9)},
                      {"blank.dat", e2e::sampleLines(5)},
                      {"trail.dat", e2e::sampleLines(4)}});
    const RunResult r = box.run("64\n64\n0 1\n1\n", {"blank.dat"});

    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, e2e::openingText() + e2e::signalCountLine(5) + e2e::dialogueText() +
                         e2e::seriesHeader("lead.dat", 70) + e2e::progressLines(1) + e2e::seriesHeader(longName, 3) +
                         e2e::seriesHeader("", 5) + e2e::seriesHeader("nothere.dat", 0) +
                         e2e::seriesHeader("trail.dat", 4));
    EXPECT_EQ(box.list("Quorvelantix"),
              (std::vector<std::string>{"Quorvelantix_.dat", "Quorvelantix_lead.dat.dat",
                                        "Quorvelantix_nothere.dat.dat", "Quorvelantix_" + longName + ".dat",
                                        "Quorvelantix_trail.dat.dat"}));
    expectRows(box.readFile(resultFile("lead.dat")), {"63.0000"});
    EXPECT_EQ(box.readFile(resultFile("nothere.dat")), "");
    EXPECT_TRUE(box.exists("nothere.dat"));
    EXPECT_EQ(box.readFile("nothere.dat"), "");
}

// Without a command-line argument left, the blank name is asked for on the console.
TEST(DriverRun, EmptyLineOfTheListAsksForTheNameOnTheConsole) {
    Sandbox box;
    box.writeFile("list", "a.dat\n\nc.dat\n");
    writeSeries(box, {{"a.dat", e2e::sampleLines(64, 1)},
                      {"b.dat", e2e::sampleLines(65, 2)},
                      {"c.dat", e2e::sampleLines(66, 3)}});
    const RunResult r = box.run("64\n64\n0 1\n1\nb.dat\n");

    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    const std::string start = e2e::openingText() + e2e::signalCountLine(3) + e2e::dialogueText() +
                              e2e::seriesHeader("a.dat", 64) + e2e::progressLines(1);
    ASSERT_TRUE(r.out.starts_with(start)) << r.out;
    const std::string blankPart = r.out.substr(start.size());
    EXPECT_NE(blankPart.find("File name missing or blank - please enter file name"), std::string::npos) << r.out;
    EXPECT_NE(blankPart.find("UNIT 1? "), std::string::npos) << r.out;
    EXPECT_TRUE(blankPart.ends_with(e2e::seriesHeader("", 65) + e2e::progressLines(1) +
                                    e2e::seriesHeader("c.dat", 66) + e2e::progressLines(1)))
        << r.out;
    expectRows(box.readFile(resultFile("")), {"63.0000"});
}

// The sample count: one value per read, from the start to the end of the file or the
// first line that cannot be read; samples after a bad line are never used.
TEST(DriverRun, SampleCountsFollowTheFreeFormatReads) {
    const std::string good64 = e2e::sampleLines(64, 5);
    const std::vector<std::pair<Series, int>> cases = {
        {{"bad_fifth", "1\n2\n3\n4\nabc\n6\n7\n"}, 4},
        {{"two_per_line", "1 2\n3 4\n5\n"}, 3},
        {{"blank_lines", "1\n\n\n2\n   \n3\n"}, 3},
        {{"comma_only", "1\n,\n2\n"}, 3},
        {{"eof_byte", "1\n2\n\x1a\n3\n"}, 2},
        {{"crlf", "1\r\n2\r\n3\r\n"}, 3},
        {{"no_last_line_feed", "1\n2"}, 2},
        {{"empty", ""}, 0},
        {{"bad_first", "x\n1\n"}, 0},
        {{"bad_after_a_window", good64 + "abc\n" + e2e::sampleLines(100, 6)}, 64},
    };
    Sandbox box;
    std::string list, expected;
    for (const auto& [series, count] : cases) {
        box.writeFile(series.name, series.content);
        list += series.name + "\n";
        expected += e2e::seriesHeader(series.name, count) + (count >= 64 ? e2e::progressLines(1) : "");
    }
    box.writeFile("list", list);
    const RunResult r = box.run("64\n64\n0 1\n1\n");

    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, e2e::openingText() + e2e::signalCountLine(static_cast<std::int32_t>(cases.size())) +
                         e2e::dialogueText() + expected);
    // The window after a bad line holds the 64 samples in front of it: the same row as
    // the series without the rest.
    Sandbox plain;
    plain.writeFile("list", "bad_after_a_window\n");
    plain.writeFile("bad_after_a_window", good64);
    ASSERT_EQ(plain.run("64\n64\n0 1\n1\n").exitStatus, 0);
    EXPECT_EQ(box.readFile(resultFile("bad_after_a_window")), plain.readFile(resultFile("bad_after_a_window")));
    expectRows(box.readFile(resultFile("bad_after_a_window")), {"63.0000"});
}

// A result file left by an earlier run holds only what this run writes: a longer one
// keeps nothing behind the new rows, one whose series is now too short ends up empty.
TEST(DriverRun, ResultFilesOfAnEarlierRunAreReplaced) {
    Sandbox box;
    std::string old;
    for (int k = 0; k < 50; ++k) old += "old row " + std::to_string(k) + " of an earlier run\r\n";
    box.writeFile(resultFile("long.dat"), old);
    box.writeFile(resultFile("short.dat"), old);
    box.writeFile("list", "long.dat\nshort.dat\n");
    writeSeries(box, {{"long.dat", e2e::sampleLines(200)}, {"short.dat", e2e::sampleLines(63)}});
    const RunResult r = box.run("64\n64\n0 1\n1\n");

    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    const std::string longRows = box.readFile(resultFile("long.dat"));
    EXPECT_EQ(longRows.find("old"), std::string::npos);
    expectRows(longRows, {"63.0000", "127.000", "191.000"});
    EXPECT_EQ(box.readFile(resultFile("short.dat")), "");
}

// Result paths are never cut: two entries whose paths pass 256 characters and differ
// only behind that point write two files. The working directory is as long as the
// platform lets it be, up to 300 characters, in folders of 60.
TEST(DriverRun, LongResultPathsAreUsedWhole) {
    Sandbox box;
    const std::size_t target = std::min<std::size_t>(e2e::longestWorkingDirectory(), 300);
    const std::size_t rootLength = e2e::pathSeenByProgram(box.root()).size();
    ASSERT_LT(rootLength + 2, target) << "the sandbox folder is too long for this test";
    std::string deep(target - rootLength - 1, ' ');
    for (std::size_t i = 0; i < deep.size(); ++i) deep[i] = i % 61 == 60 ? '/' : static_cast<char>('a' + i / 61);
    if (deep.back() == '/') deep.back() = 'z';
    box.makeDirectory(deep);
    const std::string directory = e2e::pathSeenByProgram(box.path(deep));
    ASSERT_EQ(directory.size(), target);
    ASSERT_GT(directory.size() + 27, 256u) << "the platform's working directory is too short for this test";

    box.writeFile(deep + "/list", "series_1.dat\nseries_2.dat\n");
    box.writeFile(deep + "/series_1.dat", e2e::sampleLines(64, 1));
    box.writeFile(deep + "/series_2.dat", e2e::sampleLines(128, 2));
    const RunResult r = box.run("64\n64\n0 1\n1\n", {}, deep);

    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    expectRows(box.readFile(deep + "/" + resultFile("series_1.dat")), {"63.0000"});
    expectRows(box.readFile(deep + "/" + resultFile("series_2.dat")), {"63.0000", "127.000"});
    EXPECT_EQ(box.list(deep + "/Quorvelantix").size(), 2u);
}

// A result file that cannot be opened ends the run with the open diagnostic on channel
// 2; result files finished before stay complete.
TEST(DriverRun, ResultFileThatCannotBeOpenedEndsTheRun) {
    const std::string tooLongName = std::string(250, 'n');  // its result file name passes 255 bytes
    struct Case {
        const char* what;
        bool fileInTheWay;
        std::string second;
        bool namesTheFile;  // the diagnostic text has the unit and the file
        std::string diagnostic;
        std::uint32_t condition;
    };
    const std::vector<Case> cases = {
        {"a regular file named Quorvelantix", true, "b.dat", false, "severe (602): file not found", 0xC000025Au},
        {"a result file name the system refuses", false, tooLongName, true,
         "severe (43): file name specification error", 0xC000002Bu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        if (c.fileInTheWay) box.writeFile("Quorvelantix", "not a folder\n");
        box.writeFile("list", "a.dat\n" + c.second + "\n");
        writeSeries(box, {{"a.dat", e2e::sampleLines(64)}, {c.second, e2e::sampleLines(64)}});
        const RunResult r = box.run("64\n64\n0 1\n1\n");

        const std::string expectedLine =
            c.diagnostic +
            (c.namesTheFile ? ", unit 2, file " + e2e::pathSeenByProgram(box.root(), resultFile(c.second)) : "");
        EXPECT_EQ(r.exitStatus, e2e::exitStatusOf(c.condition));
        EXPECT_TRUE(firstLine(r.err).ends_with(expectedLine)) << r.err << "\nexpected: " << expectedLine;
        EXPECT_NE(r.err.find("processSeries"), std::string::npos) << "the listing names the driver's routine";
        if (c.fileInTheWay) {
            EXPECT_EQ(r.out, e2e::openingText() + e2e::signalCountLine(2) + e2e::dialogueText() + "  File= a.dat\r\n" +
                                 " The general number of samples=          64\r\n");
            EXPECT_EQ(box.readFile("Quorvelantix"), "not a folder\n");
        } else {
            EXPECT_TRUE(r.out.ends_with(" The general number of samples=          64\r\n"));
            expectRows(box.readFile(resultFile("a.dat")), {"63.0000"});
        }
    }
}

}  // namespace
