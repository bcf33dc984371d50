#include "app/Platform.h"
#include "app/PlatformGlfw.h"

#include "render/SceneLook.h"

#include <GLFW/glfw3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <cstdio>
#include <iterator>
#include <optional>

namespace {

// The page (app/web/index.html) provides these on Module.

// Says on the page that there is no WebGL 2 here and what to try.
EM_JS(void, showNoWebGl2, (), { Module.showNoWebGl2(); });

// The page keeps no copy of the game's numbers: it learns them here, at
// start. It queues presses by the game's key codes (app/Keys.h), and names
// the screens by app/Screen.h's values.
EM_JS(void, setKeyCodes, (int space, int right, int left, int down, int up, int pause, int mute),
      { Module.setKeyCodes(space, right, left, down, up, pause, mute); });
EM_JS(void, setScreens, (int waiting, int playing, int over, int paused),
      { Module.setScreens(waiting, playing, over, paused); });

// A page's pad, as readPagePads hands it over: a mask of these bits.
enum PadBit : int {
    kPadConnected = 1 << 0,
    kPadUp = 1 << 1,
    kPadRight = 1 << 2,
    kPadDown = 1 << 3,
    kPadLeft = 1 << 4,
    kPadA = 1 << 5,
    kPadStart = 1 << 6,
};
// The browser's standard layout numbers a pad's buttons: the d-pad 12 to 15
// (up, down, left, right), A 0, Start 9. The page sets each button's bit:
// pairs of {bit, button}.
constexpr int kPadButtons[][2] = {
    {kPadUp, 12}, {kPadDown, 13}, {kPadLeft, 14}, {kPadRight, 15}, {kPadA, 0}, {kPadStart, 9},
};
EM_JS(void, setPadButtons, (const int* pairs, int count), {
    const buttons = [];
    for (let i = 0; i < count; ++i)
        buttons.push([ HEAP32[(pairs >> 2) + 2 * i], HEAP32[(pairs >> 2) + 2 * i + 1] ]);
    Module.setPadButtons(buttons);
});

// Presses queued by the page in the order made: keys (one pressed and released
// between two polls would be lost to GLFW's key state), a swipe's arrow, a
// tap's Space. pollPresses holds the next one for one poll, pageKeyDown asks
// whether it is `key`. The page never holds the same key two polls running,
// so a press is seen down for one poll and up for at least one.
EM_JS(void, pollPresses, (), { Module.pollPresses(); });
EM_JS(bool, pageKeyDown, (int key), { return Module.pageKey == key; });

// The page's game pads in standard layout, one a slot (navigator.getGamepads()
// keeps a pad in its slot while it stays connected): per slot the PadBit mask
// of what it holds, and its left stick's x and y. The page reads them
// (Module.readPads), the game gives them their meaning, as on the desktop.
EM_JS(void, readPagePads, (int* held, float* sticks, int slots, int connected), {
    const pads = Module.readPads();
    for (let i = 0; i < slots; ++i) {
        const pad = pads[i];
        HEAP32[(held >> 2) + i] = pad ? pad.held | connected : 0;
        HEAPF32[(sticks >> 2) + 2 * i] = pad ? pad.x : 0;
        HEAPF32[(sticks >> 2) + 2 * i + 1] = pad ? pad.y : 0;
    }
});

// The page puts a screen's change into words (app/Screen.h's values), with the
// best as Game Over shows it.
EM_JS(void, pageScreenChanged, (int screen, int score, int best, bool newBest),
      { Module.screenChanged(screen, score, best, newBest); });

// Whether the player went since the last poll: the page was hidden, or its
// window lost the focus. The page notes the moment; the game takes it once.
EM_JS(bool, pagePlayerWentAway, (), {
    const away = Module.playerWentAway;
    Module.playerWentAway = false;
    return away;
});

// Returns at the browser's next animation frame: one game frame per frame
// shown, none while the tab is hidden, none while the context is lost (the
// page reloads when it comes back). Asyncify suspends the loop meanwhile.
EM_ASYNC_JS(void, waitForNextFrame, (), { await Module.nextFrame(); });

} // namespace

