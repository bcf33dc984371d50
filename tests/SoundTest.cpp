// The game's sounds without a device: what each is made of, how loud the mix
// can get, where a sound stands, and which of the World's events is heard.
#include "app/Sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

float peakOf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (const float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

TEST(Sounds, AreShortAndNeverLouderThanAVoiceMayBe) {
    for (int cue = 0; cue < kCueCount; ++cue) {
        const std::vector<float> samples = synthesize(kTones[cue], kSampleRate);
        EXPECT_GT(samples.size(), 0u) << "cue " << cue;
        EXPECT_LT(samples.size(), 0.3 * kSampleRate) << "cue " << cue;
        EXPECT_LE(peakOf(samples), kVoicePeak) << "cue " << cue;
        EXPECT_GT(peakOf(samples), 0.5f * kVoicePeak) << "cue " << cue << " is all but silent";
        // It fades to silence: no click as it stops.
        EXPECT_LT(std::abs(samples.back()), 0.01f * kVoicePeak) << "cue " << cue;
    }
}

// Every voice sounding at once, each at its loudest on one side: the mix
// peaks at -6 dBFS, and a sound started with all voices busy takes the
// oldest voice's place rather than adding to the peak.
TEST(Mixer, EveryVoiceAtOnceStaysAtOrBelowMinusSixDecibels) {
    Mixer mixer(kSampleRate);
    std::vector<std::int16_t> out(2 * kSampleRate / 2);
    for (const float pan : {-1.0f, 0.0f, 1.0f}) {
        for (int i = 0; i < kVoices + 2; ++i) mixer.start(Cue::Crash, pan);
        mixer.mix(out);
        int peak = 0;
        for (const std::int16_t s : out) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_LE(peak, 16384) << "pan " << pan; // half of full scale: -6 dBFS
        EXPECT_GT(peak, 0.8 * 16384 * (pan == 0.0f ? std::sqrt(0.5) : 1.0)) << "pan " << pan;
        mixer.mix(out); // all voices done
    }
}

// Sounds overlap: a bite still ringing when the crash comes is mixed, not cut.
TEST(Mixer, OverlappingSoundsAreBothHeard) {
    Mixer alone(kSampleRate), both(kSampleRate);
    alone.start(Cue::Crash, 0.0f);
    both.start(Cue::Bite, 0.0f);
    both.start(Cue::Crash, 0.0f);
    std::vector<std::int16_t> a(2 * 1024), b(2 * 1024);
    alone.mix(a);
    both.mix(b);
    std::vector<std::int16_t> difference(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) difference[i] = static_cast<std::int16_t>(b[i] - a[i]);
    const std::vector<float>& bite = both.samples(Cue::Bite);
    // What the crash alone lacks is the bite, as made.
    for (std::size_t f = 0; f < 1024 && f < bite.size(); ++f)
        EXPECT_NEAR(difference[2 * f], bite[f] * 32767.0f * gainsOf(0.0f).left, 2.0f) << "frame " << f;
}

// A sound stands where its cell's column is: the left edge on the left, the
// right edge on the right, the middle in the middle, equally loud anywhere.
TEST(Pan, FollowsTheColumnAtConstantPower) {
    EXPECT_FLOAT_EQ(panOfColumn(0), -1.0f);
    EXPECT_FLOAT_EQ(panOfColumn(World::width - 1), 1.0f);
    EXPECT_NEAR(panOfColumn(World::width / 2), 0.0f, 0.05f);
    for (int column = 0; column < World::width; ++column) {
        const Gains g = gainsOf(panOfColumn(column));
        EXPECT_NEAR(g.left * g.left + g.right * g.right, 1.0f, 1e-5f) << "column " << column;
        if (column > 0) {
            EXPECT_LT(g.left, gainsOf(panOfColumn(column - 1)).left) << "column " << column;
        }
    }
    EXPECT_NEAR(gainsOf(-1.0f).right, 0.0f, 1e-6f);
    EXPECT_NEAR(gainsOf(1.0f).left, 0.0f, 1e-6f);
}

// Which of the World's events is heard, between a frame's start and its
// update, and where.
struct CueCase {
    const char* name;
    void (*change)(World& world); // what the frame did
    std::vector<Cue> heard;
};

class WorldCues : public testing::TestWithParam<CueCase> {};

TEST_P(WorldCues, HeardInTheFrameTheyHappen) {
    World world([] { return 0; });
    const Heard before = heardOf(world);
    GetParam().change(world);
    std::vector<Cue> heard;
    for (const CueAt& c : cuesBetween(before, heardOf(world))) {
        heard.push_back(c.cue);
        EXPECT_EQ(c.column, world.cellAt(0).x);
    }
    EXPECT_EQ(heard, GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(
    Events, WorldCues,
    testing::Values(CueCase{"Nothing", [](World& w) { w.update(0.01f); }, {}},
                    CueCase{"FirstStep",
                            [](World& w) {
                                w.queueTurn(Direction::Left);
                                w.stepTimer = 0.0f;
                                w.update(0.01f);
                            },
                            {Cue::FirstMove}},
                    CueCase{"Bite", [](World& w) { w.score += World::kPointsPerFood; }, {Cue::Bite}},
                    CueCase{"Crash", [](World& w) { w.gameOver = true; }, {Cue::Crash}},
                    CueCase{"BiteAndCrashInOneFrame",
                            [](World& w) {
                                w.score += World::kPointsPerFood;
                                w.gameOver = true;
                            },
                            {Cue::Bite, Cue::Crash}}),
    [](const testing::TestParamInfo<CueCase>& info) { return info.param.name; });

// A new World is a new game, heard at its head; nothing else of the old one.
TEST(WorldCues, ANewWorldIsANewGame) {
    World old([] { return 0; });
    old.gameOver = true;
    const Heard before = heardOf(old);
    World fresh([] { return 0; });
    const Cues cues = cuesBetween(before, heardOf(fresh));
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0].cue, Cue::NewGame);
    EXPECT_EQ(cues[0].column, fresh.cellAt(0).x);
}

} // namespace
