// The real binary under Xvfb, driven by real key presses through XTEST and
// judged from screenshots, as a player would see it. Every wait is for a
// state the screen or the output shows, with a deadline, never for a time:
// on a loaded machine the game may draw only a few frames a second.
#include "GameProcess.h"
#include "Roughness.h"
#include "ScreenProbes.h"
#include "TempStoreHome.h"
#include "app/Store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr int kW = kDesignWidth;
constexpr double kDeadline = 60; // seconds for any one state to show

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
    const double sharp = roughness(waiting, kBlurBand);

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
    EXPECT_LT(roughness(over, kBlurBand), kBlurredShare * sharp) << "the scene is blurred";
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

namespace {

// The game's window, as xdotool names it; empty when there is none.
std::string gameWindow() {
    std::string id;
    if (std::FILE* search = popen("xdotool search --name '^Coilrun$' 2>/dev/null", "r")) {
        char line[64];
        if (std::fgets(line, sizeof line, search)) id = line;
        pclose(search);
    }
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    return id;
}

// A game under way, seen on the screen: Left, and at full speed the snake
// can reach the edge between two looks, so a game seen over is started
// again with Space until a look finds one playing.
bool startAGame(GameProcess& game) {
    const World first = firstWorld();
    return GameProcess::waitUntil(kDeadline, [&] {
        FontImage shot;
        game.holdKeyUntil("Left", kDeadline, [&] {
            shot = screenshot("start");
            return showsPlaying(shot, first) || showsGameOver(shot);
        });
        if (showsPlaying(shot, first)) return true;
        game.holdKeyUntil("space", kDeadline, [&] { return showsStartPrompt(screenshot("again")); });
        return false;
    });
}

// A game the snake may end before the pause lands: played again until a
// pause is seen. `pause` makes the player go and returns once it has.
template <typename Pause> bool pauseAGame(GameProcess& game, Pause pause) {
    return GameProcess::waitUntil(kDeadline, [&] {
        if (!startAGame(game)) return false;
        FontImage shot;
        pause([&] {
            shot = screenshot("pausing");
            return showsPaused(shot) || showsGameOver(shot);
        });
        if (showsPaused(shot)) return true;
        game.holdKeyUntil("space", kDeadline, [&] { return showsStartPrompt(screenshot("again")); });
        return false;
    });
}

// The rows of the board, where a game under way moves and a paused one does not.
bool boardSame(const FontImage& a, const FontImage& b) {
    return std::equal(a.pixels.begin() + kStillBand.y0 * kW * 3, a.pixels.begin() + kStillBand.y1 * kW * 3,
                      b.pixels.begin() + kStillBand.y0 * kW * 3);
}

// P pauses a game under way: its scene stands still, blurred, under
// "Paused", for as long as it takes; P again and the game goes on.
TEST_F(EndToEndTest, PPausesAGameAndResumesIt) {
    const double sharp = roughness(screenshot("waiting"), kBlurBand);
    ASSERT_TRUE(pauseAGame(game, [&](auto paused) { game.holdKeyUntil("p", kDeadline, paused); }))
        << "never seen paused after P";
    const FontImage paused = screenshot("paused");
    EXPECT_LT(roughness(paused, kBlurBand), kBlurredShare * sharp) << "the scene is blurred";
    EXPECT_FALSE(showsGameOver(paused));
    ASSERT_TRUE(game.waitForRateLines(2, kDeadline)); // whole frames go by
    const FontImage later = screenshot("still-paused");
    EXPECT_TRUE(showsPaused(later));
    EXPECT_TRUE(boardSame(paused, later)) << "the paused game moved";

    FontImage resumed;
    ASSERT_TRUE(game.holdKeyUntil("p", kDeadline, [&] {
        resumed = screenshot("resumed");
        return !showsPaused(resumed);
    })) << "still paused after P";
    // It runs on, into the edge it was heading for.
    EXPECT_TRUE(GameProcess::waitUntil(kDeadline, [] { return showsGameOver(screenshot("over")); }));
    EXPECT_EQ(game.quitWithEscape(kDeadline), 0);
}

// The player's focus taken by another window pauses the game at once.
TEST_F(EndToEndTest, FocusTakenByAnotherWindowPausesTheGame) {
    const std::string window = gameWindow();
    ASSERT_FALSE(window.empty());
    const std::string focus = "xdotool windowfocus --sync " + window;
    ASSERT_EQ(std::system(focus.c_str()), 0);
    auto takeFocus = [&](auto paused) {
        // A small window of another program, which takes the focus.
        std::FILE* other = popen(
            "exec xmessage -geometry 200x50+0+0 -name coilrun-e2e-other 'another window' 2>/dev/null", "r");
        std::string otherWindow;
        GameProcess::waitUntil(kDeadline, [&] {
            std::FILE* search = popen("xdotool search --classname coilrun-e2e-other 2>/dev/null", "r");
            char line[64] = "";
            if (search) {
                if (!std::fgets(line, sizeof line, search)) line[0] = '\0';
                pclose(search);
            }
            otherWindow = line;
            return !otherWindow.empty();
        });
        if (!otherWindow.empty() &&
            std::system(
                ("xdotool windowfocus --sync " + otherWindow.substr(0, otherWindow.size() - 1)).c_str()) == 0)
            GameProcess::waitUntil(kDeadline, paused);
        else
            paused();
        std::system("xdotool search --classname coilrun-e2e-other windowkill >/dev/null 2>&1");
        pclose(other);
        // The keys of the next try go to the game.
        std::system(focus.c_str());
    };
    ASSERT_TRUE(pauseAGame(game, takeFocus)) << "never seen paused with the focus taken";
    EXPECT_TRUE(game.running());
    EXPECT_EQ(game.quitWithEscape(kDeadline), 0);
}

} // namespace

