// The real game at a high-DPI screen's scale and in full screen, on a private
// Xvfb, judged from screenshots: the window opens at 800 x 600 times the
// screen's scale and the frame is drawn at its pixels, not stretched; F11
// fills the screen with the 4:3 picture between black bars and gives the
// window back; Alt+Enter does the same. Each ctest run gives the screen its
// size (COILRUN_SCREEN); the scale comes from the screen's Xft.dpi resource,
// which GLFW reads as the content scale.
#include "GameProcess.h"
#include "SameFrame.h"
#include "ScreenProbes.h"
#include "Sharpness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr double kDeadline = 60; // seconds for any one state to show

// 96 dots per inch is a scale of 1; 192 of 2.
void setScreenDpi(int dpi) {
    const std::string command =
        "xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER 'Xft.dpi: " + std::to_string(dpi) + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};
Geometry windowGeometry() {
    Geometry g;
    if (std::FILE* p =
            popen("w=$(xdotool search --name '^Coilrun$' 2>/dev/null | head -n1) && [ -n \"$w\" ] && "
                  "eval $(xdotool getwindowgeometry --shell $w) && echo $X $Y $WIDTH $HEIGHT",
                  "r")) {
        if (std::fscanf(p, "%d %d %d %d", &g.x, &g.y, &g.width, &g.height) != 4) g = {};
        pclose(p);
    }
    return g;
}
bool windowIs(int width, int height) {
    const Geometry g = windowGeometry();
    return g.width == width && g.height == height;
}

// Presses `key` (an xdotool name) until `done`: released for a frame-rate
// line first, so the game has seen it up since the last press (a frame in
// full screen can take longer than a quick release), then held until `done`
// and a frame-rate line more, so the window has settled before the release.
// Pressed again if nothing happened.
template <typename Done> bool pressUntil(GameProcess& game, const std::string& key, Done done) {
    return GameProcess::waitUntil(kDeadline, [&] {
        game.waitForRateLines(1, 5);
        return game.holdKeyUntil(key, 5, [&] { return done() && game.waitForRateLines(1, 5); });
    });
}

// A started game with its window up and a frame-rate line printed.
class Started {
public:
    Started() {
        EXPECT_TRUE(game.waitForWindow(kDeadline)) << game.output();
        EXPECT_TRUE(game.waitForLine(kDeadline, isFrameRateLine)) << game.output();
    }
    GameProcess game{gameCommand(COILRUN_BINARY), gameFolder(COILRUN_SOURCE_DIR)};
};

TEST(HighDpi, TheWindowOpensAtTheScreensScaleAndTheFrameIsDrawnAtItsPixels) {
    setScreenDpi(96);
    FontImage single;
    {
        Started one;
        ASSERT_TRUE(GameProcess::waitUntil(kDeadline, [] { return windowIs(800, 600); }));
        ASSERT_TRUE(GameProcess::waitUntil(kDeadline,
                                           [&] { return showsStartPrompt(single = screenshot("scale-1")); }));
        EXPECT_EQ(one.game.quitWithEscape(kDeadline), 0);
    }
    setScreenDpi(192);
    Started two;
    ASSERT_TRUE(GameProcess::waitUntil(kDeadline, [] { return windowIs(1600, 1200); }))
        << "window " << windowGeometry().width << " x " << windowGeometry().height;
    // The start screen at scale 2: its texts where the 1x frame has them,
    // twice as far from the corner.
    FontImage doubled;
    ASSERT_TRUE(GameProcess::waitUntil(kDeadline, [&] {
        doubled = screenshot("scale-2");
        return doubled.width == 1600 && countIn(doubled, 2 * areaOf(kStartPromptText).x0, 2 * 310,
                                                2 * areaOf(kStartPromptText).x1, 2 * 330)
                                                .bright > 4 * 150;
    }));

    // The same frame, not another layout.
    const auto difference = averagedDownDifference(doubled, single);
    ASSERT_TRUE(difference.has_value());
    std::printf("scale 2 against scale 1: %s\n", describe(*difference).c_str());
    EXPECT_TRUE(isSameFrame(*difference));

    // At its pixels: the board keeps its detail through a resample, where the
    // 1x frame scaled up 2x, as a compositor would show it, does not.
    const sharpness::Region& board = sharpness::kBoard;
    const double drawn = sharpness::of(doubled, 2 * board.x, 2 * board.y, 2 * board.width, 2 * board.height);
    const double stretched = sharpness::of(sharpness::scaledUp(single, 2), 2 * board.x, 2 * board.y,
                                           2 * board.width, 2 * board.height);
    std::printf("board sharpness: drawn at scale 2 %.2f, the 1x frame scaled up 2x %.2f\n", drawn, stretched);
    EXPECT_GT(drawn, sharpness::kEnough);
    EXPECT_LT(stretched, sharpness::kEnough) << "the check would not tell a stretched frame";
    EXPECT_EQ(two.game.quitWithEscape(kDeadline), 0);
}

