#include "app/Platform.h"
#include "app/PlatformGlfw.h"
#include "app/desktop/DesktopSystem.h"

#include "render/SceneLook.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

// The monitor that holds the middle of the window: the one to go full screen
// on, and whose work area the window must fit. The primary one when none
// does (a window placed off every monitor).
GLFWmonitor* monitorOf(GLFWwindow* window) {
    int x = 0, y = 0, width = 0, height = 0;
    glfwGetWindowPos(window, &x, &y);
    glfwGetWindowSize(window, &width, &height);
    const int middleX = x + width / 2, middleY = y + height / 2;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; i < count; ++i) {
        int areaX = 0, areaY = 0;
        glfwGetMonitorPos(monitors[i], &areaX, &areaY);
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
        if (mode && middleX >= areaX && middleX < areaX + mode->width && middleY >= areaY &&
            middleY < areaY + mode->height)
            return monitors[i];
    }
    return glfwGetPrimaryMonitor();
}

// The window at 800 x 600 times the monitor's content scale, as large as the
// monitor's work area allows: a scale that would not fit is reduced until it
// does, keeping 4:3.
void fitWindow(GLFWwindow* window, float scale) {
    GLFWmonitor* monitor = monitorOf(window);
    int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
    if (monitor) glfwGetMonitorWorkarea(monitor, &areaX, &areaY, &areaWidth, &areaHeight);
    if (areaWidth > 0 && areaHeight > 0)
        scale = std::min({scale, static_cast<float>(areaWidth) / kDesignWidth,
                          static_cast<float>(areaHeight) / kDesignHeight});
    scale = std::max(scale, 0.25f);
    const int width = static_cast<int>(std::lround(kDesignWidth * scale));
    const int height = static_cast<int>(std::lround(kDesignHeight * scale));
    int current = 0, currentHeight = 0;
    glfwGetWindowSize(window, &current, &currentHeight);
    if (current != width || currentHeight != height) glfwSetWindowSize(window, width, height);
}

// Moved to a monitor of another scale (Windows, per-monitor aware): the
// window keeps its size in design pixels, at the new monitor's scale.
void contentScaleChanged(GLFWwindow* window, float xScale, float) {
    if (!glfwGetWindowMonitor(window)) fitWindow(window, xScale);
}

} // namespace

bool Platform::load() {
    connectStandardStreams();
    char line[512];
    if (!startGlfw()) {
        const char* why = nullptr;
        glfwGetError(&why);
        std::snprintf(line, sizeof line,
                      "Coilrun: cannot start the window system (%s); is a display set? "
                      "Without one, run it under xvfb-run.\n",
                      why ? why : "no reason given");
        reportStartupFailure(line);
        return false;
    }

    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    // 800 x 600 times the monitor's content scale: on a high-DPI screen the
    // window keeps its size in inches, and the game draws at its pixels.
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    // GLFW's reason for a failure comes after our line, which says what it is
    // the reason for, and goes where the player looks (a message box on
    // Windows); printed as it happens, it would go before it, to standard
    // error only.
    const GLFWerrorfun printErrors = glfwSetErrorCallback(nullptr);
    window = glfwCreateWindow(kDesignWidth, kDesignHeight, "Coilrun", nullptr, nullptr);
    glfwSetErrorCallback(printErrors);
    if (!window) {
        const char* why = nullptr;
        glfwGetError(&why);
        std::snprintf(line, sizeof line,
                      "Coilrun: cannot open an 800 by 600 window with an OpenGL 3.2 core context (%s)\n",
                      why ? why : "no reason given");
        reportStartupFailure(line);
        glfwTerminate();
        window = nullptr;
        return false;
    }
    float scale = 1.0f;
    glfwGetWindowContentScale(window, &scale, nullptr);
    fitWindow(window, scale);
    glfwSetWindowContentScaleCallback(window, contentScaleChanged);
    glfwMakeContextCurrent(window);
    // The game reads key states once a frame: a key pressed and released
    // between two reads would never be seen. Sticky keys keep a press until
    // it has been read once.
    glfwSetInputMode(window, GLFW_STICKY_KEYS, GLFW_TRUE);

    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    glGetError(); // the loader may leave an error flag behind
    if (glew != GLEW_OK) {
        std::snprintf(line, sizeof line, "Coilrun: cannot load the OpenGL entry points (%s)\n",
                      reinterpret_cast<const char*>(glewGetErrorString(glew)));
        reportStartupFailure(line);
        glfwTerminate();
        window = nullptr;
        return false;
    }
    glfwSwapInterval(0);
    return true;
}

