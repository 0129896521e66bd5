// A series file through the program's own reader (see series_reader.h). The line where the
// reading stopped is found afterwards from the reader's file offset: the failing read has
// consumed that line, so it is the line that ends at the offset.
#include "api/series_reader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "api/text_layer_lock.h"
#include "textio/channels.h"
#include "textio/diagnostic_numbers.h"
#include "textio/files.h"
#include "textio/free_read.h"
#include "textio/host_mode.h"

namespace api {

namespace {

// Compared against the whole text of the line where reading stopped, to tell an end mark from the
// plain end of the data.
constexpr char kEndMarkByte = 26;

// Closes the series channel on every way out.
struct OpenSeries {
    // Runs on unwinding too, so a FileError thrown inside the reading block still closes the
    // channel.
    ~OpenSeries() { textio::closeFile(textio::kInputFile); }
};

// The line that ends at byte offset `end` (its LF, if any, at end - 1).
struct LineAt {
    std::int64_t number = 0;
    std::string text;
};

// For bytes "1\n2\nx\n" and end 6, the trailing LF drops stop to 5 and start walks back to 4. The
// number is 1 plus the two LFs before start, giving 3, and the text is "x". An end past the data
// is clamped, and a trailing CR is dropped for CRLF files.
LineAt lineEndingAt(const std::string& bytes, std::uint64_t end) {
    std::size_t stop = std::min<std::size_t>(static_cast<std::size_t>(end), bytes.size());
    if (stop > 0 && bytes[stop - 1] == '\n') --stop;
    std::size_t start = stop;
    while (start > 0 && bytes[start - 1] != '\n') --start;
    LineAt line;
    line.number = 1 + std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(start), '\n');
    line.text = bytes.substr(start, stop - start);
    if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    return line;
}

// Counts a last line without an LF as well: "a\nb" gives 2, "a\n" gives 1, and an empty file gives
// 0.
std::int64_t linesIn(const std::string& bytes) {
    const auto lf = std::count(bytes.begin(), bytes.end(), '\n');
    return lf + (!bytes.empty() && bytes.back() != '\n' ? 1 : 0);
}

}  // namespace

// Three known numbers get words; any other keeps its number in the text so it is not lost.
std::string openFailure(int number) {
    switch (number) {
        case textio::diagnostic::kFileNotFound: return "file not found";
        case textio::diagnostic::kAccessDenied: return "access not allowed";
        case textio::diagnostic::kBadFileName: return "file name specification error";
        default: return "open failure (diagnostic " + std::to_string(number) + ")";
    }
}

std::string stopReasonName(StopReason reason) {
    switch (reason) {
        case StopReason::EndOfFile: return "end of file";
        case StopReason::EndMark: return "end mark";
        case StopReason::NotANumber: return "not a number";
        case StopReason::CountLimit: return "sample limit";
    }
    return "?";
}

SeriesRead readSeries(const std::string& path) {
    // Host mode is checked before anything is opened or locked.
    if (!textio::hostMode()) throw std::logic_error("the series reader needs textio host mode");
    // Also rejects the empty path, since find_first_not_of then finds nothing.
    if (path.find_first_not_of(' ') == std::string::npos)
        throw FileError(textio::diagnostic::kBadFileName, path, "cannot open series file",
                        "a series file needs a name that is not blank");
    // Held from the open to the return, so no other holder of this lock uses the text layer's
    // channels while this file is read.
    const std::lock_guard lock(textLayerLock());

    const int opened = textio::openFile(textio::kInputFile, path, textio::Status::Old, textio::kErrorBranch,
                                        textio::NameRule::Whole);
    if (opened != 0) throw FileError(opened, path, "cannot open series file", openFailure(opened));
    SeriesRead r;
    std::vector<std::uint64_t> noValueEnds;
    int rc = 0;
    {
        const OpenSeries closeAtEnd;
        // The cap keeps every sample index within int32. Reaching it ends the loop with rc still
        // 0, which is reported below as CountLimit.
        while (r.samples.size() < static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
            // The value starts as NaN so a read that assigns nothing leaves it NaN. The end of
            // that line is recorded at once, because only offsets are known until the bytes are
            // scanned later.
            float value = std::numeric_limits<float>::quiet_NaN();
            rc = textio::readFree(textio::kInputFile, {value}, textio::kErrorAndEndBranch);
            if (rc != 0) break;
            if (std::isnan(value)) {  // the grammar has no NaN: the line gave no value
                r.noValueSamples.push_back(static_cast<std::int64_t>(r.samples.size()));
                noValueEnds.push_back(textio::nextLineOffset(textio::kInputFile));
            }
            r.samples.push_back(value);
        }
        // Only these two codes throw. End of data and an unreadable value end the loop normally
        // and are sorted out below.
        if (rc == textio::diagnostic::kRecordTooLong || rc == textio::diagnostic::kReadError)
            throw FileError(rc, path, "cannot read series file",
                                    (rc == textio::diagnostic::kRecordTooLong ? "a line too long for memory"
                                                                               : "error during read"));
        // Taken right after the failing read, which consumed the line where reading stopped, so
        // this is that line's end.
        const std::uint64_t stopEnd = textio::nextLineOffset(textio::kInputFile);

        // The file is read again as raw bytes only to turn offsets into line numbers and texts,
        // since the reader gives offsets alone.
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        r.lineCount = linesIn(bytes);
        for (const std::uint64_t end : noValueEnds) r.noValueLines.push_back(lineEndingAt(bytes, end).number);
        if (rc == 0) {
            r.reason = StopReason::CountLimit;
        } else if (rc == textio::kEndOfData) {
            const LineAt last = lineEndingAt(bytes, stopEnd);
            // The stop counts as an end mark only when its line is exactly the mark byte and bytes
            // follow that line. Otherwise reason keeps the value SeriesRead starts with.
            if (stopEnd < bytes.size() && last.text == std::string(1, kEndMarkByte)) {
                r.reason = StopReason::EndMark;
                r.stopLine = last.number;
                r.stopText = last.text;
            }
        } else {
            r.reason = StopReason::NotANumber;
            r.diagnostic = rc;
            const LineAt bad = lineEndingAt(bytes, stopEnd);
            r.stopLine = bad.number;
            r.stopText = bad.text;
        }
    }
    return r;
}

}  // namespace api
