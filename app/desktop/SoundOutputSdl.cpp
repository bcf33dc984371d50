#include "app/SoundOutput.h"

#include <SDL.h>

#include <cstdio>
#include <string>

namespace {

// A device lost (headphones unplugged) or never there is asked for again this
// often: a new one is heard within that, and a missing one costs an attempt
// that fails at once every few seconds.
constexpr Uint64 kRetryMilliseconds = 2000;

// SDL's audio thread: the mix of whatever voices sound, into SDL's buffer.
void SDLCALL fillBuffer(void* mixer, Uint8* stream, int bytes) {
    static_cast<Mixer*>(mixer)->mix(
        {reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 2});
}

} // namespace

struct SoundOutput::Device {
    Mixer mixer{kSampleRate}; // its voices are the audio thread's, but under SDL's device lock
    bool started = false;     // SDL's audio
    SDL_AudioDeviceID id = 0; // 0: silent
    bool saidSilent = false;  // since the sound was last heard
    Uint64 nextTry = 0;       // SDL's milliseconds

    // The default device, in the one format this game mixes: 48 kHz, two
    // channels, signed 16-bit, 512 frames (about 11 ms) a buffer, so a sound
    // starts within about 25 ms of its frame. SDL converts for a device that
    // wants another format; one that cannot be opened at all leaves it silent.
    void open() {
        SDL_AudioSpec want{};
        want.freq = kSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 512;
        want.callback = fillBuffer;
        want.userdata = &mixer;
        id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (id == 0)
            return silent(std::string("Coilrun: no sound (") + SDL_GetError() + "); playing on silently\n");
        SDL_PauseAudioDevice(id, 0);
        saidSilent = false;
    }
    // Says once why there is no sound, until there is some again.
    void silent(const std::string& line) {
        nextTry = SDL_GetTicks64() + kRetryMilliseconds;
        if (saidSilent) return;
        saidSilent = true;
        std::fputs(line.c_str(), stderr);
    }
};

SoundOutput::SoundOutput() : device(std::make_unique<Device>()) {
    // Ctrl+C and SIGTERM end the game as they always have: SDL would catch
    // them and wait for an event loop this game does not run.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Coilrun");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        // No driver at all: nothing will ever sound, and nothing is retried.
        std::fprintf(stderr, "Coilrun: no sound (%s); playing on silently\n", SDL_GetError());
        return;
    }
    device->started = true;
    device->open();
}

SoundOutput::~SoundOutput() {
    if (device->id) SDL_CloseAudioDevice(device->id);
    if (device->started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_Quit();
}

void SoundOutput::play(Cue cue, int column) {
    if (isMuted || !device->id) return;
    // Held only while a voice is set going: at most the time the audio
    // thread takes to mix one buffer, microseconds.
    SDL_LockAudioDevice(device->id);
    device->mixer.start(cue, panOfColumn(column));
    SDL_UnlockAudioDevice(device->id);
}

void SoundOutput::setMuted(bool muted) {
    const bool unmuted = isMuted && !muted;
    isMuted = muted;
    if (unmuted) play(Cue::Unmute, (World::width - 1) / 2);
}

void SoundOutput::poll() {
    if (!device->started) return;
    if (device->id && SDL_GetAudioDeviceStatus(device->id) == SDL_AUDIO_STOPPED) {
        SDL_CloseAudioDevice(device->id);
        device->id = 0;
        device->saidSilent = false;
        device->silent("Coilrun: the sound device is gone; playing on silently until one is back\n");
    }
    if (!device->id && SDL_GetTicks64() >= device->nextTry) device->open();
}
