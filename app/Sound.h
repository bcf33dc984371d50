#pragma once

// What the game sounds like, the same on every platform: four short sounds
// made at start-up from a few numbers each (no sound files), where each is
// placed between the speakers, which of the World's events is heard, and the
// mix of a few voices. Only the output differs: SDL's audio on the desktop
// (app/desktop/SoundOutputSdl.cpp), Web Audio in a page
// (app/web/SoundOutputWeb.cpp and app/web/page.js); app/SoundOutput.h.
#include "game/World.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The sounds, in the order the page is handed them.
enum class Cue { FirstMove, Bite, Crash, NewGame, Unmute };
inline constexpr int kCueCount = 5;

enum class Wave { Sine, Triangle };

// One sound: a tone swept from one pitch to another, faded in and out.
struct Tone {
    float startHz = 0.0f, endHz = 0.0f; // the pitch, swept evenly between them
    float seconds = 0.0f;               // length
    float attack = 0.0f;                // seconds to full loudness; the rest fades to silence
    Wave wave = Wave::Sine;
};

// Each well apart from the others in pitch and length, so that an ear (and
// a test) tells them apart: the first move a short rise in the middle, a bite
// a high chirp, the crash a long low fall, a new game a wider rise, the
// unmute tick a click.
inline constexpr std::array<Tone, kCueCount> kTones{{
    {.startHz = 440, .endHz = 560, .seconds = 0.09f, .attack = 0.005f, .wave = Wave::Sine},    // first move
    {.startHz = 1200, .endHz = 1500, .seconds = 0.06f, .attack = 0.003f, .wave = Wave::Sine},  // bite
    {.startHz = 190, .endHz = 70, .seconds = 0.28f, .attack = 0.004f, .wave = Wave::Triangle}, // crash
    {.startHz = 620, .endHz = 930, .seconds = 0.16f, .attack = 0.01f, .wave = Wave::Sine},     // new game
    {.startHz = 2000, .endHz = 2000, .seconds = 0.02f, .attack = 0.002f, .wave = Wave::Sine},  // unmute
}};

inline constexpr int kSampleRate = 48000; // Hz: the desktop device's, and what the page is handed
// Voices sounding at once; a sound started when all are busy takes the
// oldest one's place.
inline constexpr int kVoices = 3;
// Each sound's peak: with every voice at its peak on one side, the mix peaks
// at half of full scale (-6 dBFS), so it never clips, whatever overlaps.
inline constexpr float kVoicePeak = 0.5f / kVoices;

// A cue's samples, mono, at `sampleRate`, peaking at kVoicePeak.
std::vector<float> synthesize(const Tone& tone, int sampleRate);

// Where a sound stands between the speakers: -1 the left, 1 the right, from
// its cell's column, the board's middle between them. The camera looks at the
// board from its bottom edge, so column 0 is on the player's left.
float panOfColumn(int column);
// Constant power: the left and right gains of a position, whose squares add
// up to 1, so a sound is as loud wherever it stands. (Web Audio's
// StereoPannerNode pans a mono sound the same way.)
struct Gains {
    float left = 0.0f, right = 0.0f;
};
Gains gainsOf(float pan);

// The few voices of the desktop's mix, with every cue's samples.
class Mixer {
public:
    explicit Mixer(int sampleRate);

    void start(Cue cue, float pan);
    // Adds the voices into `frames` of interleaved stereo signed 16-bit
    // samples (which it first silences), and moves them on.
    void mix(std::span<std::int16_t> stereo);

    const std::vector<float>& samples(Cue cue) const { return sounds[static_cast<int>(cue)]; }

private:
    struct Voice {
        int cue = -1; // none
        std::size_t at = 0;
        Gains gains;
        std::uint64_t order = 0; // started after every voice with a lower one
    };
    std::array<std::vector<float>, kCueCount> sounds;
    std::array<Voice, kVoices> voices{};
    std::uint64_t started = 0;
};

// What of a World is heard: taken before a frame's input and after its
// update, the two give the frame's sounds.
struct Heard {
    const World* world = nullptr;
    Direction direction = Direction::None;
    int score = 0;
    bool gameOver = false;
    int headColumn = 0;
};
Heard heardOf(const World& world);

struct CueAt {
    Cue cue = Cue::FirstMove;
    int column = 0; // of the cell where it happens
};
// A frame's sounds: at most its first step, a bite and the crash. Kept in
// place, as the frame loop asks for them every frame.
class Cues {
public:
    void add(Cue cue, int column) { at[count++] = {cue, column}; }
    const CueAt* begin() const { return at.data(); }
    const CueAt* end() const { return at.data() + count; }
    std::size_t size() const { return count; }
    const CueAt& operator[](std::size_t i) const { return at[i]; }

private:
    std::array<CueAt, 3> at{};
    std::size_t count = 0;
};
// The frame's sounds, in the order their events happened: a new World is a
// new game; in the same World, its first step, a bite, the crash.
Cues cuesBetween(const Heard& before, const Heard& after);