// On a 1920 x 1080 screen, at a scale of 1: F11 and Alt+Enter switch.
TEST(FullScreen, F11FillsTheScreenWithTheFrameBetweenBarsAndGivesTheWindowBack) {
    setScreenDpi(96);
    // With no window manager to give the window the keyboard when it comes
    // back from full screen, keys go to the window under the pointer: keep
    // it over the window's place, as a player's click would.
    ASSERT_EQ(std::system("xdotool mousemove 400 300"), 0);
    Started s;
    ASSERT_TRUE(GameProcess::waitUntil(kDeadline, [] { return windowIs(800, 600); }));
    ASSERT_TRUE(pressUntil(s.game, "F11", [] { return windowIs(1920, 1080); }))
        << "window " << windowGeometry().width << " x " << windowGeometry().height;
    FontImage full;
    // A 1440 x 1080 picture at the middle, black beside it.
    auto barsBlack = [&] {
        full = screenshot("full-screen");
        if (full.width != 1920 || full.height != 1080) return false;
        for (int y = 0; y < 1080; y += 7)
            for (int x : {0, 100, 239, 1680, 1800, 1919})
                for (int c = 0; c < 3; ++c)
                    if (full.pixels[(y * 1920 + x) * 3 + c] > 2) return false;
        return countIn(full, 240, 0, 1680, 1080).lit > 100000;
    };
    ASSERT_TRUE(GameProcess::waitUntil(kDeadline, barsBlack)) << "no 1440 x 1080 picture between black bars";
    const sharpness::Region& board = sharpness::kBoard;
    const double sharp = sharpness::of(full, 240 + std::lround(1.8 * board.x), std::lround(1.8 * board.y),
                                       std::lround(1.8 * board.width), std::lround(1.8 * board.height));
    std::printf("board sharpness in full screen: %.2f\n", sharp);
    EXPECT_GT(sharp, sharpness::kEnough);
    EXPECT_TRUE(s.game.waitForRateLines(2, kDeadline)) << "frame-rate lines go on in full screen";
    // A game started in full screen goes on in the window: Left, then no
    // start prompt in the window.
    ASSERT_TRUE(s.game.holdKeyUntil("Left", kDeadline, [&] {
        const FontImage shot = screenshot("full-screen-left");
        return countIn(shot, 240 + std::lround(1.8 * areaOf(kStartPromptText).x0), std::lround(1.8 * 310),
                       240 + std::lround(1.8 * areaOf(kStartPromptText).x1), std::lround(1.8 * 330))
                   .bright < 20;
    }));

    ASSERT_TRUE(pressUntil(s.game, "F11", [] { return windowIs(800, 600); }))
        << "window " << windowGeometry().width << " x " << windowGeometry().height;
    EXPECT_FALSE(showsStartPrompt(screenshot("window-again"))) << "the game started in full screen is gone";
    ASSERT_TRUE(pressUntil(s.game, "alt+Return", [] { return windowIs(1920, 1080); }))
        << "Alt+Enter: window " << windowGeometry().width << " x " << windowGeometry().height;
    ASSERT_TRUE(pressUntil(s.game, "alt+Return", [] { return windowIs(800, 600); }))
        << "Alt+Enter back: window " << windowGeometry().width << " x " << windowGeometry().height;
    EXPECT_TRUE(s.game.waitForRateLines(2, kDeadline)) << "frame-rate lines go on in the window";
    EXPECT_EQ(s.game.quitWithEscape(kDeadline), 0);
}

} // namespace
