// A series file read as the program reads it: free-format reads of one value from the first
// line on, until the end of the data or the first read that fails; the values are the float
// samples the program analyses. Also where and why the reading stopped, so that a caller can
// tell a complete series from one whose later lines the program never sees.
// Reads are serialised (the text layer has one table of channels); host mode must be on.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace api {

// A file that cannot be opened or read; number is the text layer's diagnostic number, path the
// file as the caller named it. The text is "<action> '<path>': <reason>".
class FileError : public std::runtime_error {
public:
    FileError(int number, std::string path, const std::string& action, std::string reason)
        : std::runtime_error(action + " '" + path + "': " + reason),
          number_(number),
          path_(std::move(path)),
          action_(action),
          reason_(std::move(reason)) {}
    int number() const { return number_; }
    const std::string& path() const { return path_; }
    // The text without the path, for hosts that show the path apart (Python's OSError.filename).
    std::string textWithoutPath() const { return action_ + ": " + reason_; }

private:
    int number_;
    std::string path_;
    std::string action_;
    std::string reason_;
};

// The reason an open failed, for a FileError: "file not found", "access not allowed", ...
std::string openFailure(int number);

enum class StopReason {
    EndOfFile,   // every line was read
    EndMark,     // a line holding only byte 26 ends the data before the end of the file
    NotANumber,  // a line that does not read as a number (a syntax or conversion error)
    CountLimit,  // 2147483647 samples: the program reads no more
};

// The hosts' name of a stop reason: "end of file", "end mark", "not a number", "sample limit".
std::string stopReasonName(StopReason reason);

struct SeriesRead {
    std::vector<float> samples;
    StopReason reason = StopReason::EndOfFile;
    int diagnostic = 0;              // kSyntaxError or kInputConversion for NotANumber, else 0
    std::int64_t stopLine = 0;       // 1-based line where the reading stopped (0: none, the file ended)
    std::string stopText;            // that line without its line end
    std::int64_t lineCount = 0;      // lines in the file
    // Samples (0-based) whose line gave no value (a lone comma or slash), and those lines
    // (1-based): the program keeps the window position's earlier value there; NaN here.
    std::vector<std::int64_t> noValueSamples;
    std::vector<std::int64_t> noValueLines;
};

SeriesRead readSeries(const std::string& path);

}  // namespace api
