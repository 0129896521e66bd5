// The four questions that fill RunParameters. A read error asks the same question
// again (question 3: both of its lines); answers out of range are replaced by the
// bounds without a message. The end of console input ends the run (diagnostic 24).
#pragma once

#include "estimator/run_parameters.h"

// Where the answers are read and how a question is put: the program reads the console and
// writes the question there; a check of an answers file ahead of a run reads that file on
// its own channel and notes each question instead (1 to 4, once per time it is asked).
struct DialogueIo {
    int input;
    void (*ask)(int question, void* context);
    void* context;
};

void holdDialogue(RunParameters& params);
void holdDialogue(RunParameters& params, const DialogueIo& io);
