// Faults of the file system around a real run of the program: result files and series
// files that cannot be opened or written, a disk that fills up, a file-size limit, and a
// list that cannot be opened or read. Each case ends with its diagnostic and exit status
// (or the documented outcome), and the result file finished before the fault stays
// complete on disk.
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "child_process.h"
#include "console_text.h"
#include "fault_run.h"
#include "mounts.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using e2e::RunResult;
using e2e::Sandbox;
using namespace faults;

const std::string kOldRows = "a row of an earlier run\r\n";

struct Arranged {
    ChildOptions options;
    std::optional<Mount> mount;  // unmounted before the sandbox goes
    std::string skip;            // why the machine cannot make this fault
};

void asUnprivilegedUser(const Sandbox& box, Arranged& a) {
    if (!canDropPrivileges()) {
        a.skip = "this process cannot run the program as an unprivileged user";
        return;
    }
    openSandboxTo(box);
    a.options.unprivileged = true;
}

// Lays out the two-series run in the sandbox and arranges the fault around it; returns
// why the machine cannot make that fault ("" when it can).
std::string arrange(const Sandbox& box, void (*how)(const Sandbox&, Arranged&), Arranged& a) {
    if (const std::string why = whyNotHere(); !why.empty()) return why;
    writeTwoSeries(box);
    a.options.input = kAnswers;
    a.options.directory = box.root();
    how(box, a);
    return a.skip;
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// ---------------------------------------------------------------------------------------
// Faults met by the second series (b.dat) or its result file.

enum class ResultB {
    Kept,       // what the test put in its place is still there, unchanged
    Absent,     // never created
    First4096,  // the first 4096 bytes of the undisturbed file: the room there was
    Complete,   // as in the undisturbed run
};

struct SeriesFault {
    const char* name;
    void (*arrange)(const Sandbox&, Arranged&);
    int status;              // exit status, -1 when a signal ended the run
    int signal;              // the signal that ended it, or 0
    std::string diagnostic;  // first line of standard error ("" for none); {B} = b's result path
    ResultB resultB;
};

void putOldResult(const Sandbox& box) { box.writeFile(kResultB, kOldRows); }

const SeriesFault kSeriesFaults[] = {
    {"ResultFileIsAFolder", [](const Sandbox& box, Arranged&) { box.makeDirectory(kResultB); }, 0x58, 0,
     "quorvelantix: severe (600): access not allowed", ResultB::Kept},
    {"ResultFileReadOnlyForTheUser",
     [](const Sandbox& box, Arranged& a) {
         putOldResult(box);
         fs::permissions(box.path(kResultB), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         asUnprivilegedUser(box, a);
         giveToUnprivileged(box, "Quorvelantix");
     },
     0x58, 0, "quorvelantix: severe (600): access not allowed", ResultB::Kept},
    {"ResultFileOnAReadOnlyMount",
     [](const Sandbox& box, Arranged& a) {
         putOldResult(box);
         a.mount.emplace(Mount::readOnly(box.path(kResultB)));
         if (!a.mount->ok()) a.skip = "no read-only mount here: " + a.mount->why();
     },
     0x58, 0, "quorvelantix: severe (600): access not allowed", ResultB::Kept},
    {"DiskFillsUp",  // a tmpfs of two pages: a's rows take one, b's rows fill the other
     [](const Sandbox& box, Arranged& a) {
         box.makeDirectory("Quorvelantix");
         a.mount.emplace(Mount::smallDisk(box.path("Quorvelantix"), 8192));
         if (!a.mount->ok()) a.skip = "no tmpfs mount here: " + a.mount->why();
     },
     0x26, 0, "quorvelantix: severe (38): error during write, unit 2, file {B}", ResultB::First4096},
    {"FileSizeLimit",  // ulimit -f with SIGXFSZ ignored: the write past the limit fails
     [](const Sandbox&, Arranged& a) {
         a.options.fileSizeLimit = 4096;
         a.options.ignoreFileSizeSignal = true;
     },
     0x26, 0, "quorvelantix: severe (38): error during write, unit 2, file {B}", ResultB::First4096},
    {"FileSizeLimitWithItsSignal",  // plain ulimit -f: the system ends the program with SIGXFSZ
     [](const Sandbox&, Arranged& a) { a.options.fileSizeLimit = 4096; }, -1, SIGXFSZ, "", ResultB::First4096},
    {"SeriesFileIsAFolder",
     [](const Sandbox& box, Arranged&) {
         fs::remove(box.path("b.dat"));
         box.makeDirectory("b.dat");
     },
     0x58, 0, "quorvelantix: severe (600): access not allowed", ResultB::Absent},
    {"SeriesFileUnreadableForTheUser",
     [](const Sandbox& box, Arranged& a) {
         fs::permissions(box.path("b.dat"), fs::perms::none);
         asUnprivilegedUser(box, a);
     },
     0x58, 0, "quorvelantix: severe (600): access not allowed", ResultB::Absent},
    {"SeriesFileReadOnlyForTheUserIsRead",  // the open falls back to reading only
     [](const Sandbox& box, Arranged& a) {
         fs::permissions(box.path("b.dat"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         asUnprivilegedUser(box, a);
     },
     0, 0, "", ResultB::Complete},
};

void PrintTo(const SeriesFault& c, std::ostream* os) { *os << c.name; }

class SeriesFaultTest : public testing::TestWithParam<SeriesFault> {};

TEST_P(SeriesFaultTest, EndsWithItsDiagnosticAndKeepsTheFinishedResult) {
    const SeriesFault& c = GetParam();
    const Reference& ref = reference();
    Sandbox box;
    Arranged a;
    if (const std::string why = arrange(box, c.arrange, a); !why.empty()) GTEST_SKIP() << why;
    const RunResult r = Child(a.options).wait();

    EXPECT_EQ(r.exitStatus, c.status) << r.err;
    EXPECT_EQ(r.signal, c.signal);
    std::string diagnostic = c.diagnostic;
    if (const auto at = diagnostic.find("{B}"); at != std::string::npos)
        diagnostic.replace(at, 3, (fs::canonical(box.root()) / kResultB).string());
    EXPECT_EQ(firstLine(r.err), diagnostic);
    if (!diagnostic.empty()) {
        EXPECT_NE(r.err.find("processSeries"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(ref.out.starts_with(r.out)) << "the console text is that of the undisturbed run, up to the fault\n"
                                            << r.out;

    EXPECT_EQ(box.readFile(kResultA), ref.resultA) << "the result finished before the fault is complete";
    switch (c.resultB) {
        case ResultB::Kept:
            if (box.isDirectory(kResultB)) {
                EXPECT_TRUE(box.list(kResultB).empty());
            } else {
                EXPECT_EQ(box.readFile(kResultB), kOldRows);
            }
            break;
        case ResultB::Absent:
            EXPECT_FALSE(box.exists(kResultB));
            break;
        case ResultB::First4096:
            EXPECT_EQ(box.readFile(kResultB), ref.resultB.substr(0, 4096));
            break;
        case ResultB::Complete:
            EXPECT_EQ(r.out, ref.out);
            EXPECT_EQ(box.readFile(kResultB), ref.resultB);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, SeriesFaultTest, testing::ValuesIn(kSeriesFaults),
                         [](const testing::TestParamInfo<SeriesFault>& p) { return p.param.name; });

// ---------------------------------------------------------------------------------------
// A list that cannot be opened takes the program's own early end (as a missing list
// does: its open has an error branch); a list whose reading fails ends with 39.

struct ListFault {
    const char* name;
    void (*arrange)(const Sandbox&, Arranged&);
    int status;
    std::string diagnostic;
    bool earlyEnd;  // the missing-list text, the wait for Enter and the closing line
};

const ListFault kListFaults[] = {
    {"ListIsAFolder",
     [](const Sandbox& box, Arranged&) {
         fs::remove(box.path("list"));
         box.makeDirectory("list");
     },
     0, "", true},
    {"ListUnreadableForTheUser",
     [](const Sandbox& box, Arranged& a) {
         fs::permissions(box.path("list"), fs::perms::none);
         asUnprivilegedUser(box, a);
     },
     0, "", true},
    {"ListReadFails",  // opens, but every read fails (EIO): the program's own memory at address 0
     [](const Sandbox& box, Arranged&) {
         fs::remove(box.path("list"));
         fs::create_symlink("/proc/self/mem", box.path("list"));
     },
     0x27, "quorvelantix: severe (39): error during read, unit 1, file list", false},
};

void PrintTo(const ListFault& c, std::ostream* os) { *os << c.name; }

class ListFaultTest : public testing::TestWithParam<ListFault> {};

TEST_P(ListFaultTest, EndsBeforeTheDialogue) {
    const ListFault& c = GetParam();
    Sandbox box;
    Arranged a;
    if (const std::string why = arrange(box, c.arrange, a); !why.empty()) GTEST_SKIP() << why;
    const RunResult r = Child(a.options).wait();

    EXPECT_EQ(r.exitStatus, c.status) << r.err;
    EXPECT_EQ(firstLine(r.err), c.diagnostic);
    EXPECT_EQ(r.out, e2e::openingText() + (c.earlyEnd ? e2e::missingListText() : ""));
    EXPECT_FALSE(box.exists("Quorvelantix"));
}

INSTANTIATE_TEST_SUITE_P(Faults, ListFaultTest, testing::ValuesIn(kListFaults),
                         [](const testing::TestParamInfo<ListFault>& p) { return p.param.name; });

}  // namespace
