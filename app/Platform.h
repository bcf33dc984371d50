#pragma once

// Everything that differs between the desktop and the browser, behind one
// interface: the build compiles app/desktop/PlatformDesktop.cpp (GLFW, GLEW, OpenGL
// 3.2 core) or app/web/PlatformWeb.cpp (emscripten's GLFW on WebGL 2), and
// app/PlatformGlfw.cpp for what GLFW does alike on both. The GL calls that
// differ are in render/GlPlatform.h. Nothing outside these files includes
// GLFW: tests and benchmarks open their window through Platform too.

#include "app/Keys.h"
#include "app/PadInput.h"
#include "app/Screen.h"
#include "app/Store.h"

#include <memory>

struct GLFWwindow;

// A framebuffer's size, in its own pixels.
struct PixelSize {
    int width = 0, height = 0;
};

// The game's window, its context and its input, and what the frame loop asks
// of the machine it runs on: the operations from keyPressed on are the
// PlatformOps of app/FrameLoop.h, which a test's scripted keys and time have too.
class Platform {
public:
    Platform();
    ~Platform(); // unloads
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // Initialises GLFW, opens the 800 x 600 "Coilrun" window with its context
    // (OpenGL 3.2 core on the desktop, WebGL 2 in a page), makes it current and
    // loads the entry points where a loader is needed. On failure prints one
    // line on standard error, leaves nothing open and returns false. GLFW's own
    // error descriptions go to standard error as they happen.
    bool load();
    // Terminates GLFW, which disposes of the window and its context. Call it
    // after everything that owns GL objects is destroyed; safe to call twice.
    void unload();

    // A key code of app/Keys.h, held on the keyboard or by a game pad; the
    // state gathered by the last pollEvents.
    bool keyPressed(int key) const;
    // The window system's events, and the game pads, once a frame.
    void pollEvents();
    // Whether the last pollEvents saw the player go: the window lost the
    // focus or was minimised, the page was hidden or lost the focus, the
    // last game pad was unplugged. The moment only, never a state: a window
    // that never had the focus plays on.
    bool playerWentAway() const { return wentAway; }
    double now() const; // seconds
    // Escape: closes the desktop window. A page has nothing to close, so
    // there it is ignored and the game keeps running.
    void requestClose() const;
    bool closeRequested() const;
    // Shows the frame. In a page it then hands control back to the browser,
    // which presents the frame and delivers input, until the next one.
    void endFrame() const;

    // The drawing surface's size in pixels, which the frame is laid out in:
    // the window's framebuffer (800 x 600 times the monitor's content scale,
    // or the whole monitor in full screen), or the page's canvas.
    PixelSize framebufferSize() const;
    // The desktop window to full screen on its monitor, at the monitor's
    // current video mode, or back to its size and place. A page's full screen
    // is the page's own button: there it does nothing.
    void toggleFullScreen();
    // The game went to another screen: `score` is the score on it, `best`
    // the best as Game Over shows it. The page announces a game's end, a
    // pause and a new game; a window shows it, no more.
    void screenChanged(Screen screen, int score, BestScore best) const;

private:
    GLFWwindow* window = nullptr;
    PadInput pads; // read once a frame by pollEvents
    bool wentAway = false;
    // What only one platform keeps: each defines its own (the desktop: the
    // window's focus and where it was before full screen).
    struct Own;
    std::unique_ptr<Own> own;
};
