// The run that every fault test disturbs: a list of two series, a.dat (8 windows) and
// b.dat (100 windows, 5700 bytes of result rows), with the same answers each time. The
// undisturbed run gives the reference result files that a disturbed run is held to.
#pragma once

#include <string>

#include "program_run.h"

namespace faults {

inline const std::string kAnswers = "64\n8\n0 1\n1\n";  // window 64, shift 8, time 0 step 1, order 1
inline const std::string kResultA = "Quorvelantix/Quorvelantix_a.dat.dat";
inline const std::string kResultB = "Quorvelantix/Quorvelantix_b.dat.dat";

// Writes list, a.dat and b.dat into the folder relative to the sandbox root.
void writeTwoSeries(const e2e::Sandbox& box, const std::string& folder = "");

struct Reference {
    std::string out;      // console text of the whole run
    std::string resultA;  // the two result files
    std::string resultB;
};
// The undisturbed run (made once per process).
const Reference& reference();

// Hands a path of the sandbox to the unprivileged user.
void giveToUnprivileged(const e2e::Sandbox& box, const std::string& relative);

}  // namespace faults
