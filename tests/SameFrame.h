#pragma once

// "This frame drawn at scale 2 is that frame drawn at scale 1": averaged down
// by 2 x 2 means, the scale-2 picture differs from the scale-1 one by little
// on average and in few places. Edges, text rims and the blur are drawn anew
// at each size, so the two are never equal; another layout, a stretched or a
// shifted frame is far outside both limits. The desktop's high-DPI test, the
// Windows game's and the page's judge by this one rule (the last two through
// tests/SameFrameTool.cpp), each printing its own figures.
#include "render/FontImage.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

struct FrameDifference {
    double mean = 0.0;     // levels of 255 a channel, over every channel of every pixel
    double farShare = 0.0; // the share of channels off by more than kFarOff levels
};

// As tight as the three renderers the tests run on allow (Mesa's llvmpipe
// on the desktop and under Wine, SwiftShader in the page): each prints its
// figures, so a renderer that drifts towards a limit shows it.
inline constexpr double kFarOff = 16.0;       // levels
inline constexpr double kSameFrameMean = 1.5; // levels
inline constexpr double kSameFrameFarShare = 0.02;

inline bool isSameFrame(const FrameDifference& d) {
    return d.mean < kSameFrameMean && d.farShare < kSameFrameFarShare;
}

// Nothing when the scale-2 picture is not twice the other each way.
inline std::optional<FrameDifference> averagedDownDifference(const FontImage& doubled,
                                                             const FontImage& single) {
    if (single.width <= 0 || single.height <= 0 || doubled.width != 2 * single.width ||
        doubled.height != 2 * single.height)
        return std::nullopt;
    const std::size_t w = static_cast<std::size_t>(single.width), h = static_cast<std::size_t>(single.height);
    double sum = 0.0;
    std::size_t far = 0;
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x)
            for (std::size_t c = 0; c < 3; ++c) {
                const auto at = [&](std::size_t dx, std::size_t dy) {
                    return doubled.pixels[((2 * y + dy) * 2 * w + 2 * x + dx) * 3 + c];
                };
                const double mean = (at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1)) / 4.0;
                const double off = std::abs(mean - single.pixels[(y * w + x) * 3 + c]);
                sum += off;
                if (off > kFarOff) ++far;
            }
    const double values = static_cast<double>(w * h * 3);
    return FrameDifference{sum / values, static_cast<double>(far) / values};
}

// One line for a test's output: the figures, the limits and the verdict.
inline std::string describe(const FrameDifference& d) {
    char line[200];
    std::snprintf(
        line, sizeof line,
        "averaged down: mean difference %.2f levels (limit %.1f), %.2f%% of values off by more than "
        "%.0f (limit %.1f%%): %s",
        d.mean, kSameFrameMean, 100.0 * d.farShare, kFarOff, 100.0 * kSameFrameFarShare,
        isSameFrame(d) ? "the same frame" : "another frame");
    return line;
}
