#include "app/SoundOutput.h"

#include <emscripten.h>

namespace {

// The page plays the sounds through Web Audio (app/web/page.js): it is handed
// each cue's samples once, and makes its audio context in its own handlers of
// the player's first key, tap or pad press, as browsers require; before that,
// and while the tab is hidden, nothing sounds. No device to lose: the
// browser keeps its output.
EM_JS(void, pageSetSound, (int cue, const float* samples, int count, int rate),
      { Module.setSound(cue, HEAPF32.subarray(samples >> 2, (samples >> 2) + count), rate); });
EM_JS(void, pagePlaySound, (int cue, float pan), { Module.playSound(cue, pan); });
// The page's Sound button shows the game's choice, which the page keeps no
// copy of.
EM_JS(void, pageSoundMuted, (bool muted), { Module.soundMuted(muted); });

} // namespace

struct SoundOutput::Device {};

SoundOutput::SoundOutput() : device(std::make_unique<Device>()) {
    for (int cue = 0; cue < kCueCount; ++cue) {
        const std::vector<float> samples = synthesize(kTones[static_cast<std::size_t>(cue)], kSampleRate);
        pageSetSound(cue, samples.data(), static_cast<int>(samples.size()), kSampleRate);
    }
}

SoundOutput::~SoundOutput() = default;

void SoundOutput::play(Cue cue, int column) {
    if (!isMuted) pagePlaySound(static_cast<int>(cue), panOfColumn(column));
}

void SoundOutput::setMuted(bool muted) {
    const bool unmuted = isMuted && !muted;
    isMuted = muted;
    pageSoundMuted(muted);
    if (unmuted) play(Cue::Unmute, (World::width - 1) / 2);
}

void SoundOutput::poll() {}
