#pragma once

// Opens a console of the program's own and points the standard output and
// error streams, and the engine's output, at it. Does nothing when no console
// can be opened.
void AttachOrCreateConsole();
