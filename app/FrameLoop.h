#pragma once

#include "app/Game.h"
#include "app/Platform.h"
#include "app/SoundOutput.h"
#include "app/Store.h"
#include "game/World.h"
#include "render/FrameLayout.h"

#include <concepts>
#include <cstdio>

// A key acts once per press: in the first frame it is seen down, however long
// it is held; it must be seen up again before it acts again.
class FreshPress {
public:
    bool operator()(bool pressed) {
        if (!pressed) {
            armed = true;
            return false;
        }
        const bool fresh = armed;
        armed = false;
        return fresh;
    }

private:
    bool armed = true;
};

// Frames per second, reported about once a second.
class FrameRateCounter {
public:
    explicit FrameRateCounter(double now) : lastTime(now) {}

    // Call once per finished frame with the clock in seconds. Returns the rate
    // to print (truncated), or -1 while less than a whole second has gone by.
    int frameFinished(double now) {
        ++frames;
        elapsed = static_cast<float>((now - lastTime) + elapsed);
        lastTime = now;
        if (!(elapsed > 1.0f)) return -1;
        const int rate = static_cast<int>(static_cast<float>(frames) / elapsed);
        frames = 0;
        elapsed = 0.0f;
        return rate;
    }

private:
    double lastTime = 0.0; // seconds
    float elapsed = 0.0f;  // seconds since the last report
    int frames = 0;        // since the last report
};

struct TurnKey {
    int key;
    Direction direction;
};
// Offered in this order when several are pressed in one frame.
inline constexpr TurnKey kTurnKeys[] = {
    {kKeyUp, Direction::Up},
    {kKeyRight, Direction::Right},
    {kKeyDown, Direction::Down},
    {kKeyLeft, Direction::Left},
};

// What the frame loop asks of the machine it runs on: app/Platform.h's
// Platform in the game (its comments say what each does), scripted keys and
// time in a test.
template <class P>
concept PlatformOps = requires(P& platform, int key, Screen screen, BestScore best) {
    { platform.keyPressed(key) } -> std::same_as<bool>;
    platform.pollEvents();
    { platform.playerWentAway() } -> std::same_as<bool>;
    { platform.now() } -> std::same_as<double>;
    platform.requestClose();
    { platform.closeRequested() } -> std::same_as<bool>;
    platform.endFrame();
    { platform.framebufferSize() } -> std::same_as<PixelSize>;
    platform.toggleFullScreen();
    platform.screenChanged(screen, key, best);
};
static_assert(PlatformOps<Platform>);

// Runs frames until the platform reports a close request: keys, events,
// update, the frame's sounds, the best score at a game's end, layout, render,
// the screen's change, frame rate, swap. `lastUpdateTime` is the clock read
// before the Game was built, so the first update includes the time it took to
// build. `store` is the player's, read before the loop starts.
template <PlatformOps P> void runFrameLoop(P& platform, Game& game, Store& store, double lastUpdateTime) {
    FreshPress turnPresses[4];
    FreshPress spacePress;
    FreshPress pausePress;
    FreshPress mutePress;
    FreshPress fullScreenPress;
    FrameRateCounter counter(platform.now());
    Screen shown = game.screen();
    game.sound->setMuted(store.muted()); // the player's last choice, without its tick

    while (!platform.closeRequested()) {
        const Heard before = heardOf(*game.world);
        // Input: the key states gathered by the previous frame's poll.
        if (platform.keyPressed(kKeyEscape)) platform.requestClose(); // this frame still runs
        // A paused game takes no turns: a press then is consumed, not kept.
        for (int i = 0; i < 4; ++i)
            if (turnPresses[i](platform.keyPressed(kTurnKeys[i].key)) && !game.paused)
                game.world->queueTurn(kTurnKeys[i].direction);
        // A press while the game runs (or is paused) is consumed, so holding
        // Space through a game over does not restart it.
        if (spacePress(platform.keyPressed(kKeySpace))) game.restart();
        if (pausePress(platform.keyPressed(kKeyP))) game.togglePause();
        if (mutePress(platform.keyPressed(kKeyM))) {
            game.sound->setMuted(!game.sound->muted());
            store.setMuted(game.sound->muted());
        }
        // The window's keys, not the game's: the game, its queued turns and
        // the frame-rate count go on across the switch.
        const bool alt = platform.keyPressed(kKeyLeftAlt) || platform.keyPressed(kKeyRightAlt);
        if (fullScreenPress(platform.keyPressed(kKeyF11) || (alt && platform.keyPressed(kKeyEnter))))
            platform.toggleFullScreen();
        platform.pollEvents();
        // The player has gone (the window lost the focus or was minimised,
        // the page was hidden, the last pad unplugged): a game under way
        // waits for them, from this very frame.
        if (platform.playerWentAway()) game.pause();

        // Update: not while the game is over or paused; the clock moves on
        // regardless, so a new or resumed game's first update gets one
        // frame's time, and no step is gained or lost across a pause.
        const double now = platform.now();
        if (!game.world->gameOver && !game.paused)
            game.world->update(static_cast<float>(now - lastUpdateTime));
        lastUpdateTime = now;

        // Sounds: what the World did in this frame, heard in it, where it
        // happened.
        for (const CueAt& cue : cuesBetween(before, heardOf(*game.world)))
            game.sound->play(cue.cue, cue.column);
        game.sound->poll();

        // A game's end: its score against the player's best, kept if it beats
        // it, in time for the first Game Over frame to show it.
        const Screen screen = game.screen();
        if (screen == Screen::Over && shown != Screen::Over) game.best = store.recordScore(game.world->score);

        // Layout: the framebuffer may have changed with the events (full
        // screen, another monitor's scale, a resized page).
        const PixelSize size = platform.framebufferSize();
        game.setFrameLayout(frameLayoutFor(size.width, size.height));
        game.render();
        // Told once a change, with the score it ended on and the best: a page
        // says in words what the picture shows.
        if (screen != shown) {
            platform.screenChanged(screen, game.world->score, game.best);
            shown = screen;
        }

        const int rate = counter.frameFinished(platform.now());
        if (rate >= 0) {
            std::printf("%d\n", rate);
            std::fflush(stdout);
        }
        platform.endFrame(); // swap
    }
}
