#include "app/Sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// sin(2 pi cycle) for a cycle in [0, 1): the cosine's series about the middle
// of each half cycle, within 3e-5 (-90 dB), where the C library's sine would
// bring its range reduction into the page's download.
float sineOfCycle(float cycle) {
    const float half = cycle < 0.5f ? cycle : cycle - 0.5f;
    const float x = std::numbers::pi_v<float> * (2.0f * half - 0.5f); // -pi/2 to pi/2
    const float x2 = x * x;
    const float c = 1.0f - x2 / 2.0f * (1.0f - x2 / 12.0f * (1.0f - x2 / 30.0f * (1.0f - x2 / 56.0f)));
    return cycle < 0.5f ? c : -c;
}

} // namespace

std::vector<float> synthesize(const Tone& tone, int sampleRate) {
    const int count = static_cast<int>(tone.seconds * static_cast<float>(sampleRate) + 0.5f);
    std::vector<float> samples(static_cast<std::size_t>(std::max(count, 0)));
    const float rate = static_cast<float>(sampleRate);
    const float rest = std::max(tone.seconds - tone.attack, 1e-6f); // seconds of the fade
    float cycle = 0.0f;                                             // of the wave, 0 to 1
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / rate;
        const float along = static_cast<float>(i) / static_cast<float>(count);
        const float wave =
            tone.wave == Wave::Sine ? sineOfCycle(cycle) : 1.0f - 4.0f * std::abs(cycle - 0.5f);
        // Up over the attack, then down to silence at the end, squared so
        // that it fades as an ear expects; no click at either end.
        const float fade = std::max(0.0f, 1.0f - (t - tone.attack) / rest);
        const float envelope = t < tone.attack ? t / tone.attack : fade * fade;
        samples[static_cast<std::size_t>(i)] = kVoicePeak * wave * envelope;
        cycle += (tone.startHz + (tone.endHz - tone.startHz) * along) / rate;
        if (cycle >= 1.0f) cycle -= 1.0f;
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

Cues cuesBetween(const Heard& before, const Heard& after) {
    Cues cues;
    if (after.world != before.world) {
        cues.add(Cue::NewGame, after.headColumn);
        return cues;
    }
    if (before.direction == Direction::None && after.direction != Direction::None)
        cues.add(Cue::FirstMove, after.headColumn);
    if (after.score > before.score) cues.add(Cue::Bite, after.headColumn);
    if (after.gameOver && !before.gameOver) cues.add(Cue::Crash, after.headColumn);
    return cues;
}
