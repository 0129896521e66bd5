// Real processes: console bytes on a pseudo-terminal and redirected, the diagnostic line
// and listing on standard error, the exit status, and the files every end of run leaves.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/textio/run_process.h"
#include "tests/textio/temp_dir.h"

namespace {

// The first line of standard error, past any warning a sanitizer runtime may print.
std::string firstLine(const std::string& text) {
    // Skips each line that begins with "==" as long as a newline follows it, then returns the text
    // up to the next newline. Example: "==12==WARNING: x\nquorvelantix: severe (24): ...\n" gives
    // the quorvelantix line. An empty text gives "", which is what the cases mean by nothing on
    // standard error.
    std::size_t start = 0;
    while (text.compare(start, 2, "==") == 0 && text.find('\n', start) != std::string::npos)
        start = text.find('\n', start) + 1;
    // When no newline follows, find gives npos, and npos - start still exceeds what is left, so
    // substr keeps the whole last line.
    return text.substr(start, text.find('\n', start) - start);
}

// Builds the expected bytes of r.dat for rows from..to, the same rows filesAtEnd writes with
// writeResultRow(i, 0.5, -0.25, i). Worked: i = 7 gives "    7.00000" and i = 5000 gives "
// 5000.00". Each is followed by the fixed 0.5 and -0.25 columns, then i right-aligned in 10, then
// CR LF. The callers use 1..5000, so decimals stays between 2 and 5.
std::string rows(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) {
        // i has k digits: fixed form with 6 - k decimals, right-aligned in 11, four blanks
        const int decimals = 6 - static_cast<int>(std::to_string(i).size());
        // A row is 57 characters, so it fits the buffer with room to spare.
        char row[96];
        std::snprintf(row, sizeof row, "%11.*f       0.500000      -0.250000    %10d\r\n", decimals, double(i), i);
        text += row;
    }
    return text;
}

// Holds one console run: the scenario arguments, the bytes fed in, how the streams are attached,
// and the expected status, standard output and first standard-error line. The what text labels
// every failure message.
struct ConsoleCase {
    const char* what;
    std::vector<std::string> args;
    std::string input;     // typed on the terminal, or the redirected standard input
    Console console;
    int status;
    std::string out;       // exact bytes of standard output
    std::string errLine;   // first line of standard error ("" = nothing on it)
};

// Each case runs in a fresh TempDir. On the terminal the expected bytes show the carriage control
// applied: the leading character is consumed and a line ends with CR alone. Its line feed is sent
// only when the next line does not start with '+', so "+" lines overwrite ("Hello\r         3\r").
// Redirected, every line keeps its control character and ends with CR LF.
TEST(ConsoleBytes, CarriageControlPendingLineFeedAndEndsOfRun) {
    // This is the expected first line when the console input reaches its end; it is shared by the
    // three cases that read from unit -4.
    const std::string eof24 = "quorvelantix: severe (24): end-of-file during read, unit -4, file CONIN$";
    // In the question case "abc" is refused and the prompt repeats, while the empty line brings no
    // new prompt. 70.9 read into an integer gives 70. Before each read the pending line feed is
    // sent, so a terminal prompt ends in CR LF. "\x04" is the end-of-file key set in runScenario's
    // terminal mode.
    const ConsoleCase cases[] = {
        {"blank and + lines, empty statement, line feed at the end", {"console-lines"}, "", Console::Terminal, 0,
         "Hello\r         3\r         2\r         1\r\nBye\r\n\r\n", ""},
        {"redirected: every line unchanged with CR LF", {"console-lines"}, "", Console::Redirected, 0,
         " Hello\r\n+         3\r\n+         2\r\n+         1\r\n Bye\r\n \r\n", ""},
        {"+ lines overwrite, closing line on a new line", {"overwrite"}, "", Console::Terminal, 0,
         "Counting\r     12345\r         7\r\nStop - Program terminated.\r\n", ""},
        {"redirected closing line has no leading blank", {"overwrite"}, "", Console::Redirected, 0,
         " Counting\r\n+     12345\r\n+         7\r\nStop - Program terminated.\r\n", ""},
        {"line feed before each read; bad answer asked again; empty line passed over", {"question"},
         "abc\n\n70.9\n", Console::Terminal, 0, "Window length ?\r\nWindow length ?\r\nGot          70\r\n", ""},
        {"wait for Enter, then the closing line", {"wait-enter"}, "\n", Console::Terminal, 0,
         "Press <Enter> to terminate the program...\r\nStop - Program terminated.\r\n", ""},
        {"end-of-file key during a question with an error branch", {"question"}, "\x04", Console::Terminal, 24,
         "Window length ?\r\n", eof24},
        {"end of redirected input during a question", {"question"}, "", Console::Redirected, 24,
         " Window length ?\r\n", eof24},
        {"missing list comes back to the error branch", {"missing-list"}, "", Console::Redirected, 0,
         " open gave         602\r\nStop - Program terminated.\r\n", ""},
        {"end of input at the blank-name prompt", {"blank-names"}, "", Console::Redirected, 24,
         "File name missing or blank - please enter file name\r\nUNIT 1? ", eof24},
        {"pending line feed sent when the run ends after a diagnostic", {"nested-failure"}, "", Console::Terminal, 24,
         "Line before\r\n", "quorvelantix: severe (24): end-of-file during read, unit 1, file a.dat"},
    };
    for (const ConsoleCase& c : cases) {
        TempDir dir;
        // a.dat exists and is empty for every case. Only nested-failure reads it, and the empty
        // file is what gives its end-of-file diagnostic on unit 1.
        writeBytes("a.dat", "");
        const ProcessResult r = runScenario(c.args, c.input, c.console);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
        // Only the first line is compared, because a severe diagnostic is followed by the listing
        // of active routines.
        EXPECT_EQ(firstLine(r.err), c.errLine) << c.what;
    }
}

