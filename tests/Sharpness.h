#pragma once

// How much detail a picture holds at its own pixels, measured without a
// reference: the squared-gradient energy of a region, over that of the same
// region after a 2x down-and-up resample. A picture drawn at its pixels loses
// much of its energy to the resample; a picture scaled up from fewer pixels
// has little to lose. For the tests that check a frame drawn at a scale is
// drawn at that scale, not stretched.
#include "render/FontImage.h"

#include <algorithm>
#include <vector>

namespace sharpness {

// Where the tests measure it: the board, well inside the walls and below the
// texts, in design pixels (times the scale where the frame is drawn larger).
struct Region {
    int x = 0, y = 0, width = 0, height = 0;
};
inline constexpr Region kBoard{120, 130, 560, 400};

// The board drawn at its pixels has this much more squared-gradient energy
// than after a 2x down-and-up resample, at least (measured here on llvmpipe:
// 1.35 at scale 2; about 2.1 for the 800 x 600 frame at its own pixels); the
// 1x frame scaled up 2x has exactly as much (1.0), and the tests hold it
// below this too. The browser test reads both from the probe-points tool.
inline constexpr double kEnough = 1.15;

// Luminance of a region, row by row; width x height values.
struct Grey {
    int width = 0, height = 0;
    std::vector<float> v;
    float at(int x, int y) const { return v[static_cast<std::size_t>(y) * width + x]; }
};

inline Grey greyOf(const FontImage& image, int x0, int y0, int width, int height) {
    Grey g{width, height, std::vector<float>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p =
                &image.pixels[(static_cast<std::size_t>(y0 + y) * image.width + x0 + x) * 3];
            g.v[static_cast<std::size_t>(y) * width + x] = 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
        }
    return g;
}

inline double energy(const Grey& g) {
    double e = 0;
    for (int y = 0; y + 1 < g.height; ++y)
        for (int x = 0; x + 1 < g.width; ++x) {
            const double dx = g.at(x + 1, y) - g.at(x, y), dy = g.at(x, y + 1) - g.at(x, y);
            e += dx * dx + dy * dy;
        }
    return e;
}

// Halved by 2 x 2 means, then doubled again, each mean a 2 x 2 square. A
// picture scaled up 2x from fewer pixels comes back unchanged (ratio 1); one
// drawn at its pixels loses the detail finer than two pixels.
inline Grey resampled(const Grey& g) {
    Grey back{g.width & ~1, g.height & ~1, {}};
    back.v.resize(static_cast<std::size_t>(back.width) * back.height);
    for (int y = 0; y < back.height; y += 2)
        for (int x = 0; x < back.width; x += 2) {
            const float mean = (g.at(x, y) + g.at(x + 1, y) + g.at(x, y + 1) + g.at(x + 1, y + 1)) / 4;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    back.v[static_cast<std::size_t>(y + dy) * back.width + x + dx] = mean;
        }
    return back;
}

// The ratio for a region of the picture (pixels from its top-left corner).
inline double of(const FontImage& image, int x0, int y0, int width, int height) {
    const Grey g = greyOf(image, x0, y0, width & ~1, height & ~1);
    const double after = energy(resampled(g));
    return after > 0 ? energy(g) / after : 0;
}

// The picture scaled up by a whole factor, each pixel a square: what a
// browser or a compositor shows of a frame drawn with too few pixels.
inline FontImage scaledUp(const FontImage& image, int factor) {
    FontImage out{image.width * factor, image.height * factor, {}};
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            std::copy_n(&image.pixels[(static_cast<std::size_t>(y / factor) * image.width + x / factor) * 3],
                        3, &out.pixels[(static_cast<std::size_t>(y) * out.width + x) * 3]);
    return out;
}

} // namespace sharpness
