#pragma once

#include <QtGlobal>

constexpr int swshownormal = 1;

// Asks the shell to open target with the user's default program, as ShellExecuteA does: owner
// window, verb, target, parameters, working folder, show state. Texts are in the system's 8-bit
// code page. The result says nothing anybody reads.
void shellexecute(quintptr owner, const char* verb, const char* target, const char* parameters,
                  const char* directory, int showcommand);
