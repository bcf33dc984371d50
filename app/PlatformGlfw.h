#pragma once

// What the desktop and the page do alike through GLFW (the system's, or
// emscripten's on WebGL 2), for app/desktop/PlatformDesktop.cpp and
// app/web/PlatformWeb.cpp; the rest of the Platform's operations that GLFW
// answers the same on both are in app/PlatformGlfw.cpp.

// Initialises GLFW, then sends its error descriptions to standard error as
// they happen. False when GLFW cannot start; the caller says why.
bool startGlfw();
