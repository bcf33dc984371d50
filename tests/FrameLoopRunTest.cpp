// The real frame loop and the real Game, driven by scripted key states and a
// scripted clock in place of the window: what reaches the World, in which
// order, and with how much time.
#include "app/FrameLoop.h"
#include "app/Game.h"
#include "game/Autopilot.h"
#include "game/World.h"

#include "OutputCapture.h"
#include "Recording.h"
#include "ScreenProbes.h"
#include "TempDataDir.h"
#include "TempStoreHome.h"
#include "WindowPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace {

struct ScriptedFrame {
    std::vector<int> keys; // held during the frame, as the previous poll left them
    double seconds = 0.01; // the clock moves on by this much in the frame's poll
    std::function<void(Game&)> duringPoll = {};
    bool away = false; // the player goes (focus lost, window minimised) in this frame's poll
    // When set, the keys held come from the game as the frame starts, not from `keys`.
    std::function<std::vector<int>(const Game&)> steer = {};
};

// What the World looked like when a frame was shown.
struct Shown {
    const World* world;
    float stepTimer;
    std::array<Direction, TurnQueue::capacity> queue;
    Screen screen;
    int score;
    Direction direction;
    double clock;  // the scripted clock's seconds
    double played; // seconds the pacing device had played as the frame's update began
};

// The operations runFrameLoop asks of a platform, from a script. The loop
// ends after the last scripted frame, or when it asks to close.
class ScriptedPlatform {
public:
    ScriptedPlatform(Game& game, std::vector<ScriptedFrame> frames, double start,
                     std::function<double()> paceBy = {})
        : game(game), frames(std::move(frames)), clock(start), start(start), paceBy(std::move(paceBy)) {}

    bool keyPressed(int key) {
        if (frames[frame].steer && steered != frame) {
            frames[frame].keys = frames[frame].steer(game);
            steered = frame;
        }
        const std::vector<int>& keys = frames[frame].keys;
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }
    void pollEvents() {
        clock += frames[frame].seconds;
        // Paced by a device that plays at its own pace, where that matters
        // to what is tested: the frame waits until the device has played as
        // long as the script's clock has run. Never for ever: a device that
        // stops leaves the test to fail on what it recorded.
        if (paceBy) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (paceBy() < clock - start && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (paceBy) playedAtPoll = paceBy();
        if (frames[frame].duringPoll) frames[frame].duringPoll(game);
    }
    bool playerWentAway() const { return frames[frame].away; }
    double now() const { return clock; }
    void requestClose() { closeAsked = true; }
    bool closeRequested() const { return closeAsked || frame >= frames.size(); }
    void endFrame() {
        shown.push_back({game.world.get(), game.world->stepTimer, game.world->turnQueue.slots, game.screen(),
                         game.world->score, game.world->direction, clock, playedAtPoll});
        ++frame;
    }
    PixelSize framebufferSize() const { return {kDesignWidth, kDesignHeight}; }
    void toggleFullScreen() { ++fullScreenSwitches; }
    void screenChanged(Screen screen, int score, BestScore best) {
        screens.push_back({screen, score});
        bests.push_back(best);
    }

    std::vector<Shown> shown;
    std::vector<std::pair<Screen, int>> screens; // as told, in order
    std::vector<BestScore> bests;                // told with them
    int fullScreenSwitches = 0;

private:
    Game& game;
    std::vector<ScriptedFrame> frames;
    std::size_t frame = 0;
    std::size_t steered = SIZE_MAX; // the frame whose keys `steer` gave
    double clock = 0;               // seconds
    double start = 0;
    std::function<double()> paceBy; // seconds a device has played, when frames wait for it
    double playedAtPoll = 0;
    bool closeAsked = false;
};

class FrameLoopRunTest : public testing::Test {
protected:
    // Runs the script; the Game counts as built `buildSeconds` before it.
    std::vector<Shown> run(std::vector<ScriptedFrame> frames, double buildSeconds = 0) {
        ScriptedPlatform platform(game, std::move(frames), 100.0);
        OutputCapture out; // frame-rate lines
        runFrameLoop(platform, game, store, 100.0 - buildSeconds);
        fullScreenSwitches = platform.fullScreenSwitches;
        screens = platform.screens;
        bests = platform.bests;
        return platform.shown;
    }

