// An installed Coilrun started as a player starts it: through its launcher,
// from a folder that has nothing to do with the game, under Xvfb.
//
//   COILRUN_GAME=<launcher> COILRUN_GAME_FOLDER=<folder> installed_game_tests
//
// (with COILRUN_GAME_RUNNER=wine, the installed Windows game).
#include "GameProcess.h"
#include "ScreenProbes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(InstalledGame, ShowsTheStartScreenPrintsFrameRatesAndQuitsOnEscape) {
    const std::string launcher = fromEnvironment("COILRUN_GAME");
    const std::string folder = fromEnvironment("COILRUN_GAME_FOLDER");
    ASSERT_FALSE(launcher.empty() || folder.empty()) << "set COILRUN_GAME and COILRUN_GAME_FOLDER";
    GameProcess game(gameCommand(launcher), folder);
    ASSERT_TRUE(game.waitForWindow(60)) << game.output();
    ASSERT_TRUE(game.waitForLine(60, isFrameRateLine)) << game.output();

    const FontImage image = screenshot("installed");
    expectStartScreenTexts(image);
    // The scene program built from the installed shaders shows every object
    // where the source tree's start screen does.
    expectStartScreenProbes(image, firstWorld());

    EXPECT_EQ(game.quitWithEscape(60), 0);
    // Nothing but frame rates: a data file the game could not read would have
    // printed its error here.
    EXPECT_TRUE(onlyFrameRates(game.output())) << game.output();
}

} // namespace
