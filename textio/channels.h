// Channel numbers of the text layer and the branches a statement may ask for.
// Every operation returns 0 on success; with an end branch, the end of the data
// comes back as -1; with an error branch, any other failure comes back as its
// positive diagnostic number. Without the matching branch the run ends.
#pragma once

namespace textio {

inline constexpr int kConsoleOut = -1;  // all console output ("CONOUT$")
inline constexpr int kClosingOut = 6;   // the closing line of an end of run ("CONOUT$")
inline constexpr int kConsoleIn = -4;   // console answers ("CONIN$")
inline constexpr int kInputFile = 1;    // the list file, then each series file
inline constexpr int kResultFile = 2;   // the current result file

inline constexpr int kEndOfData = -1;

struct Branches {
    bool error = false;  // failures other than the end of the data come back as their number
    bool end = false;    // the end of the data comes back as -1
};

inline constexpr Branches kNoBranch{};
inline constexpr Branches kErrorBranch{true, false};
inline constexpr Branches kEndBranch{false, true};
inline constexpr Branches kErrorAndEndBranch{true, true};

}  // namespace textio
