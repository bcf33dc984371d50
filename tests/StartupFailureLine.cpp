// A start-up failure reported as the game reports one, with a line read from a
// UTF-8 file: tests/windows/message-box.sh gives it letters beyond ASCII, as GLFW's
// reasons carry where Windows speaks another language, and reads the message
// box's text under Wine. The line comes from a file because a Windows
// program's char arguments arrive in the ANSI code page, not in UTF-8.
// usage: windows_startup_failure_line.exe <file>
#include "app/desktop/DesktopSystem.h"

#include <cstdio>

int main(int argc, char** argv) {
    connectStandardStreams();
    if (argc != 2) return 2;
    std::FILE* file = std::fopen(argv[1], "rb");
    if (!file) return 2;
    char line[512] = {};
    const std::size_t length = std::fread(line, 1, sizeof line - 1, file);
    std::fclose(file);
    if (length == 0) return 2;
    reportStartupFailure(line);
    return 1;
}
