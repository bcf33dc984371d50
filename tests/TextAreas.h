#pragma once

// Where a line of the screens' table can show on the window: the one rule the
// desktop pixel tests count pixels in, and that the browser test gets from
// the probe-points tool. No gtest and no OpenGL, so that tool builds for every
// platform the game does.
#include "app/ScreenTexts.h"

#include <algorithm>
#include <cstring>

// The part of the window a line of the screens' table can cover: its cells'
// height, and as wide as its characters' cells side by side, since no
// character of the font advances by more than one cell (the font test holds
// the shipped font to that).
struct Area {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // pixels from the top-left corner; x1 and y1 left out
};
inline Area areaOf(const ScreenText& line, int characters) {
    const float width = static_cast<float>(characters) * line.size;
    const float left = line.anchor == TextAnchor::Left     ? line.x
                       : line.anchor == TextAnchor::Centre ? line.x - width / 2
                                                           : line.x - width;
    auto inside = [](float v, int limit) { return std::clamp(static_cast<int>(v), 0, limit); };
    return {inside(left, kDesignWidth), inside(line.y, kDesignHeight), inside(left + width, kDesignWidth),
            inside(line.y + line.size, kDesignHeight)};
}
inline Area areaOf(const ScreenText& line) { return areaOf(line, static_cast<int>(std::strlen(line.text))); }
