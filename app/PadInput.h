#pragma once

// Game pads as the game reads them: one more way to hold the keys it already
// takes. The d-pad, or the left stick pushed past a threshold, holds that
// arrow; A (the bottom face button) holds Space; Start holds both Space and
// P. The frame loop's fresh-press rule then makes a held direction turn
// once, Space start a new game only after a game over and P pause or resume
// only a game under way, exactly as with the keys: so Start pauses and
// resumes a game, and starts a new one after a game over. Back/Select does
// nothing: a quit that a thumb can reach by accident would end games.
//
// No GLFW here: the desktop platform reads its pads into PadReadings once a
// frame, and the tests script them.
#include "app/Keys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

// One pad in one frame, in the standard layout (the Xbox names).
struct PadReading {
    bool up = false, right = false, down = false, left = false; // the d-pad, or a plain joystick's first hat
    bool a = false, start = false;
    float stickX = 0.0f, stickY = 0.0f; // the left stick, -1 to 1, y growing downwards
};

// The stick steers once pushed past kStickPress along its larger axis, and
// lets go only when that axis falls below kStickRelease: a stick resting near
// the threshold never chatters between held and free, and a resting stick,
// whose springs leave it within a few tenths of the middle on worn pads, never
// steers.
inline constexpr float kStickPress = 0.5f;
inline constexpr float kStickRelease = 0.3f;

class PadInput {
public:
    // As many pads as GLFW can report; the browser's list is shorter.
    static constexpr int kSlots = 16;

    // Call once a frame with every slot: a reading, or nothing where no pad
    // is connected. A pad removed mid-press holds nothing from then on.
    void update(std::span<const std::optional<PadReading>> slots) {
        const bool hadPads =
            std::any_of(stick.begin(), stick.end(), [](Stick s) { return s != Stick::Absent; });
        held = {};
        for (int i = 0; i < kSlots; ++i) {
            const std::optional<PadReading> pad =
                i < static_cast<int>(slots.size()) ? slots[i] : std::nullopt;
            if (!pad) {
                stick[i] = Stick::Absent;
                continue;
            }
            stick[i] = latched(stick[i], pad->stickX, pad->stickY);
            held[kUp] |= pad->up || stick[i] == Stick::Up;
            held[kRight] |= pad->right || stick[i] == Stick::Right;
            held[kDown] |= pad->down || stick[i] == Stick::Down;
            held[kLeft] |= pad->left || stick[i] == Stick::Left;
            held[kSpace] |= pad->a || pad->start;
            held[kPause] |= pad->start;
        }
        lastRemoved =
            hadPads && std::all_of(stick.begin(), stick.end(), [](Stick s) { return s == Stick::Absent; });
    }

    // Whether this frame's update found no pad where the one before found
    // some: the player's last pad was unplugged (or its battery died).
    bool lastPadRemoved() const { return lastRemoved; }

    // Whether any pad holds this key (a code of app/Keys.h) this frame.
    bool holds(int key) const {
        switch (key) {
        case kKeyUp: return held[kUp];
        case kKeyRight: return held[kRight];
        case kKeyDown: return held[kDown];
        case kKeyLeft: return held[kLeft];
        case kKeySpace: return held[kSpace];
        case kKeyP: return held[kPause];
        default: return false;
        }
    }

private:
    // Absent: no pad in the slot. Free: a pad whose stick holds nothing.
    enum class Stick { Absent, Free, Up, Right, Down, Left };
    enum { kUp, kRight, kDown, kLeft, kSpace, kPause, kHeldCount };

    // The direction the stick holds after this frame, from the one it held.
    static Stick latched(Stick was, float x, float y) {
        const float ax = std::abs(x), ay = std::abs(y);
        // A diagonal takes its larger axis.
        const Stick larger =
            ax >= ay ? (x > 0 ? Stick::Right : Stick::Left) : (y > 0 ? Stick::Down : Stick::Up);
        if (was == Stick::Absent) was = Stick::Free;
        const float along = was == Stick::Right  ? x
                            : was == Stick::Left ? -x
                            : was == Stick::Down ? y
                            : was == Stick::Up   ? -y
                                                 : 0.0f;
        // Still pushed firmly its way: kept, so a stick held near a diagonal
        // does not flip between its two axes.
        if (was != Stick::Free && along >= kStickPress) return was;
        if (std::max(ax, ay) >= kStickPress) return larger;
        return was != Stick::Free && along >= kStickRelease ? was : Stick::Free;
    }

    std::array<Stick, kSlots> stick{};
    std::array<bool, kHeldCount> held{};
    bool lastRemoved = false;
};
