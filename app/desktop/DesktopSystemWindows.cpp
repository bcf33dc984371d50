#include "app/desktop/DesktopSystem.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// A handle the program was started with: a file or a pipe when redirected.
bool goesSomewhere(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Our lines are UTF-8, and so are GLFW's reasons, which carry Windows' own
// messages in the system's language: the "A" functions would read them in
// the ANSI code page instead. A broken sequence shows as U+FFFD.
std::wstring utf16(const std::string& text) {
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

} // namespace

void connectStandardStreams() {
    const bool outRedirected = goesSomewhere(STD_OUTPUT_HANDLE);
    const bool errRedirected = goesSomewhere(STD_ERROR_HANDLE);
    if (outRedirected && errRedirected) return;
    // Started from a terminal: its console is the parent's, and a GUI program
    // must attach to it. From Explorer there is none, and the streams stay
    // closed, which costs nothing.
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!outRedirected && std::freopen("CONOUT$", "w", stdout)) std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (!errRedirected && std::freopen("CONOUT$", "w", stderr)) std::setvbuf(stderr, nullptr, _IONBF, 0);
}

void reportStartupFailure(const char* line) {
    std::fputs(line, stderr);
    std::fflush(stderr);
    if (GetConsoleWindow() != nullptr || goesSomewhere(STD_ERROR_HANDLE)) return;
    // Nobody sees standard error: a double-click that shows nothing would tell
    // the player nothing.
    std::string text = line;
    while (!text.empty() && (text.front() == '\n' || text.back() == '\n'))
        text.erase(text.front() == '\n' ? text.begin() : text.end() - 1);
    const std::wstring wide = utf16(text);
    MessageBoxW(nullptr, wide.c_str(), L"Coilrun cannot start", MB_OK | MB_ICONERROR);
}