// With both streams on one file, the bytes keep their real order, so the pending " Line before"
// line must come before the diagnostic. The check stops at "Active routines" to leave the listing
// out; the diagnostic line itself ends in LF, not CR LF.
TEST(ConsoleRedirected, OutputComesBeforeTheDiagnosticOnASharedFile) {
    TempDir dir;
    writeBytes("a.dat", "abc\n");
    const ProcessResult r = runScenario({"nested-failure"}, "", Console::SharedOutput);
    EXPECT_EQ(r.status, 59);  // C000003B
    EXPECT_EQ(r.out.substr(0, r.out.find("Active routines")),
              " Line before\r\nquorvelantix: severe (59): list-directed I/O syntax error, unit 1, file a.dat\n");
}

TEST(SevereDiagnostic, ListsTheFailingStatementThenActiveRoutinesInnermostFirst) {
    TempDir dir;
    writeBytes("a.dat", "abc\n");
    const ProcessResult r = runScenario({"nested-failure"}, "", Console::Redirected);
    EXPECT_EQ(r.status, 59);
    const std::size_t statement = r.err.find("innerRead()  line");
    // The first "innerRead()  line" is the failing statement printed with the diagnostic.
    // Searching from statement + 1 finds the second one, the innerRead frame of the listing, and
    // the outerRoutine frame must come after it.
    const std::size_t frameInner = r.err.find("innerRead()  line", statement + 1);
    const std::size_t frameOuter = r.err.find("outerRoutine()  line");
    ASSERT_NE(statement, std::string::npos) << r.err;
    ASSERT_NE(frameInner, std::string::npos) << r.err;
    ASSERT_NE(frameOuter, std::string::npos) << r.err;
    EXPECT_LT(statement, frameInner);
    EXPECT_LT(frameInner, frameOuter);
    EXPECT_NE(r.err.find("(scenario_main.cpp)"), std::string::npos);
}

// Holds the expected end of one scenario run with Console::Redirected; a.dat holds seriesFile
// before the run.
struct EndCase {
    const char* scenario;
    std::string seriesFile;  // content of a.dat
    int status;              // low byte of the condition value
    std::string diagnostic;  // first line of standard error
    bool limitsAddressSpace = false;  // the scenario sets a memory limit the address sanitizer cannot run under
};

// In bad-series, "1e39" lies outside float range and gives 64, while an empty file gives 24. In
// end-of-series the leading 0x1A byte must end the file with 24 even though a value follows and
// the read has an error branch. Both echo cases fail with 68 on the console unit.
TEST(SevereDiagnostic, ExitStatusIsTheConditionValue) {
    const EndCase cases[] = {
        {"bad-series", "abc\n", 59, "quorvelantix: severe (59): list-directed I/O syntax error, unit 1, file a.dat"},
        {"bad-series", "1e39\n", 64, "quorvelantix: severe (64): input conversion error, unit 1, file a.dat"},
        {"bad-series", "", 24, "quorvelantix: severe (24): end-of-file during read, unit 1, file a.dat"},
        {"end-of-series", "\x1A\n1\n", 24, "quorvelantix: severe (24): end-of-file during read, unit 1, file a.dat"},
        {"echo-zero", "", 68,
         "quorvelantix: severe (68): variable format expression value error, unit -1, file CONOUT$"},
        {"echo-negative", "", 68,
         "quorvelantix: severe (68): variable format expression value error, unit -1, file CONOUT$"},
        {"no-memory", "", 41, "quorvelantix: severe (41): insufficient virtual memory"},
        {"size-overflow", "", 179,
         "quorvelantix: severe (179): Cannot allocate array - overflow on array size calculation."},
        {"endless-line", "", 22,  // C0000016
         "quorvelantix: severe (22): input record too long, unit 1, file /dev/zero", true},
    };
    for (const EndCase& c : cases) {
#if defined(__SANITIZE_ADDRESS__)
        if (c.limitsAddressSpace) continue;
#endif
        TempDir dir;
        writeBytes("a.dat", c.seriesFile);
        const ProcessResult r = runScenario({c.scenario}, "", Console::Redirected);
        EXPECT_EQ(r.status, c.status) << c.scenario;
        EXPECT_EQ(firstLine(r.err), c.diagnostic) << c.scenario;
        // Every severe end checked here must also print the listing header, whatever the
        // diagnostic.
        EXPECT_NE(r.err.find("Active routines, innermost first:\n"), std::string::npos) << c.scenario;
    }
}

