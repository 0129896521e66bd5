// The four questions that fill RunParameters. A read error asks the same question
// again (question 3: both of its lines); answers out of range are replaced by the
// bounds without a message. The end of console input ends the run (diagnostic 24).
#pragma once

#include "driver/run_parameters.h"

void holdDialogue(RunParameters& params);