namespace {

// A game ends: its Game Over shows the best the store holds, as a second run
// after the one that scored it. Its score of 0 beats nothing, and the store
// is left as it was. The store is the test's own, with a best of 1300; or,
// when COILRUN_STORE_FILE names the store the game under test keeps (the
// Windows game's in its Wine prefix), the best a first run left there.
TEST(EndToEndBest, GameOverShowsTheStoredBest) {
    TempStoreHome home;
    std::string store = fromEnvironment("COILRUN_STORE_FILE");
    if (store.empty()) {
        home.write("coilrun-store 1\nbest 1300\n");
        store = home.file().string();
    }
    auto text = [&] {
        std::ifstream in(store, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = text();
    const ParsedStore parsed = parseStore(before);
    ASSERT_TRUE(parsed.verdict == ParsedStore::Verdict::Good && parsed.values.best)
        << store << ": " << before;
    const std::string line = kBestLabel + std::to_string(*parsed.values.best);

    GameProcess game{gameCommand(COILRUN_BINARY), gameFolder(COILRUN_SOURCE_DIR)};
    ASSERT_TRUE(game.waitForWindow(kDeadline)) << game.output();
    ASSERT_TRUE(game.waitForLine(kDeadline, isFrameRateLine));
    FontImage over;
    ASSERT_TRUE(game.holdKeyUntil("Left", kDeadline, [&] {
        over = screenshot("best");
        return showsGameOver(over);
    })) << "no \"Game Over\" after Left";
    EXPECT_TRUE(showsLine(over, kBestText, line, fontWidths(gameFolder(COILRUN_SOURCE_DIR))))
        << "not \"" << line << "\": the best line is " << inkWidth(over, kBestText) << " pixels wide";
    EXPECT_EQ(game.quitWithEscape(kDeadline), 0);
    EXPECT_EQ(text(), before);
    EXPECT_EQ(game.errorOutput(), "");
}

} // namespace
