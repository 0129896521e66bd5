// A file of answers read as the program's dialogue reads them from the console: the same four
// questions, the same free-format reads, a bad answer asked again and the bounds applied. For a
// check of the answers ahead of a run: which question was put at which line, and the values the
// program would run with. Reads are serialised with the series reader; host mode must be on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "estimator/run_parameters.h"

namespace api {

struct AnswersRead {
    RunParameters params;            // as the program holds them after the dialogue
    std::vector<int> questions;      // each question put (1 to 4), in order, once per time asked
    std::vector<std::uint64_t> at;   // byte offset where the read after that question starts
    std::uint64_t endOffset = 0;     // byte offset after the dialogue's last read
    bool ended = false;              // the file ended during the dialogue (the program: diagnostic 24)
};

AnswersRead readAnswers(const std::string& path);

}  // namespace api
