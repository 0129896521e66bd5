// Expected console text of the program (see console_text.h).
#include "console_text.h"

#include <cstdio>

namespace e2e {

namespace {

// Every console record begins with one blank and ends with "\r\n", e.g. "x" becomes " x\r\n"; an
// empty text gives the empty line " \r\n".
std::string record(std::string_view text) {
    std::string line(1, ' ');
    line.append(text).append("\r\n");
    return line;
}

// Right-aligns the value in 12 characters, e.g. 3 becomes eleven blanks then "3". The 16-byte
// buffer holds any int32, sign included, with its terminator.
std::string integer12(std::int32_t value) {
    char field[16];
    std::snprintf(field, sizeof field, "%12d", value);
    return field;
}

}  // namespace

// Every line must match the program's output exactly, letter for letter. record(" ") gives a line
// of two blanks, not an empty one.
std::string openingText() {
    return record("This is the program for esimating spectral exponent values for") +
           record("a set of time series using orthogonal wavelet decomposition method") +
           record("within moving time window. Files with time series to be processed must be") +
           record("at the same directory as the program and their filenames must be listed") +
           record("in a column in a file with standard filename \"list\". For each input file") +
           record("the correspondent output file is generated which has filename") +
           record("\"Quorvelantix_<Input_Filename>.dat\". Output files have 4 columns:") +
           record("1-st column: time marks of right-hand end of moving time window,") +
           record("2-nd column: wavelet-based estimate of spectral exponent;") +
           record("3-rd column: Hurst exponent values, 4-th column: number") +
           record("of vanishing moments for the best wavelet within current time window.") + record(" ") +
           record("***  Quorvelantix: moving-window wavelet analysis of time series   ***") +
           record("***  Spectral and Hurst exponents by the best orthogonal wavelet   ***") +
           record(std::string(62, '-'));
}

std::string signalCountLine(std::int32_t count) { return record("Number of signals=" + integer12(count)); }

std::string question1() { return record("What is the length of time window (number of samples, * => 64) ?"); }
std::string question2() { return record("What is the value of window`s shift= ?"); }
std::string question3() {
    // The question takes two records, so counting its first line finds each time it is asked.
    return record("What are the values of initial time mark for series and time step:") + record("Tini, Tstep=?");
}
std::string question4() { return record("What is the polynomial order for trend removing ( 1 <= * <= 10 ) ?"); }
std::string dialogueText() { return question1() + question2() + question3() + question4(); }

// The echo line starts with two blanks rather than record's one. The trailing record("") is the
// empty line that follows the sample count.
std::string seriesHeader(std::string_view name, std::int32_t samples) {
    return "  File= " + std::string(name) + "\r\n" + record("The general number of samples=" + integer12(samples)) +
           record("");
}

// Counts down from counter to 1, each as "+" and a 10-wide number. A counter of 0 or less gives no
// text.
std::string progressLines(std::int32_t counter) {
    std::string text;
    char line[16];
    for (std::int32_t k = counter; k >= 1; --k) {
        std::snprintf(line, sizeof line, "+%10d\r\n", k);
        text += line;
    }
    return text;
}

// The closing line has no leading blank, unlike the three records before it.
std::string missingListText() {
    return record("Input file \"list\" with list of filenames,") + record("where time series are located, is absent.") +
           record("Press <Enter> to terminate the program...") + "Stop - Program terminated.\r\n";
}

// Pads to 11 characters on the left and adds four blanks, 15 in all, e.g. "63.0000" gets four
// blanks in front. shown must be at most 11 characters long.
std::string timeField(std::string_view shown) {
    std::string field(11 - shown.size(), ' ');
    return field + std::string(shown) + "    ";
}

}  // namespace e2e
