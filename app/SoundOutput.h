#pragma once

// Where the game's sounds are heard: the platform's part of app/Sound.h.
// The desktop mixes them itself on SDL's audio thread
// (app/desktop/SoundOutputSdl.cpp); a page hands them to Web Audio
// (app/web/SoundOutputWeb.cpp). Sound is never a reason not to play: with no
// device, or one lost mid-game, the game plays on silently, says so once on
// standard error, and is heard again once a device is back. Nothing here
// waits on the audio.
#include "app/Sound.h"

#include <memory>

class SoundOutput {
public:
    // Makes the sounds and opens the platform's output. Call after the
    // window is open.
    SoundOutput();
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Starts `cue` at once, where `column` stands; nothing while muted.
    void play(Cue cue, int column);
    // Unmuting plays a tick, so that the player hears it worked.
    void setMuted(bool muted);
    bool muted() const { return isMuted; }
    // Once a frame: notices a device lost, and tries again now and then
    // for one to come back.
    void poll();

private:
    struct Device; // the platform's
    std::unique_ptr<Device> device;
    bool isMuted = false;
};
