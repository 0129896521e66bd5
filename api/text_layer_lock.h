// The text layer has one table of channels for the whole process: a host process reads files
// through it one at a time, each reader holding this lock while a channel is in use.
#pragma once

#include <mutex>

namespace api {

inline std::mutex& textLayerLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace api