// Scenarios whose run ends with files on disk: the exit status, what the two streams got
// and the files as they are after the end.
TEST(EndOfRun, StatusStreamsAndFilesAfterEachEnd) {
    struct File {
        const char* name;
        std::string content;
    };
    // Each optional check is skipped when it is nullopt. err compares all of standard error,
    // errFirstLine only its first line. files lists names read back from the temporary directory
    // after the run.
    struct Case {
        const char* scenario;
        Console console;
        int status;
        std::optional<std::string> out;
        std::optional<std::string> err;           // the whole of standard error
        std::optional<std::string> errFirstLine;  // or its first line (a listing follows)
        std::vector<File> files;
    };
    // In missing-folder, open.dat is still open when the failed open ends the run, yet its row
    // must be on disk. In integer-overflow, the lowest int32 does not fit the 10 places of the
    // last column, so it becomes ten asterisks; error 63 goes to standard error and the run
    // continues to "still running". The redirected closing end leaves standard error empty, and on
    // the terminal standard error is not checked.
    const Case cases[] = {
        // a severe diagnostic between two result files leaves the earlier ones complete
        {"missing-folder", Console::Redirected, 0x5A, std::nullopt, std::nullopt,  // C000025A
         "quorvelantix: severe (602): file not found",
         {{"done.dat", "    1.00000        2.00000       0.500000             2\r\n"},
          {"open.dat", "    3.00000        4.00000        1.50000             3\r\n"}}},
        // an integer too wide writes asterisks, and the run goes on
        {"integer-overflow", Console::Redirected, 0,
         "    1.00000        2.00000        3.00000    **********\r\n still running\r\n",
         "quorvelantix: error (63): output conversion error, unit -1, file CONOUT$\n", std::nullopt, {}},
        // the closing line and the normal end leave the files complete
        {"files-at-closing-end", Console::Redirected, 0, "unimplemented value n in pwtset\r\n", "", std::nullopt,
         {{"r.dat", rows(1, 5000)}}},
        {"files-at-closing-end", Console::Terminal, 0, "unimplemented value n in pwtset\r\n", std::nullopt,
         std::nullopt, {{"r.dat", rows(1, 5000)}}},
        {"files-at-normal-end", Console::Redirected, 0, "", std::nullopt, std::nullopt, {{"r.dat", rows(1, 5000)}}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const ProcessResult r = runScenario({c.scenario}, "", c.console);
        EXPECT_EQ(r.status, c.status) << c.scenario;
        if (c.out) {
            EXPECT_EQ(r.out, *c.out) << c.scenario;
        }
        if (c.err) {
            EXPECT_EQ(r.err, *c.err) << c.scenario;
        }
        if (c.errFirstLine) {
            EXPECT_EQ(firstLine(r.err), *c.errFirstLine) << c.scenario;
        }
        // EXPECT_TRUE with == keeps gtest from printing both 5000-row contents on a mismatch; the
        // message names only the scenario and the file.
        for (const File& f : c.files) EXPECT_TRUE(readBytes(f.name) == f.content) << c.scenario << " " << f.name;
    }
}

// The first blank name takes the next command-line argument, trimmed to first.txt. The second
// finds no argument left, so it prompts "UNIT 2? ", gets a line of blanks, prompts again and takes
// "second.txt" with its blanks trimmed. The message line appears once, and both consoles must give
// the same bytes.
TEST(BlankName, NextArgumentThenThePromptUntilANameIsGiven) {
    for (const Console console : {Console::Redirected, Console::Terminal}) {
        TempDir dir;
        const ProcessResult r = runScenario({"blank-names", " first.txt "}, "   \n  second.txt  \n", console);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "File name missing or blank - please enter file name\r\nUNIT 2? UNIT 2? ");
        EXPECT_EQ(readBytes("first.txt"), " one\r\n");
        EXPECT_EQ(readBytes("second.txt"), " two\r\n");
    }
}

}  // namespace