// A page keeps nothing of its own beyond what every platform does.
struct Platform::Own {};

Platform::Platform() = default;

Platform::~Platform() { unload(); }

bool Platform::load() {
    if (!startGlfw()) {
        std::fputs("Coilrun: cannot start GLFW in this page\n", stderr);
        return false;
    }

    // WebGL 2 is OpenGL ES 3.0; the link options make it the only context
    // emscripten creates.
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    window = glfwCreateWindow(kDesignWidth, kDesignHeight, "Coilrun", nullptr, nullptr);
    if (!window) {
        std::fputs("\nCoilrun: this browser cannot give the page a WebGL 2 context\n", stderr);
        showNoWebGl2();
        glfwTerminate();
        window = nullptr;
        return false;
    }
    glfwMakeContextCurrent(window);
    setKeyCodes(kKeySpace, kKeyRight, kKeyLeft, kKeyDown, kKeyUp, kKeyP, kKeyM);
    setScreens(static_cast<int>(Screen::Waiting), static_cast<int>(Screen::Playing),
               static_cast<int>(Screen::Over), static_cast<int>(Screen::Paused));
    setPadButtons(&kPadButtons[0][0], static_cast<int>(std::size(kPadButtons)));
    // No loader: emscripten links the GL entry points. No swap interval: the
    // browser paces the frames, and emscripten's GLFW would set it on a main
    // loop callback, which this game does not use.
    return true;
}

bool Platform::keyPressed(int key) const {
    return glfwGetKey(window, key) == GLFW_PRESS || pageKeyDown(key) || pads.holds(key);
}

// Key and touch events arrive while the page has control, between frames;
// GLFW has recorded the keys' states by the time the loop asks, and the page
// has queued the presses. Pads have no events to queue: the browser keeps
// their state, read here once a frame.
void Platform::pollEvents() {
    glfwPollEvents();
    pollPresses();
    std::array<int, PadInput::kSlots> held{};
    std::array<float, 2 * PadInput::kSlots> sticks{};
    readPagePads(held.data(), sticks.data(), PadInput::kSlots, kPadConnected);
    std::array<std::optional<PadReading>, PadInput::kSlots> slots;
    for (int i = 0; i < PadInput::kSlots; ++i) {
        if (!(held[i] & kPadConnected)) continue;
        slots[i] = PadReading{.up = (held[i] & kPadUp) != 0,
                              .right = (held[i] & kPadRight) != 0,
                              .down = (held[i] & kPadDown) != 0,
                              .left = (held[i] & kPadLeft) != 0,
                              .a = (held[i] & kPadA) != 0,
                              .start = (held[i] & kPadStart) != 0,
                              .stickX = sticks[2 * i],
                              .stickY = sticks[2 * i + 1]};
    }
    pads.update(slots);
    wentAway = pagePlayerWentAway() || pads.lastPadRemoved();
}

// Nothing to close in a page: leaving it is the browser's business.
void Platform::requestClose() const {}

void Platform::endFrame() const {
    glfwSwapBuffers(window);
    // Back to the browser, which shows the frame and delivers input; the loop
    // resumes where it was (asyncify), so it keeps its desktop shape. Waiting
    // for the display rather than a timer: a timer let the game draw frames
    // that were never shown, up to three for one.
    waitForNextFrame();
}

// The canvas's drawing buffer, which the page sizes to its box.
PixelSize Platform::framebufferSize() const {
    PixelSize size;
    emscripten_get_canvas_element_size("#canvas", &size.width, &size.height);
    return size;
}

// The page's own button takes it full screen.
void Platform::toggleFullScreen() {}

void Platform::screenChanged(Screen screen, int score, BestScore best) const {
    pageScreenChanged(static_cast<int>(screen), score, best.points, best.isNew);
}
