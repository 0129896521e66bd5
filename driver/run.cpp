// The run sequence: description, banner, separator, list check (the one early end),
// list, dialogue, estimator set-up, result folder, every series in list order, normal
// end. RunParameters, the SeriesList, the Estimator and the window workers (for more than
// one thread, see thread_count.h) live here for the whole run.
#include "driver/run.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "driver/banner.h"
#include "estimator/dialogue.h"
#include "estimator/estimator.h"
#include "textio/result_path.h"
#include "estimator/run_parameters.h"
#include "driver/series_list.h"
#include "driver/series_processing.h"
#include "estimator/thread_count.h"
#include "driver/window_workers.h"
#include "textio/channels.h"
#include "textio/end_run.h"
#include "textio/free_read.h"
#include "textio/free_write.h"
#include "textio/trace.h"

namespace {

constexpr const char* kDescription[] = {
    "This is the program for esimating spectral exponent values for",
    "a set of time series using orthogonal wavelet decomposition method",
    "within moving time window. Files with time series to be processed must be",
    "at the same directory as the program and their filenames must be listed",
    "in a column in a file with standard filename \"list\". For each input file",
    "the correspondent output file is generated which has filename",
    "\"Quorvelantix_<Input_Filename>.dat\". Output files have 4 columns:",
    "1-st column: time marks of right-hand end of moving time window,",
    "2-nd column: wavelet-based estimate of spectral exponent;",
    "3-rd column: Hurst exponent values, 4-th column: number",
    "of vanishing moments for the best wavelet within current time window.",
    " ",
};

constexpr std::size_t kSeparatorWidth = 62;

void writeDescription() {
    textio::Frame frame;
    for (const char* line : kDescription) textio::writeFree(textio::kConsoleOut, {line});
}

// No list: say so, wait for Enter, end with the closing line and status 0.
[[noreturn]] void endWithoutList() {
    textio::Frame frame;
    textio::writeFree(textio::kConsoleOut, {"Input file \"list\" with list of filenames,"});
    textio::writeFree(textio::kConsoleOut, {"where time series are located, is absent."});
    textio::writeFree(textio::kConsoleOut, {"Press <Enter> to terminate the program..."});
    textio::readFree(textio::kConsoleIn, std::span<const textio::Target>{});
    textio::endRun();
}

}  // namespace

void runProgram() {
    textio::Frame frame;
    const std::int32_t threads = threadCount();
    writeDescription();
    AU();
    const std::string separator(kSeparatorWidth, '-');
    textio::writeFree(textio::kConsoleOut, {std::string_view(separator)});

    if (!openList()) endWithoutList();
    SeriesList list;
    readList(list);

    RunParameters params;
    holdDialogue(params);
    Estimator estimator;
    setUpEstimator(params, estimator);
    // Not a Buffer of the text layer: workers whose buffers cannot be had are fewer workers.
    std::unique_ptr<WindowWorkers> workers;
    if (threads > 1) {
        try {
            workers = std::make_unique<WindowWorkers>(params, threads);
        } catch (const std::bad_alloc&) {
            workers.reset();  // no room for the workers' bookkeeping: one thread
        }
    }
    const std::string workingDirectory = makeResultFolder();

    for (std::int32_t i = 1; i <= list.count; ++i)
        processSeries(list.entry(i), workingDirectory, params, estimator, workers.get());
    workers.reset();
    textio::normalEnd();
}
