// The real game heard: under Xvfb, played with real key presses, its sound
// recorded by SDL's disk audio driver into a file of the test's own, and
// read back as the sounds in it. The same tests hear the Windows game under
// Wine (COILRUN_GAME_RUNNER).
#include "GameProcess.h"
#include "Recording.h"
#include "ScreenProbes.h"
#include "TempStoreHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr double kDeadline = 60; // seconds for any one state to show

// Where the game is to write its recording: the file as the game names it
// (a Windows path under Wine), and as this test reads it.
struct RecordingFile {
    std::string path =
        std::filesystem::temp_directory_path() / ("coilrun-sound-" + std::to_string(getpid()) + ".raw");
    std::string forTheGame() const {
        if (fromEnvironment("COILRUN_GAME_RUNNER").empty()) return path;
        std::string windows = "Z:" + path;
        std::replace(windows.begin(), windows.end(), '/', '\\');
        return windows;
    }
    ~RecordingFile() { std::filesystem::remove(path); }
};

class HeardGame : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.forTheGame().c_str(), 1);
    }

    // Left into the board's edge, then Space for a new game: the three
    // sounds of a game, the new game's heard (or not) before Escape.
    void playAGame(GameProcess& game, bool heard) {
        ASSERT_TRUE(game.waitForWindow(kDeadline)) << game.output();
        ASSERT_TRUE(game.waitForLine(kDeadline, isFrameRateLine)) << "no frame-rate line: " << game.output();
        const auto from = std::chrono::steady_clock::now();
        const double playedFrom = played();
        ASSERT_TRUE(game.holdKeyUntil("Left", kDeadline, [] { return showsGameOver(screenshot("over")); }))
            << "no \"Game Over\" after Left";
        ASSERT_TRUE(game.holdKeyUntil("space", kDeadline, [] {
            return showsStartPrompt(screenshot("again"));
        })) << "no start prompt after Space";
        // The recording is written at the pace of real time: wait for the
        // new game's sound to be in it, or, for silence, for a second more.
        if (heard)
            EXPECT_TRUE(GameProcess::waitUntil(
                kDeadline, [&] { return Recording::read(file.path).bursts().size() >= 3; }));
        else
            EXPECT_TRUE(game.waitForRateLines(2, kDeadline));
        pace = (played() - playedFrom) /
               std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
        EXPECT_EQ(game.quitWithEscape(kDeadline), 0);
    }
    // Seconds of sound in the recording so far, as its size says.
    double played() const {
        std::error_code missing;
        const auto bytes = std::filesystem::file_size(file.path, missing);
        return missing ? 0.0 : static_cast<double>(bytes) / (Recording::kRate * 4);
    }

    TempStoreHome home;
    RecordingFile file;
    // Seconds recorded a second, while the game played: SDL's disk driver
    // paces itself with sleeps, which the system may make longer (Wine's
    // were, by a few hundredths).
    double pace = 1.0;
};

// The slowest frame of the run, from its frame-rate lines: a step takes the
// step period plus up to one frame.
double longestFrame(const std::string& output) {
    int slowest = 1000000;
    for (const std::string_view line : wholeLines(output))
        if (isFrameRateLine(line))
            slowest = std::min(slowest, std::max(1, std::atoi(std::string(line).c_str())));
    return 1.0 / slowest;
}

// Steps from the first move to the crash, when Left starts the first game.
int stepsToTheEdge() {
    World world = firstWorld();
    world.queueTurn(Direction::Left);
    int steps = 0;
    while (world.direction == Direction::None) world.update(World::kStepPeriod);
    while (!world.gameOver) {
        world.update(World::kStepPeriod);
        steps += world.stepTimer == World::kStepPeriod;
    }
    return steps;
}

