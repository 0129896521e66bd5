// Opening, rewinding and closing file channels.
//   - the name loses its leading and trailing blanks; NameRule::Cut256 then keeps its
//     first 256 characters (and drops blanks left at the cut);
//   - a blank name is taken from the next unused command-line argument, else asked on
//     the console: the note line, then "UNIT n? " and one console line (asked again
//     while the answer is blank);
//   - the open tries reading and writing, then reading only, then writing only;
//     Status::Replace needs write access and so tries reading and writing, then writing;
//   - failures: 602 not found, 600 access, 603 too many open files, 42 no device,
//     43 bad name (a NUL in it, too long), 30 anything else; the first attempt's reason
//     is the one reported;
//   - opening a channel that is connected closes its file first.
#include "textio/files.h"

#include <array>
#include <span>
#include <string>

#include "textio/channel_table.h"
#include "textio/console.h"
#include "textio/diagnostics.h"
#include "textio/platform.h"
#include "textio/diagnostic_numbers.h"

namespace textio {

namespace {

constexpr std::size_t kNameLimit = 256;

std::string_view trimBlanks(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string usableName(std::string_view raw, NameRule rule) {
    std::string_view name = trimBlanks(raw);
    if (rule == NameRule::Cut256 && name.size() > kNameLimit) name = trimBlanks(name.substr(0, kNameLimit));
    return std::string(name);
}

std::string blankNameFromUser(int channel, NameRule rule, std::source_location where) {
    detail::TextState& s = detail::state();
    while (s.nextArgument < s.arguments.size()) {
        std::string name = usableName(s.arguments[s.nextArgument++], rule);
        if (!name.empty()) return name;
    }
    if (!detail::consoleWriteClosing("File name missing or blank - please enter file name"))
        detail::fail(diagnostic::kWriteError, kConsoleOut, kNoBranch, where);
    const std::string prompt = "UNIT " + std::to_string(channel) + "? ";
    for (;;) {
        if (!detail::consoleWritePrompt(prompt)) detail::fail(diagnostic::kWriteError, kConsoleOut, kNoBranch, where);
        std::string_view line;
        detail::readRecord(kConsoleIn, line, true, kNoBranch, where);
        std::string name = usableName(line, rule);
        if (!name.empty()) return name;
    }
}

int failureNumber(platform::OpenFailure f) {
    switch (f) {
        case platform::OpenFailure::NotFound: return diagnostic::kFileNotFound;
        case platform::OpenFailure::AccessDenied: return diagnostic::kAccessDenied;
        case platform::OpenFailure::TooManyOpen: return diagnostic::kTooManyOpenFiles;
        case platform::OpenFailure::NoDevice: return diagnostic::kNoDevice;
        case platform::OpenFailure::BadName: return diagnostic::kBadFileName;
        case platform::OpenFailure::None:
        case platform::OpenFailure::Other: break;
    }
    return diagnostic::kOpenFailure;
}

}  // namespace

int openFile(int channel, std::string_view name, Status status, Branches branches, NameRule rule,
             std::source_location where) {
    return detail::guarded([&] {
        std::string path = usableName(name, rule);
        if (channel == kConsoleOut || channel == kClosingOut || channel == kConsoleIn)
            return detail::fail(diagnostic::kOpenFailure, channel, path, branches, where);
        if (path.empty()) path = blankNameFromUser(channel, rule, where);
        if (detail::findFile(channel) != nullptr) {
            const std::string previous = detail::channelName(channel);
            if (const int rc = detail::fileClose(channel); rc != 0) return detail::fail(rc, channel, previous, branches, where);
        }
        if (path.find('\0') != std::string::npos) return detail::fail(diagnostic::kBadFileName, channel, path, branches, where);

        using platform::OpenMode;
        const bool create = status != Status::Old;
        const bool empty = status == Status::Replace;
        constexpr std::array<OpenMode, 3> kAll{OpenMode::ReadWrite, OpenMode::ReadOnly, OpenMode::WriteOnly};
        constexpr std::array<OpenMode, 2> kWriting{OpenMode::ReadWrite, OpenMode::WriteOnly};
        const std::span<const OpenMode> modes = empty ? std::span<const OpenMode>(kWriting) : std::span<const OpenMode>(kAll);
        platform::OpenFailure firstFailure = platform::OpenFailure::None;
        for (const OpenMode mode : modes) {
            const platform::Opened opened = platform::openHandle(path, mode, create, empty);
            if (opened.handle >= 0) {
                auto file = std::make_unique<detail::FileChannel>();
                file->number = channel;
                file->name = std::move(path);
                file->handle = opened.handle;
                file->in.handle = opened.handle;
                detail::state().files.push_back(std::move(file));
                return 0;
            }
            if (firstFailure == platform::OpenFailure::None) firstFailure = opened.failure;
        }
        return detail::fail(failureNumber(firstFailure), channel, path, branches, where);
    }, where);
}

void rewindFile(int channel, std::source_location where) {
    detail::FileChannel* file = detail::findFile(channel);
    if (file == nullptr) return;  // rewinding a channel that is not connected changes nothing
    if (const int rc = detail::fileRewind(*file); rc != 0) detail::fail(rc, channel, kNoBranch, where);
}

std::uint64_t nextLineOffset(int channel) {
    const detail::FileChannel* file = detail::findFile(channel);
    return file == nullptr ? 0 : file->in.nextLineOffset();
}

bool returnToLine(int channel, std::uint64_t offset) {
    detail::FileChannel* file = detail::findFile(channel);
    if (file == nullptr || file->writing) return false;
    file->in.restartAt(offset);
    return platform::seekHandle(file->handle, offset);
}

void closeFile(int channel, std::source_location where) {
    if (detail::findFile(channel) == nullptr) return;  // closing twice is harmless
    const std::string name = detail::channelName(channel);
    if (const int rc = detail::fileClose(channel); rc != 0) detail::fail(rc, channel, name, kNoBranch, where);
}

}  // namespace textio
