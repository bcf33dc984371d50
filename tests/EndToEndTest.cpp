// The real binary under Xvfb, driven by real key presses through XTEST and
// judged from screenshots, as a player would see it. Every wait is for a
// state the screen or the output shows, with a deadline, never for a time:
// on a loaded machine the game may draw only a few frames a second.
#include "GameProcess.h"
#include "ScreenProbes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr int kW = kWindowWidth;
constexpr double kDeadline = 60; // seconds for any one state to show

// Mean difference between neighbouring pixels of a band of rows.
double roughness(const FontImage& img, int y0, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x + 1 < img.width * 3 - 3; ++x) {
            const int i = (y * img.width) * 3 + x;
            sum += std::abs(img.pixels[i] - img.pixels[i + 3]);
        }
    return sum / ((y1 - y0) * img.width * 3.0);
}

// Whether the snake has left the cells a new game puts it in: the point where
// the start screen shows the top of its head shows something else.
bool snakeLeftItsStart(const FontImage& image, const World& first) {
    for (const Probe& p : startScreenProbes(first))
        if (p.family == Family::Head) return familyAt(image, p.point) != Family::Head;
    return false;
}

// What only a game in progress shows: the snake has moved, and neither the
// start prompt nor "Game Over" is up.
bool showsPlaying(const FontImage& image, const World& first) {
    return image.width == kW && snakeLeftItsStart(image, first) && !showsStartPrompt(image) &&
           !showsGameOver(image);
}

class EndToEndTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.waitForWindow(kDeadline)) << game.output();
        ASSERT_TRUE(game.waitForLine(kDeadline, isFrameRateLine)) << "no frame-rate line: " << game.output();
    }

    GameProcess game{gameCommand(COILRUN_BINARY), gameFolder(COILRUN_SOURCE_DIR)};
};

TEST_F(EndToEndTest, PrintsItsFrameRateAndClosesOnEscape) { EXPECT_EQ(game.quitWithEscape(kDeadline), 0); }

TEST_F(EndToEndTest, SpaceDoesNothingWhileTheGameIsNotOver) {
    // Held over two frame-rate lines, so the game has surely read it.
    EXPECT_TRUE(game.holdKeyUntil("space", kDeadline, [&] { return game.waitForRateLines(2, kDeadline); }));
    EXPECT_TRUE(game.running());
    EXPECT_TRUE(showsStartPrompt(screenshot("space-while-waiting"))) << "still waiting for the first move";
    EXPECT_EQ(game.quitWithEscape(kDeadline), 0);
}

TEST_F(EndToEndTest, AWholeGameAsAPlayerSeesIt) {
    const FontImage waiting = screenshot("waiting");
    ASSERT_EQ(waiting.width, kW);
    expectStartScreenTexts(waiting);
    expectStartScreenProbes(waiting, firstWorld());
    const double sharp = roughness(waiting, 400, 560);

    // Left: the snake turns along its row and runs into the board's edge. At
    // full speed that takes well under a second, and a screenshot a good part
    // of one, so a game can end between two looks at it; then Space starts a
    // new one and Left goes again, until a look finds the game playing.
    const World first = firstWorld();
    FontImage playing;
    auto lookWhilePlaying = [&] {
        FontImage shot;
        game.holdKeyUntil("Left", kDeadline, [&] {
            shot = screenshot("playing");
            return showsPlaying(shot, first) || showsGameOver(shot);
        });
        if (showsPlaying(shot, first)) {
            playing = shot;
            return true;
        }
        game.holdKeyUntil("space", kDeadline, [&] { return showsStartPrompt(screenshot("restarted")); });
        return false;
    };
    ASSERT_TRUE(GameProcess::waitUntil(kDeadline, lookWhilePlaying))
        << "never seen playing after Left: the snake at its start, or the start prompt or \"Game Over\" up";
    EXPECT_LT(countIn(playing, areaOf(kStartPromptText)).bright, 10) << "the prompt is gone";

    FontImage over;
    ASSERT_TRUE(GameProcess::waitUntil(kDeadline, [&] {
        over = screenshot("game-over");
        return showsGameOver(over);
    })) << "no \"Game Over\"";
    EXPECT_LT(roughness(over, 400, 560), 0.7 * sharp) << "the scene is blurred";
    EXPECT_TRUE(game.running());

    FontImage again;
    ASSERT_TRUE(game.holdKeyUntil("space", kDeadline, [&] {
        again = screenshot("restarted");
        return showsStartPrompt(again);
    })) << "no start prompt after Space";
    EXPECT_FALSE(showsGameOver(again));
    // Title and score 0 as at the start: the band of their line is unchanged.
    const int band = areaOf(kTitleText).y1;
    bool topBandSame = true;
    for (int i = 0; i < kW * band * 3; ++i) topBandSame &= waiting.pixels[i] == again.pixels[i];
    EXPECT_TRUE(topBandSame);

    EXPECT_EQ(game.quitWithEscape(kDeadline), 0);
}

} // namespace

namespace {

// Left pressed and released at once, in one XTEST burst: both events reach
// the game before it reads the keyboard again, yet the press must act once.
TEST_F(EndToEndTest, ATapShorterThanAFrameStillStartsTheGame) {
    ASSERT_TRUE(showsStartPrompt(screenshot("before-tap")));
    ASSERT_EQ(std::system("xdotool keydown --delay 0 Left keyup --delay 0 Left"), 0);
    EXPECT_TRUE(GameProcess::waitUntil(kDeadline, [] { return !showsStartPrompt(screenshot("after-tap")); }))
        << "the tap was lost: the start prompt stayed";
    EXPECT_EQ(game.quitWithEscape(kDeadline), 0);
}

} // namespace
