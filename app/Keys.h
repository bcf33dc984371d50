#pragma once

// The keys the game reads, by GLFW's codes, in which every platform reports
// them; app/PlatformGlfw.cpp checks them against GLFW's own names, and the
// page (app/web/page.js), which queues presses by them, learns them from
// the game at start.
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyEscape = 256;
inline constexpr int kKeyRight = 262;
inline constexpr int kKeyLeft = 263;
inline constexpr int kKeyDown = 264;
inline constexpr int kKeyUp = 265;
inline constexpr int kKeyP = 80; // pauses a game under way, and resumes it
inline constexpr int kKeyM = 77; // mutes the sound, and unmutes it
// Not the game's keys but the window's: F11, or Alt+Enter as Windows games
// use, switches the desktop window to full screen and back.
inline constexpr int kKeyEnter = 257;
inline constexpr int kKeyF11 = 300;
inline constexpr int kKeyLeftAlt = 342;
inline constexpr int kKeyRightAlt = 346;
