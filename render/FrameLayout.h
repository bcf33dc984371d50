#pragma once

// Where the frame goes in a framebuffer of any size. The game lays its frame
// out in design pixels, the 800 x 600 of kDesignWidth by kDesignHeight; a
// framebuffer with more pixels (a high-DPI screen, a full screen, a large
// page) shows the same frame at a scale: the largest 4:3 picture that fits,
// centred, with black bars beside it where the shapes differ. The scene is
// then drawn at the picture's own pixels, never scaled up afterwards.
#include "render/SceneLook.h"

struct FrameLayout {
    int framebufferWidth = kDesignWidth;   // pixels
    int framebufferHeight = kDesignHeight; // pixels
    float scale = 1.0f;                    // framebuffer pixels per design pixel
    // The picture, in framebuffer pixels from the bottom-left corner, as
    // glViewport takes it; also the off-screen target's size.
    int x = 0, y = 0;
    int width = kDesignWidth, height = kDesignHeight;

    // The design's own framebuffer: nothing to place, no viewport to set.
    bool isDesign() const { return framebufferWidth == kDesignWidth && framebufferHeight == kDesignHeight; }
    // Bars beside or above and below the picture.
    bool hasBars() const { return width != framebufferWidth || height != framebufferHeight; }
    bool operator==(const FrameLayout&) const = default;
};

// The layout for a framebuffer of this size (pixels; at least 1 by 1 is
// assumed, smaller counts as 1).
FrameLayout frameLayoutFor(int framebufferWidth, int framebufferHeight);
