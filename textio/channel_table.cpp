// The table of connected channels and record-level reading and writing on them.
// File channels buffer their output (64 KiB blocks) and read through a LineSource.
// A write that follows an open, a rewind or a read goes to the position of the next
// unread line, and the file is cut right behind that first line: older content beyond
// it never survives. Later lines extend the file.
#include "textio/channel_table.h"

#include <algorithm>

#include "textio/console.h"
#include "textio/diagnostics.h"
#include "textio/platform.h"
#include "textio/diagnostic_numbers.h"

namespace textio::detail {

TextState& state() {
    static TextState s = [] {
        TextState t;
        t.consoleIn.handle = platform::kStdinHandle;
        t.consoleIn.endIsFinal = false;
        return t;
    }();
    return s;
}

bool isConsoleOut(int channel) { return channel == kConsoleOut || channel == kClosingOut; }

FileChannel* findFile(int channel) {
    for (auto& f : state().files)
        if (f->number == channel) return f.get();
    return nullptr;
}

std::string channelName(int channel) {
    if (isConsoleOut(channel)) return "CONOUT$";
    if (channel == kConsoleIn) return "CONIN$";
    if (const FileChannel* f = findFile(channel)) return f->name;
    return std::string();
}

int fileFlush(FileChannel& f) {
    if (f.out.empty()) return 0;
    const bool ok = platform::writeHandle(f.handle, f.out.data(), f.out.size());
    f.writeOffset += f.out.size();
    f.out.clear();
    return ok ? 0 : diagnostic::kWriteError;
}

int fileWriteRecord(FileChannel& f, std::string_view record) {
    if (!f.writing) {
        const std::uint64_t at = f.in.nextLineOffset();
        f.in.restartAt(at);
        f.writing = true;
        f.writeOffset = at;
        f.out.assign(record.begin(), record.end());
        f.out.push_back('\r');
        f.out.push_back('\n');
        const std::uint64_t cut = at + f.out.size();
        // The record and the cut behind it as one step for a signal: never the new first
        // line followed by old content.
        const platform::EndingSignalsHeld held;
        if (!platform::seekHandle(f.handle, at)) return diagnostic::kWriteError;
        if (fileFlush(f) != 0) return diagnostic::kWriteError;
        return platform::cutHandle(f.handle, cut) ? 0 : diagnostic::kWriteError;
    }
    f.out.insert(f.out.end(), record.begin(), record.end());
    f.out.push_back('\r');
    f.out.push_back('\n');
    return f.out.size() >= kOutputBlock ? fileFlush(f) : 0;
}

int fileRewind(FileChannel& f) {
    const int flushed = f.writing ? fileFlush(f) : 0;
    f.writing = false;
    f.in.restartAt(0);
    if (!platform::seekHandle(f.handle, 0)) return diagnostic::kReadError;
    return flushed;
}

int fileClose(int channel) {
    auto& files = state().files;
    const auto it = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f->number == channel; });
    if (it == files.end()) return 0;
    int rc = (*it)->writing ? fileFlush(**it) : 0;
    if (!platform::closeHandle((*it)->handle) && rc == 0) rc = diagnostic::kWriteError;
    files.erase(it);
    return rc;
}

int writeRecord(int channel, std::string_view record, Branches branches, std::source_location where) {
    if (isConsoleOut(channel)) return consoleWriteRecord(record) ? 0 : fail(diagnostic::kWriteError, channel, branches, where);
    FileChannel* f = findFile(channel);
    if (f == nullptr) return fail(diagnostic::kWriteError, channel, branches, where);
    const int rc = fileWriteRecord(*f, record);
    return rc == 0 ? 0 : fail(rc, channel, branches, where);
}

int readRecord(int channel, std::string_view& line, bool firstOfStatement, Branches branches,
               std::source_location where) {
    LineSource* source = nullptr;
    if (channel == kConsoleIn) {
        if (firstOfStatement && !consoleSettle()) return fail(diagnostic::kWriteError, kConsoleOut, branches, where);
        source = &state().consoleIn;
    } else if (FileChannel* f = findFile(channel)) {
        if (f->writing) {  // reading after writing: the file ends behind the last line written
            if (fileFlush(*f) != 0) return fail(diagnostic::kWriteError, channel, branches, where);
            f->writing = false;
            f->in.restartAt(f->writeOffset);
            if (!platform::seekHandle(f->handle, f->writeOffset)) return fail(diagnostic::kReadError, channel, branches, where);
        }
        source = &f->in;
    } else {
        return fail(diagnostic::kReadError, channel, branches, where);
    }
    const int rc = nextLine(*source, line);
    if (rc == 0) return 0;
    return fail(rc < 0 ? diagnostic::kEndOfFile : rc, channel, branches, where);
}

}  // namespace textio::detail