TEST_F(HeardGame, FirstMoveThenTheCrashAtTheLeftThenANewGame) {
    GameProcess game{gameCommand(COILRUN_BINARY), gameFolder(COILRUN_SOURCE_DIR)};
    playAGame(game, true);
    const Recording recording = Recording::read(file.path);
    const auto bursts = recording.bursts();
    ASSERT_EQ(bursts.size(), 3u) << "sounds heard in " << recording.seconds() << " s of recording";
    const Signature expected[] = {Signature::FirstMove, Signature::Crash, Signature::NewGame};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(signatureOf(bursts[i]), expected[i])
            << "sound " << i << " at " << bursts[i].start << " s: " << bursts[i].length * 1000 << " ms, "
            << bursts[i].pitch << " Hz; heard as " << nameOf(signatureOf(bursts[i])) << ", not "
            << nameOf(expected[i]);
    // The crash at the left edge comes from the left.
    EXPECT_GT(bursts[1].leftEnergy, 10 * bursts[1].rightEnergy);

    // As far after the first move as the steps between them take. A step
    // comes in the first frame after the step period has run out, and the
    // timer drops its overshoot: each is the period and one frame, or a
    // little less than two; never less than the period. Give or take one
    // buffer of the device (11 ms) at either end. The frame-rate lines give
    // only a second's average: single frames run longer (Wine's window came
    // out 7 ms a step over two of its average frames on a loaded machine),
    // so the bound above allows three and a tenth of a second more.
    const int steps = stepsToTheEdge();
    const double frame = longestFrame(game.output());
    // In seconds of the wall clock, which the game's steps keep.
    const double heard = (bursts[1].start - bursts[0].start) / pace;
    const double least = steps * World::kStepPeriod - 0.025;
    const double most = steps * (World::kStepPeriod + 3 * frame) + 0.1;
    std::printf("the crash %.3f s after the first move (%.3f s of recording, recorded at %.3f s a second): "
                "%d steps of %.3f s and a frame (%.1f ms at the slowest): expected %.3f to %.3f s\n",
                heard, bursts[1].start - bursts[0].start, pace, steps, World::kStepPeriod, frame * 1000,
                least, most);
    EXPECT_GE(heard, least);
    EXPECT_LE(heard, most);
}

// Muted in the store, as a player left it: the same game records silence.
// The store is the test's own, or the one COILRUN_STORE_FILE names: the
// Windows game's, in its Wine prefix.
TEST_F(HeardGame, MutedRecordsSilence) {
    const std::string store = fromEnvironment("COILRUN_STORE_FILE", home.file().string());
    std::filesystem::create_directories(std::filesystem::path(store).parent_path());
    std::ofstream(store, std::ios::binary) << "coilrun-store 1\nmuted 1\n";
    GameProcess game{gameCommand(COILRUN_BINARY), gameFolder(COILRUN_SOURCE_DIR)};
    playAGame(game, false);
    const Recording recording = Recording::read(file.path);
    EXPECT_GT(recording.seconds(), 1.0);
    EXPECT_TRUE(recording.silent()) << recording.bursts().size() << " sounds heard";
}

// No sound card and no wave file: the game plays a whole game, ends well,
// and says once that it has no sound, however often it looks for one again.
TEST(NoSound, TheGamePlaysOnAndSaysSoOnce) {
    TempStoreHome home;
    if (fromEnvironment("COILRUN_GAME_RUNNER").empty()) {
        // ALSA, asked for a device no machine has.
        setenv("SDL_AUDIODRIVER", "alsa", 1);
        setenv("AUDIODEV", "coilrun-no-such-device", 1);
    } else {
        unsetenv("SDL_AUDIODRIVER"); // Wine's own, with no device behind it
    }
    GameProcess game{gameCommand(COILRUN_BINARY), gameFolder(COILRUN_SOURCE_DIR)};
    ASSERT_TRUE(game.waitForWindow(kDeadline)) << game.output();
    ASSERT_TRUE(game.holdKeyUntil("Left", kDeadline, [] { return showsGameOver(screenshot("over")); }));
    ASSERT_TRUE(game.holdKeyUntil("space", kDeadline, [] { return showsStartPrompt(screenshot("again")); }));
    // Long enough for it to look for a device again, twice.
    EXPECT_TRUE(game.waitForRateLines(5, kDeadline));
    EXPECT_EQ(game.quitWithEscape(kDeadline), 0);
    EXPECT_TRUE(onlyFrameRates(game.output())) << game.output();
    const std::string said = game.errorOutput();
    std::size_t lines = 0;
    for (const std::string_view line : wholeLines(said)) lines += line.starts_with("Coilrun: no sound (");
    EXPECT_EQ(lines, 1u) << said;
}

} // namespace
