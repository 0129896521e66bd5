// The numbers of the run-time diagnostics: the one list that the condition table, every
// statement that reports a failure and every caller that tells failures apart refer to.
// The numbers are part of the program's output (diagnostic lines, exit statuses).
#pragma once

namespace textio::diagnostic {

inline constexpr int kRecordTooLong = 22;      // input record too long
inline constexpr int kEndOfFile = 24;          // end-of-file during read
inline constexpr int kOpenFailure = 30;        // open failure (any other reason)
inline constexpr int kWriteError = 38;         // error during write
inline constexpr int kReadError = 39;          // error during read
inline constexpr int kNoMemory = 41;           // insufficient virtual memory
inline constexpr int kNoDevice = 42;           // no such device
inline constexpr int kBadFileName = 43;        // file name specification error
inline constexpr int kSyntaxError = 59;        // list-directed I/O syntax error
inline constexpr int kOutputConversion = 63;   // output conversion error (error severity)
inline constexpr int kInputConversion = 64;    // input conversion error
inline constexpr int kFormatValue = 68;        // variable format expression value error
inline constexpr int kSizeOverflow = 179;      // overflow on array size calculation
inline constexpr int kAccessDenied = 600;      // access not allowed
inline constexpr int kFileNotFound = 602;      // file not found
inline constexpr int kTooManyOpenFiles = 603;  // too many open files

}  // namespace textio::diagnostic
