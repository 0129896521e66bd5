// The two-series run of the fault tests and its undisturbed reference (see fault_run.h).
#include "fault_run.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "child_process.h"

namespace faults {

void writeTwoSeries(const e2e::Sandbox& box, const std::string& folder) {
    // An empty folder writes into the root; folder "x" gives "x/list", "x/a.dat" and "x/b.dat".
    const std::string prefix = folder.empty() ? "" : folder + "/";
    box.writeFile(prefix + "list", "a.dat\nb.dat\n");
    box.writeFile(prefix + "a.dat", e2e::sampleLines(120, 1));
    box.writeFile(prefix + "b.dat", e2e::sampleLines(856, 2));
}

const Reference& reference() {
    // The lambda runs once, on the first call. Its EXPECTs count against whichever test asks
    // first.
    static const Reference made = [] {
        e2e::Sandbox box;
        writeTwoSeries(box);
        const e2e::RunResult r = box.run(kAnswers);
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        Reference ref{r.out, box.readFile(kResultA), box.readFile(kResultB)};
        // With 57-byte rows, a.dat gives 8 rows (456 bytes) and b.dat gives 100 rows (5700 bytes).
        EXPECT_EQ(ref.resultA.size(), 8u * 57u);
        EXPECT_EQ(ref.resultB.size(), 100u * 57u);
        return ref;
    }();
    return made;
}

void giveToUnprivileged(const e2e::Sandbox& box, const std::string& relative) {
    // A failed chown adds a test failure but lets the test go on.
    if (chown(box.path(relative).c_str(), kUnprivilegedUser, kUnprivilegedUser) != 0)
        ADD_FAILURE() << "cannot hand " << relative << " to the unprivileged user";
}

}  // namespace faults
