// The real game with a fake Xbox 360 pad plugged in (tests/with-fake-pad.sh,
// umockdev), under Xvfb, judged from screenshots: the pad's d-pad left starts
// the game and the snake runs into the board's edge, a blurred red "Game
// Over"; its A button then starts a new game, the start screen again. No key
// is pressed: the pad alone plays. The pad repeats its presses, so each state
// is waited for, with a deadline. The Windows test plays it against the
// Windows game under Wine, whose own pad driver reads the same fake pad.
#include "GameProcess.h"
#include "ScreenProbes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr double kDeadline = 60; // seconds for any one state to show

TEST(FakePad, DpadLeftEndsTheGameAndAStartsANewOne) {
    std::vector<std::string> command{COILRUN_SOURCE_DIR "/tests/with-fake-pad.sh"};
    for (const std::string& word : gameCommand(COILRUN_BINARY)) command.push_back(word);
    GameProcess game(command, gameFolder(COILRUN_SOURCE_DIR));
    ASSERT_TRUE(game.waitForWindow(kDeadline)) << game.output();
    ASSERT_TRUE(game.waitForLine(kDeadline, isFrameRateLine)) << game.output() << game.errorOutput();
    EXPECT_TRUE(GameProcess::waitUntil(kDeadline, [] { return showsGameOver(screenshot("pad-game-over")); }))
        << "no \"Game Over\" after the pad's d-pad left";
    EXPECT_TRUE(GameProcess::waitUntil(kDeadline, [] {
        return showsStartPrompt(screenshot("pad-restarted"));
    })) << "no new game after the pad's A";
    EXPECT_EQ(game.quitWithEscape(kDeadline), 0);
}

} // namespace
