// The whole run: description, banner, list, dialogue, set-up, result folder, series loop.
#pragma once

[[noreturn]] void runProgram();
