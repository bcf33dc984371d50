#pragma once

// What the desktop game asks of its operating system beyond GLFW:
// app/desktop/DesktopSystemPosix.cpp on Linux, app/desktop/DesktopSystemWindows.cpp on Windows.

// Call first, before anything is printed. On Linux standard output and error
// are whatever the shell gave. A Windows GUI program gets none: started from a
// terminal, it writes to that terminal; redirected, to the file or pipe.
void connectStandardStreams();

// One line (UTF-8) saying why the game cannot start, on standard error; on
// Windows also in a message box when standard error goes nowhere a player can
// see, as when the game is started from Explorer or the Start menu.
void reportStartupFailure(const char* line);