    TempDataDir dir{true};
    TempStoreHome home;
    Store store;
    Game game;
    std::vector<BestScore> bests;                // told in the last run
    int fullScreenSwitches = 0;                  // in the last run
    std::vector<std::pair<Screen, int>> screens; // told in the last run
};

TEST_F(FrameLoopRunTest, ArrowsPressedTogetherAreOfferedUpRightDownLeft) {
    // From the opening position every order fills the queue with the first
    // three keys offered, so the queue shows the order.
    const auto shown = run({{{kKeyLeft, kKeyDown, kKeyRight, kKeyUp}, 0.001}});
    ASSERT_EQ(shown.size(), 1u);
    const std::array<Direction, 3> expected{Direction::Up, Direction::Right, Direction::Down};
    EXPECT_EQ(shown[0].queue, expected);
}

TEST_F(FrameLoopRunTest, EscapeEndsTheLoopAfterTheFrameThatSawIt) {
    const auto shown = run({{}, {{kKeyEscape}}, {}, {}});
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(FrameLoopRunTest, FirstUpdateIncludesTheTimeTheGameTookToBuild) {
    const auto shown = run({{{}, 0.001}}, 0.03);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FLOAT_EQ(shown[0].stepTimer, World::kInitialStepTimer - 0.031f);
}

TEST_F(FrameLoopRunTest, SpaceRestartsOnlyWhenPressedAfterTheGameIsOver) {
    auto end = [](Game& g) { g.world->gameOver = true; };
    const auto shown = run({
        {{kKeySpace}},            // consumed: the game runs
        {{kKeySpace}, 0.01, end}, // still held as the game ends
        {{kKeySpace}, 50.0},      // held on: no restart, however long
        {{}, 50.0},               // released
        {{kKeySpace}, 0.01},      // a fresh press: a new game
        {{}, 0.02},
    });
    ASSERT_EQ(shown.size(), 6u);
    const World* first = shown[0].world;
    for (int f = 1; f <= 3; ++f) EXPECT_EQ(shown[f].world, first) << "frame " << f;
    EXPECT_NE(shown[4].world, first);
    EXPECT_FALSE(game.world->gameOver);
    // The game-over screen's hundred seconds do not reach the new World: its
    // first update gets one frame's time, then the next frame's.
    EXPECT_FLOAT_EQ(shown[4].stepTimer, World::kInitialStepTimer - 0.01f);
    EXPECT_FLOAT_EQ(shown[5].stepTimer, World::kInitialStepTimer - 0.01f - 0.02f);
}

// Each change of screen is told once, in the frame that shows it, with the
// score on it: the one a game ended on, not the new game's.
TEST_F(FrameLoopRunTest, TellsEachChangeOfScreenOnceWithItsScore) {
    auto end = [](Game& g) {
        g.world->score = 300;
        g.world->gameOver = true;
    };
    run({
        {},                 // the start screen: nothing to tell
        {{kKeyLeft}},       // the turn queued
        {{kKeyLeft}, 0.1},  // taken at the next step: a game under way
        {{kKeyLeft}, 0.01}, // still under way
        {{}, 0.01, end},
        {},            // still over
        {{kKeySpace}}, // a new game's start screen
        {},
    });
    const std::vector<std::pair<Screen, int>> expected{
        {Screen::Playing, 0}, {Screen::Over, 300}, {Screen::Waiting, 0}};
    EXPECT_EQ(screens, expected);
}

// A game under way: Left queued on the start screen, taken at the first step.
// After these two frames the step timer has a whole period to run.
std::vector<ScriptedFrame> gameUnderWay() { return {{{kKeyLeft}, 0.11}, {{}, 0.01}}; }

// While paused nothing reaches the World: no time, no turn, no restart; the
// step timer resumes where it stood, and the first update after it gets one
// frame's time, however long the pause.
TEST_F(FrameLoopRunTest, APausedGameStandsStillAndResumesWhereItWas) {
    std::vector<ScriptedFrame> frames = gameUnderWay();
    frames.insert(frames.end(), {
                                    {{}, 0.02},         // 2: timer at 0.03
                                    {{kKeyP}, 0.01},    // 3: paused before this frame's update
                                    {{kKeyUp}, 100.0},  // 4: consumed, not queued
                                    {{kKeySpace}, 5.0}, // 5: no restart
                                    {{}, 1.0},          // 6
                                    {{kKeyP}, 0.01},    // 7: resumed, one frame's time
                                    {{}, 0.01},         // 8
                                });
    const auto shown = run(frames);
    ASSERT_EQ(shown.size(), 9u);
    const float period = World::kStepPeriod;
    EXPECT_EQ(shown[1].screen, Screen::Playing);
    EXPECT_FLOAT_EQ(shown[2].stepTimer, period - 0.02f);
    for (int f = 3; f <= 6; ++f) {
        EXPECT_EQ(shown[f].screen, Screen::Paused) << "frame " << f;
        EXPECT_FLOAT_EQ(shown[f].stepTimer, period - 0.02f) << "frame " << f;
        EXPECT_EQ(shown[f].queue[0], Direction::None) << "frame " << f;
        EXPECT_EQ(shown[f].world, shown[0].world) << "frame " << f;
    }
    EXPECT_EQ(shown[7].screen, Screen::Playing);
    EXPECT_FLOAT_EQ(shown[7].stepTimer, period - 0.03f);
    EXPECT_FLOAT_EQ(shown[8].stepTimer, period - 0.04f);
    EXPECT_EQ(game.world->direction, Direction::Left);
    const std::vector<std::pair<Screen, int>> told{
        {Screen::Playing, 0}, {Screen::Paused, 0}, {Screen::Playing, 0}};
    EXPECT_EQ(screens, told);
}

// What pauses: P, or the player going away (focus lost, the window
// minimised, the page hidden, the last pad unplugged), and only in a game
// under way; a game over stays over, a start screen waits anyway.
struct PauseCase {
    const char* name;
    bool underWay;       // a game under way, or still on the start screen
    bool over;           // the game has just ended
    ScriptedFrame frame; // then this frame
    Screen screen;       // shown after it
};
class WhatPauses : public FrameLoopRunTest, public testing::WithParamInterface<PauseCase> {};

TEST_P(WhatPauses, OnlyAGameUnderWay) {
    std::vector<ScriptedFrame> frames;
    if (GetParam().underWay) frames = gameUnderWay();
    if (GetParam().over) frames.push_back({{}, 0.01, [](Game& g) { g.world->gameOver = true; }});
    frames.push_back(GetParam().frame);
    frames.push_back({});
    const auto shown = run(frames);
    EXPECT_EQ(shown.back().screen, GetParam().screen);
}

INSTANTIATE_TEST_SUITE_P(
    Pause, WhatPauses,
    testing::Values(PauseCase{"P", true, false, {{kKeyP}}, Screen::Paused},
                    PauseCase{"PlayerAway", true, false, {{}, 0.01, {}, true}, Screen::Paused},
                    PauseCase{"PAndAwayInOneFrame", true, false, {{kKeyP}, 0.01, {}, true}, Screen::Paused},
                    PauseCase{"POnTheStartScreen", false, false, {{kKeyP}}, Screen::Waiting},
                    PauseCase{"AwayOnTheStartScreen", false, false, {{}, 0.01, {}, true}, Screen::Waiting},
                    PauseCase{"PAfterGameOver", true, true, {{kKeyP}}, Screen::Over},
                    PauseCase{"AwayAfterGameOver", true, true, {{}, 0.01, {}, true}, Screen::Over}),
    [](const testing::TestParamInfo<PauseCase>& info) { return info.param.name; });

// The player going away pauses in the frame it happens: that frame's
// update is already held back.
TEST_F(FrameLoopRunTest, GoingAwayHoldsBackThatFramesUpdate) {
    std::vector<ScriptedFrame> frames = gameUnderWay();
    frames.push_back({{}, 30.0, {}, true});
    const auto shown = run(frames);
    EXPECT_EQ(shown.back().screen, Screen::Paused);
    EXPECT_FLOAT_EQ(shown.back().stepTimer, World::kStepPeriod);
    EXPECT_FALSE(game.world->gameOver);
}

// A game's end is measured against the best in the frame that ends it, and
// a new best is kept at once; one that is not beaten leaves the store alone.
TEST_F(FrameLoopRunTest, TheBestIsShownAtGameOverAndKeptWhenBeaten) {
    auto endOn = [](int score) {
        return [score](Game& g) {
            g.world->score = score;
            g.world->gameOver = true;
        };
    };
    run({{}, {{}, 0.01, endOn(300)}, {}, {{kKeySpace}}, {}, {{}, 0.01, endOn(200)}, {}});
    ASSERT_EQ(screens.size(), 3u); // over, the new game's start, over
    EXPECT_EQ(screens[0], std::make_pair(Screen::Over, 300));
    EXPECT_EQ(bests[0].points, 300);
    EXPECT_TRUE(bests[0].isNew);
    EXPECT_EQ(screens[2], std::make_pair(Screen::Over, 200));
    EXPECT_EQ(bests[2].points, 300);
    EXPECT_FALSE(bests[2].isNew);
    EXPECT_EQ(home.text(), "coilrun-store 1\nbest 300\n");
}

// A game played for points: the simple player steers until it has scored
// `points`, then the snake runs on into whatever is ahead; Escape once the
// game is over, so its first Game Over frame is the last one drawn.
std::vector<ScriptedFrame> playFor(int points) {
    ScriptedFrame frame{.keys = {},
                        .seconds = World::kStepPeriod,
                        .duringPoll = {},
                        .away = false,
                        .steer = [points](const Game& game) -> std::vector<int> {
                            const World& world = *game.world;
                            if (world.gameOver) return {kKeyEscape};
                            if (world.score >= points && world.direction != Direction::None) return {};
                            for (const TurnKey& turn : kTurnKeys)
                                if (turn.direction == chooseTurn(world)) return {turn.key};
                            return {};
                        }};
    return std::vector<ScriptedFrame>(5000, frame);
}

// Scored for real, through the frame loop: the Game Over frame reads "New
// best", and the store keeps it; the next run, a new Game and store, shows
// it as the best to beat.
TEST_F(FrameLoopRunTest, AScoringGameIsANewBestAndTheNextRunShowsIt) {
    run(playFor(300));
    ASSERT_TRUE(game.world->gameOver) << "the game never ended";
    const int score = game.world->score;
    ASSERT_GE(score, 300);
    const FontImage over = readWindowPixels(kDesignWidth, kDesignHeight);
    EXPECT_TRUE(showsGameOver(over));
    EXPECT_TRUE(
        showsLine(over, kBestText, kNewBestLabel + std::to_string(score), fontWidths(COILRUN_SOURCE_DIR)))
        << "the best line is " << inkWidth(over, kBestText) << " pixels wide";
    EXPECT_EQ(home.text(), "coilrun-store 1\nbest " + std::to_string(score) + "\n");

    Store nextStore;
    nextStore.load();
    Game next;
    std::vector<ScriptedFrame> intoTheEdge = playFor(0);
    intoTheEdge.front().keys = {kKeyLeft};
    intoTheEdge.front().steer = {};
    ScriptedPlatform platform(next, intoTheEdge, 0.0);
    OutputCapture out; // frame-rate lines
    runFrameLoop(platform, next, nextStore, 0.0);
    ASSERT_TRUE(next.world->gameOver);
    EXPECT_EQ(next.world->score, 0);
    const FontImage again = readWindowPixels(kDesignWidth, kDesignHeight);
    EXPECT_TRUE(
        showsLine(again, kBestText, kBestLabel + std::to_string(score), fontWidths(COILRUN_SOURCE_DIR)))
        << "the best line is " << inkWidth(again, kBestText) << " pixels wide";
    EXPECT_FALSE(
        showsLine(again, kBestText, kNewBestLabel + std::to_string(score), fontWidths(COILRUN_SOURCE_DIR)));
}

// A bite is heard at the step that ate it. Turns that must land within one
// step are too loose through X on a busy machine, so the real frame loop
// plays with scripted keys and time into the real sound output and SDL's
// disk driver. The driver writes at its own pace, which drifts from the wall
// clock's when the machine is busy: the script's clock waits for the
// recording's, and each frame notes how far the recording had got. A bite
// sounds where the recording stood at the frame that ate, a frame of the
// script apart from the frames before and after.
TEST(HeardInProcess, EachBiteAtTheStepThatAteIt) {
    constexpr double kFrame = 0.05; // seconds: a step every other frame
    TempDataDir dir{true};
    TempStoreHome home;
    const std::string recording = std::filesystem::temp_directory_path() / "coilrun-bites.raw";
    auto played = [&] {
        std::error_code missing;
        const auto bytes = std::filesystem::file_size(recording, missing);
        return missing ? 0.0 : static_cast<double>(bytes) / (Recording::kRate * 4);
    };
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    std::srand(1);
    std::vector<Shown> shown;
    double before = 0; // what the device played while the Game was built
    {
        Game game;
        Store store;
        std::vector<ScriptedFrame> frames = playFor(300);
        for (ScriptedFrame& f : frames) f.seconds = kFrame;
        before = played();
        ScriptedPlatform platform(game, frames, 0.0, [&] { return played() - before; });
        OutputCapture out;
        runFrameLoop(platform, game, store, 0.0);
        // The last sound, the crash, into the file before the device closes.
        const double end = played() + 0.5;
        for (auto give = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             played() < end && std::chrono::steady_clock::now() < give;)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        shown = platform.shown;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
    const auto bursts = Recording::read(recording).bursts();
    std::filesystem::remove(recording);

    // Where the recording stood when each frame that ate was updated.
    std::vector<double> ate;
    for (std::size_t i = 1; i < shown.size(); ++i)
        if (shown[i].score > shown[i - 1].score) ate.push_back(shown[i].played);
    ASSERT_GE(ate.size(), 3u);
    ASSERT_FALSE(bursts.empty());
    EXPECT_EQ(signatureOf(bursts.front()), Signature::FirstMove);
    EXPECT_EQ(signatureOf(bursts.back()), Signature::Crash);
    std::vector<double> bites;
    for (const Recording::Burst& b : bursts)
        if (signatureOf(b) == Signature::Bite) bites.push_back(b.start - before);
    ASSERT_EQ(bites.size(), ate.size()) << "bites heard, against food eaten";
    for (std::size_t i = 0; i < ate.size(); ++i) {
        // Started in that frame: in the device's next buffer (11 ms), the
        // file behind what it played by what the C library still holds (a
        // 4 KB buffer, 21 ms). A frame early or late is a script's frame,
        // 50 ms of the recording, away.
        const double after = bites[i] - ate[i];
        std::printf("bite %zu: eaten when the recording stood at %.3f s, heard at %.3f s\n", i, ate[i],
                    bites[i]);
        EXPECT_GE(after, -0.005) << "bite " << i;
        EXPECT_LT(after, kFrame - 0.005) << "bite " << i;
    }
}

TEST_F(FrameLoopRunTest, AFirstGameThatScoresNothingSavesNothing) {
    run({{}, {{}, 0.01, [](Game& g) { g.world->gameOver = true; }}, {}});
    ASSERT_EQ(bests.size(), 1u);
    EXPECT_EQ(bests[0].points, 0);
    EXPECT_FALSE(bests[0].isNew);
    EXPECT_EQ(game.best.points, 0);
    // Not even the folder: it is made when something is first saved.
    EXPECT_FALSE(std::filesystem::exists(home.folder()));
}

// The window's keys: each fresh press switches once, whatever the game does,
// and Enter alone is the game's business (none), not the window's.
struct FullScreenCase {
    const char* name;
    std::vector<std::vector<int>> frames; // keys held in each frame
    int switches;
};
class FullScreenKeys : public FrameLoopRunTest, public testing::WithParamInterface<FullScreenCase> {};

TEST_P(FullScreenKeys, SwitchOncePerFreshPress) {
    std::vector<ScriptedFrame> frames;
    for (const auto& keys : GetParam().frames) frames.push_back({keys});
    const auto shown = run(frames);
    EXPECT_EQ(fullScreenSwitches, GetParam().switches);
    // The game goes on across a switch: the same World throughout.
    for (const Shown& s : shown) EXPECT_EQ(s.world, shown[0].world);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FullScreenKeys,
    testing::Values(FullScreenCase{"F11", {{kKeyF11}, {}}, 1},
                    FullScreenCase{"F11HeldOverFrames", {{kKeyF11}, {kKeyF11}, {kKeyF11}}, 1},
                    FullScreenCase{"F11TwiceBackToTheWindow", {{kKeyF11}, {}, {kKeyF11}, {}}, 2},
                    FullScreenCase{"LeftAltEnter", {{kKeyLeftAlt, kKeyEnter}}, 1},
                    FullScreenCase{"RightAltEnter", {{kKeyRightAlt, kKeyEnter}}, 1},
                    FullScreenCase{"AltHeldEnterTwice",
                                   {{kKeyLeftAlt, kKeyEnter}, {kKeyLeftAlt}, {kKeyLeftAlt, kKeyEnter}},
                                   2},
                    FullScreenCase{"EnterAlone", {{kKeyEnter}, {}}, 0},
                    FullScreenCase{"AltAlone", {{kKeyLeftAlt}, {}}, 0}),
    [](const testing::TestParamInfo<FullScreenCase>& info) { return info.param.name; });

} // namespace
