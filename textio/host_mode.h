// For a process that embeds the estimator (the Python module, the R package) rather than
// running as the program: a failure that would end the run throws instead, so the host
// process goes on. Memory that cannot be obtained (41) or whose size overflows (179) throws
// std::bad_alloc; any other severe diagnostic or end of run throws RunEnded with its text.
// Nothing is written to the console or standard error then. The program never turns it on
// for the process; its worker threads turn it on for themselves (ThrowingOnThisThread), so
// that a failure of theirs reaches the main thread, which reports it in its place.
#pragma once

#include <stdexcept>
#include <string>

namespace textio {

class RunEnded : public std::runtime_error {
public:
    RunEnded(int number, const std::string& text) : std::runtime_error(text), number_(number) {}
    int number() const { return number_; }  // the diagnostic number, 0 for an end asked for by the code

private:
    int number_;
};

// Turns host mode on for the whole process, for good. Call before any work.
void enableHostMode();
// On for the whole process, or for the calling thread while a ThrowingOnThisThread lives.
bool hostMode();

// Host mode for the calling thread alone, for the lifetime of the object.
class ThrowingOnThisThread {
public:
    ThrowingOnThisThread();
    ~ThrowingOnThisThread();
    ThrowingOnThisThread(const ThrowingOnThisThread&) = delete;
    ThrowingOnThisThread& operator=(const ThrowingOnThisThread&) = delete;

private:
    bool before_;
};

}  // namespace textio
