#include "app/Sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

std::vector<float> synthesize(const Tone& tone, int sampleRate) {
    const int count = static_cast<int>(std::lround(tone.seconds * static_cast<float>(sampleRate)));
    std::vector<float> samples(static_cast<std::size_t>(std::max(count, 0)));
    const double rate = sampleRate;
    double phase = 0.0; // in cycles
    for (int i = 0; i < count; ++i) {
        const double t = i / rate;
        const double along = static_cast<double>(i) / count;
        const double hz = tone.startHz + (tone.endHz - tone.startHz) * along;
        const double cycle = phase - std::floor(phase);
        const double wave = tone.wave == Wave::Sine ? std::sin(2.0 * std::numbers::pi * cycle)
                                                    : 1.0 - 4.0 * std::abs(cycle - 0.5);
        // Up over the attack, then down to silence at the end, squared so
        // that it fades as an ear expects; no click at either end.
        const double rest = std::max(tone.seconds - tone.attack, 1e-6f);
        const double envelope =
            t < tone.attack ? t / tone.attack : std::pow(std::max(0.0, 1.0 - (t - tone.attack) / rest), 2.0);
        samples[static_cast<std::size_t>(i)] = static_cast<float>(kVoicePeak * wave * envelope);
        phase += hz / rate;
    }
    return samples;
}

float panOfColumn(int column) {
    const float middle = (World::width - 1) / 2.0f;
    return std::clamp((static_cast<float>(column) - middle) / middle, -1.0f, 1.0f);
}

Gains gainsOf(float pan) {
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * std::numbers::pi_v<float> / 4.0f;
    return {std::cos(angle), std::sin(angle)};
}

Mixer::Mixer(int sampleRate) {
    for (int i = 0; i < kCueCount; ++i)
        sounds[static_cast<std::size_t>(i)] = synthesize(kTones[static_cast<std::size_t>(i)], sampleRate);
}

void Mixer::start(Cue cue, float pan) {
    // A free voice, or else the one that started first.
    Voice* voice = &voices[0];
    for (Voice& v : voices) {
        if (v.cue < 0) {
            voice = &v;
            break;
        }
        if (v.order < voice->order) voice = &v;
    }
    *voice = {.cue = static_cast<int>(cue), .at = 0, .gains = gainsOf(pan), .order = ++started};
}

void Mixer::mix(std::span<std::int16_t> stereo) {
    std::fill(stereo.begin(), stereo.end(), std::int16_t{0});
    const std::size_t frames = stereo.size() / 2;
    for (Voice& v : voices) {
        if (v.cue < 0) continue;
        const std::vector<float>& sound = sounds[static_cast<std::size_t>(v.cue)];
        const std::size_t count = std::min(frames, sound.size() - v.at);
        for (std::size_t f = 0; f < count; ++f) {
            const float s = sound[v.at + f] * 32767.0f;
            // Never beyond full scale, however the voices add up; with each
            // at kVoicePeak they stay within half of it.
            const auto add = [](std::int16_t& out, float value) {
                out = static_cast<std::int16_t>(std::clamp(out + std::lround(value), -32768L, 32767L));
            };
            add(stereo[2 * f], s * v.gains.left);
            add(stereo[2 * f + 1], s * v.gains.right);
        }
        v.at += count;
        if (v.at >= sound.size()) v.cue = -1;
    }
}

Heard heardOf(const World& world) {
    return {.world = &world,
            .direction = world.direction,
            .score = world.score,
            .gameOver = world.gameOver,
            .headColumn = world.cellAt(0).x};
}

std::vector<CueAt> cuesBetween(const Heard& before, const Heard& after) {
    std::vector<CueAt> cues;
    if (after.world != before.world) {
        cues.push_back({Cue::NewGame, after.headColumn});
        return cues;
    }
    if (before.direction == Direction::None && after.direction != Direction::None)
        cues.push_back({Cue::FirstMove, after.headColumn});
    if (after.score > before.score) cues.push_back({Cue::Bite, after.headColumn});
    if (after.gameOver && !before.gameOver) cues.push_back({Cue::Crash, after.headColumn});
    return cues;
}
