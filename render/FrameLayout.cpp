/*
 * Places the 4:3 picture in a framebuffer of any size. The scale is the smaller ratio, the picture
 * is 800 x 600 times that scale, and the spare pixels are split. For 1920 x 1080, the scale is
 * min(2.4, 1.8) = 1.8, giving 1440 x 1080 at x = 240, y = 0.
 */
#include "render/FrameLayout.h"

#include <algorithm>
#include <cmath>

FrameLayout frameLayoutFor(int framebufferWidth, int framebufferHeight) {
    FrameLayout layout;
    layout.framebufferWidth = std::max(1, framebufferWidth);
    layout.framebufferHeight = std::max(1, framebufferHeight);
    layout.scale = std::min(static_cast<float>(layout.framebufferWidth) / kDesignWidth,
                            static_cast<float>(layout.framebufferHeight) / kDesignHeight);
    // Rounded to whole pixels, never past the framebuffer: the side that set
    // the scale is filled exactly.
    layout.width =
        std::clamp(static_cast<int>(std::lround(kDesignWidth * layout.scale)), 1, layout.framebufferWidth);
    layout.height =
        std::clamp(static_cast<int>(std::lround(kDesignHeight * layout.scale)), 1, layout.framebufferHeight);
    // Integer halving puts an odd leftover pixel on the right or top.
    layout.x = (layout.framebufferWidth - layout.width) / 2;
    layout.y = (layout.framebufferHeight - layout.height) / 2;
    return layout;
}