bool Platform::keyPressed(int key) const { return glfwGetKey(window, key) == GLFW_PRESS || pads.holds(key); }

namespace {

// One joystick as a pad: through GLFW's mapping when it has one (Xbox and
// XInput pads, PlayStation, Switch Pro, Steam and 8BitDo pads and more), or
// else its first hat and first two axes, which is how most plain joysticks
// and d-pad boxes report.
std::optional<PadReading> readPad(int joystick) {
    if (!glfwJoystickPresent(joystick)) return std::nullopt;
    PadReading pad;
    GLFWgamepadstate state;
    if (glfwJoystickIsGamepad(joystick) && glfwGetGamepadState(joystick, &state)) {
        pad.up = state.buttons[GLFW_GAMEPAD_BUTTON_DPAD_UP] == GLFW_PRESS;
        pad.right = state.buttons[GLFW_GAMEPAD_BUTTON_DPAD_RIGHT] == GLFW_PRESS;
        pad.down = state.buttons[GLFW_GAMEPAD_BUTTON_DPAD_DOWN] == GLFW_PRESS;
        pad.left = state.buttons[GLFW_GAMEPAD_BUTTON_DPAD_LEFT] == GLFW_PRESS;
        pad.a = state.buttons[GLFW_GAMEPAD_BUTTON_A] == GLFW_PRESS;
        pad.start = state.buttons[GLFW_GAMEPAD_BUTTON_START] == GLFW_PRESS;
        pad.stickX = state.axes[GLFW_GAMEPAD_AXIS_LEFT_X];
        pad.stickY = state.axes[GLFW_GAMEPAD_AXIS_LEFT_Y];
        return pad;
    }
    int count = 0;
    if (const unsigned char* hats = glfwGetJoystickHats(joystick, &count); hats && count > 0) {
        pad.up = hats[0] & GLFW_HAT_UP;
        pad.right = hats[0] & GLFW_HAT_RIGHT;
        pad.down = hats[0] & GLFW_HAT_DOWN;
        pad.left = hats[0] & GLFW_HAT_LEFT;
    }
    if (const float* axes = glfwGetJoystickAxes(joystick, &count); axes && count >= 2) {
        pad.stickX = axes[0];
        pad.stickY = axes[1];
    }
    return pad;
}

} // namespace

struct Platform::Own {
    bool focused = false, iconified = false; // as the last poll found the window
    // Where the window was before full screen, to go back to.
    int windowedX = 0, windowedY = 0, windowedWidth = 0, windowedHeight = 0;
};

Platform::Platform() : own(std::make_unique<Own>()) {}

Platform::~Platform() { unload(); }

// Pads are read once a frame beside the keys, and connected or removed while
// the game runs: a slot without a pad holds nothing.
void Platform::pollEvents() {
    glfwPollEvents();
    // Read once a frame: the game registers no callbacks for input.
    const bool nowFocused = glfwGetWindowAttrib(window, GLFW_FOCUSED);
    const bool nowIconified = glfwGetWindowAttrib(window, GLFW_ICONIFIED);
    wentAway = (own->focused && !nowFocused) || (!own->iconified && nowIconified);
    own->focused = nowFocused;
    own->iconified = nowIconified;
    std::array<std::optional<PadReading>, PadInput::kSlots> slots;
    static_assert(PadInput::kSlots == GLFW_JOYSTICK_LAST + 1);
    for (int joystick = 0; joystick < PadInput::kSlots; ++joystick) slots[joystick] = readPad(joystick);
    pads.update(slots);
    wentAway = wentAway || pads.lastPadRemoved();
}

void Platform::requestClose() const { glfwSetWindowShouldClose(window, GLFW_TRUE); }

void Platform::endFrame() const { glfwSwapBuffers(window); }

PixelSize Platform::framebufferSize() const {
    PixelSize size;
    glfwGetFramebufferSize(window, &size.width, &size.height);
    return size;
}

// The picture says it: the window has no words beside it.
void Platform::screenChanged(Screen, int, BestScore) const {}

void Platform::toggleFullScreen() {
    if (glfwGetWindowMonitor(window)) {
        glfwSetWindowMonitor(window, nullptr, own->windowedX, own->windowedY, own->windowedWidth,
                             own->windowedHeight, 0);
        return;
    }
    GLFWmonitor* monitor = monitorOf(window);
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode) return;
    glfwGetWindowPos(window, &own->windowedX, &own->windowedY);
    glfwGetWindowSize(window, &own->windowedWidth, &own->windowedHeight);
    glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
}
