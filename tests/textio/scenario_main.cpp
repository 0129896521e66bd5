// A small program that plays one text-layer scenario named by argv[1], so the tests can
// watch a real process: console bytes, standard error, exit status and files left.
#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "textio/command_line.h"
#include "textio/end_run.h"
#include "textio/files.h"
#include "textio/formats.h"
#include "textio/free_read.h"
#include "textio/free_write.h"
#include "textio/memory.h"
#include "textio/trace.h"

namespace {

using namespace textio;

// These calls serve both console-lines cases. The empty writeFree is the final blank line, " \r\n"
// when redirected.
void consoleLines() {
    writeFree(kConsoleOut, {"Hello"});
    writeCount(kConsoleOut, 3);
    writeCount(kConsoleOut, 2);
    writeCount(kConsoleOut, 1);
    writeFree(kConsoleOut, {"Bye"});
    writeFree(kConsoleOut, {});
    normalEnd();
}

// endRun puts "Stop - Program terminated." on its own line; on the terminal the pending line feed
// comes first.
void overwrite() {
    writeFree(kConsoleOut, {"Counting"});
    writeCount(kConsoleOut, 12345);
    writeCount(kConsoleOut, 7);
    endRun();
}

void question() {
    std::int32_t answer = 0;
    while (true) {
        writeFree(kConsoleOut, {"Window length ?"});
        // A nonzero result with kErrorBranch means the answer was refused, and the loop asks
        // again. End of input instead ends the run with severe 24.
        if (readFree(kConsoleIn, {answer}, kErrorBranch) == 0) break;
    }
    writeFree(kConsoleOut, {"Got", answer});
    normalEnd();
}

void waitForEnter() {
    writeFree(kConsoleOut, {"Press <Enter> to terminate the program..."});
    // An empty target list reads one line and keeps nothing, so the run waits for Enter.
    readFree(kConsoleIn, std::span<const Target>{});
    endRun();
}

// The content of a.dat chooses the diagnostic: "abc" gives 59, "1e39" gives 64 and an empty file
// gives 24.
void badSeries() {
    openFile(kInputFile, "a.dat", Status::Unknown);
    float sample = 0.0f;
    readFree(kInputFile, {sample});
    normalEnd();
}

void innerRead() {
    Frame frame;
    float sample = 0.0f;
    readFree(kInputFile, {sample});
}

// The failing read sits two routines deep, each with a Frame in scope, and the listing must name
// both, innermost first.
void outerRoutine() {
    Frame frame;
    innerRead();
}

void nestedFailure() {
    openFile(kInputFile, "a.dat", Status::Unknown);
    // This line is written before the failing read, so the tests can see it reach the output ahead
    // of the diagnostic.
    writeFree(kConsoleOut, {"Line before"});
    outerRoutine();
}

void endOfSeries() {
    openFile(kInputFile, "a.dat", Status::Unknown);
    float sample = 0.0f;
    readFree(kInputFile, {sample}, kErrorBranch);  // the error branch does not catch the end
    normalEnd();
}

// done.dat is closed and open.dat is left open before the open in a missing folder ends the run
// with 602. Both files must be complete afterwards.
void missingFolder() {
    openFile(kResultFile, "done.dat", Status::Unknown);
    writeResultRow(kResultFile, 1.0f, 2.0f, 0.5f, 2);
    closeFile(kResultFile);
    openFile(kResultFile, "open.dat", Status::Unknown);
    writeResultRow(kResultFile, 3.0f, 4.0f, 1.5f, 3);
    openFile(kInputFile, "nofolder/x.dat", Status::Unknown);
    normalEnd();
}

void filesAtEnd(bool closing) {
    openFile(kResultFile, "r.dat", Status::Unknown);
    // With closing set, the message goes out through endRun after the 5000 rows.
    for (int i = 1; i <= 5000; ++i) writeResultRow(kResultFile, static_cast<float>(i), 0.5f, -0.25f, i);
    if (closing) endRun("unimplemented value n in pwtset");
    normalEnd();
}

void integerOverflow() {
    // -2147483647 - 1 is the lowest int32, written without an out-of-range literal; it is too wide
    // for the row's integer column.
    writeResultRow(kConsoleOut, 1.0f, 2.0f, 3.0f, -2147483647 - 1);
    writeFree(kConsoleOut, {"still running"});
    normalEnd();
}

void echoCount(std::int32_t n) {
    const std::string_view name = "ab";
    // n is 0 or -1 here, and both end the run with severe 68 on the console unit.
    writeFileEcho(kConsoleOut, "File= ", n, std::span<const char>(name.data(), name.size()));
    writeFree(kConsoleOut, {"after"});
    normalEnd();
}

void blankNames() {
    openFile(kInputFile, "   ", Status::Unknown);
    writeFree(kInputFile, {"one"});
    closeFile(kInputFile);
    openFile(kResultFile, "", Status::Unknown);
    writeFree(kResultFile, {"two"});
    normalEnd();
}

// overflow asks for INT64_MAX elements, whose byte size overflows (179). Otherwise it asks for
// 2^42 floats, 16 TiB, which the test expects to fail with 41. huge[0] is written only if the
// allocation succeeded.
void memory(bool overflow) {
    writeFree(kConsoleOut, {"Allocating"});
    Buffer<float> huge(overflow ? INT64_MAX : (std::int64_t{1} << 42));
    huge[0] = 1.0f;
    normalEnd();
}

// A line without end: the line buffer grows until the address-space limit refuses it.
void endlessLine() {
    // The limit is 256 MiB, set as both the soft and the hard limit.
    const rlimit limit{std::uint64_t{256} << 20, std::uint64_t{256} << 20};
    setrlimit(RLIMIT_AS, &limit);
    // /dev/zero never gives a line end, so the read keeps growing its line buffer until the limit
    // refuses it; the test expects severe 22.
    openFile(kInputFile, "/dev/zero", Status::Old);
    float sample = 0.0f;
    readFree(kInputFile, {sample});
    normalEnd();
}

void missingList() {
    // With kErrorBranch the failed open returns its code (602 in the test), and the run goes on to
    // print it.
    const int rc = openFile(kInputFile, "list", Status::Old, kErrorBranch);
    writeFree(kConsoleOut, {"open gave", rc});
    endRun();
}

}  // namespace

// The ifs are not chained: a scenario that returns falls through the later checks and then to 99.
int main(int argc, char** argv) {
    const std::string_view scenario = argc > 1 ? argv[1] : "";
    setCommandLine(argc - 1, argv + 1);  // the scenario name stands for the program name
    if (scenario == "console-lines") consoleLines();
    if (scenario == "overwrite") overwrite();
    if (scenario == "question") question();
    if (scenario == "wait-enter") waitForEnter();
    if (scenario == "bad-series") badSeries();
    if (scenario == "nested-failure") nestedFailure();
    if (scenario == "end-of-series") endOfSeries();
    if (scenario == "missing-folder") missingFolder();
    if (scenario == "files-at-normal-end") filesAtEnd(false);
    if (scenario == "files-at-closing-end") filesAtEnd(true);
    if (scenario == "integer-overflow") integerOverflow();
    if (scenario == "echo-zero") echoCount(0);
    if (scenario == "echo-negative") echoCount(-1);
    if (scenario == "blank-names") blankNames();
    if (scenario == "no-memory") memory(false);
    if (scenario == "size-overflow") memory(true);
    if (scenario == "missing-list") missingList();
    if (scenario == "endless-line") endlessLine();
    return 99;  // unknown scenario
}
