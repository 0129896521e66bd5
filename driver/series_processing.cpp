// One series, in order: open (status "unknown": a missing file is created empty), left-
// justify the entry, echo "File= " and the name, count the samples, rewind, open the
// result file emptied (it holds only what this run writes), an empty line, the windows,
// close both. The series is read twice and never held: counting keeps one scratch value.
#include "driver/series_processing.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "textio/result_path.h"
#include "textio/channels.h"
#include "textio/files.h"
#include "textio/formats.h"
#include "textio/free_read.h"
#include "textio/free_write.h"
#include "textio/trace.h"

namespace {

// Moves the leading blanks to the end; returns the length without trailing blanks.
std::int32_t leftJustify(std::span<char> entry) {
    const auto first = std::find_if(entry.begin(), entry.end(), [](char c) { return c != ' '; });
    std::rotate(entry.begin(), first, entry.end());
    const auto last = std::find_if(entry.rbegin(), entry.rend(), [](char c) { return c != ' '; });
    return static_cast<std::int32_t>(entry.rend() - last);
}

// Reads of one value from the start until the end of the file or the first bad line.
// A count of 2^31 - 1 stops the reading: samples beyond are never used.
std::int32_t countSamples() {
    textio::Frame frame;
    std::int32_t count = 0;
    float scratch = 0.0f;
    while (count < std::numeric_limits<std::int32_t>::max() &&
           textio::readFree(textio::kInputFile, {scratch}, textio::kErrorAndEndBranch) == 0) {
        ++count;
    }
    return count;
}

}  // namespace

void processSeries(std::span<char> entry, std::string_view workingDirectory, const RunParameters& params,
                   Estimator& estimator, WindowWorkers* workers) {
    textio::Frame frame;
    textio::openFile(textio::kInputFile, std::string_view(entry.data(), entry.size()), textio::Status::Unknown);
    const std::int32_t n = leftJustify(entry);
    const std::span<const char> name = entry.first(static_cast<std::size_t>(n));
    textio::writeFileEcho(textio::kConsoleOut, "File= ", n, name);

    const std::int32_t sampleCount = countSamples();
    textio::writeFree(textio::kConsoleOut, {"The general number of samples=", sampleCount});
    textio::rewindFile(textio::kInputFile);

    const std::int32_t count = windowCount(params, sampleCount);
    const std::string path = resultPath(workingDirectory, std::string_view(name.data(), name.size()));
    textio::openFile(textio::kResultFile, path, textio::Status::Replace, textio::kNoBranch, textio::NameRule::Whole);
    textio::writeFree(textio::kConsoleOut, std::span<const textio::Item>{});
    if (count >= 1) runWindows(estimator, params, count, workers);

    textio::closeFile(textio::kInputFile);
    textio::closeFile(textio::kResultFile);
}
