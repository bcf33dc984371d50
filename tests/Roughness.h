#pragma once

// How the tests tell a blurred scene (Game Over, Paused) from a sharp one,
// and where a paused game must stand still: the desktop tests judge by these,
// and the page's test reads them through the probe-points tool.
#include "app/ScreenTexts.h"
#include "render/FontImage.h"

#include <cstdlib>

// Rows of design pixels: y0 included, y1 not.
struct RowBand {
    int y0 = 0, y1 = 0;
};

// The board below the middle texts, where only the scene shows.
inline constexpr RowBand kBlurBand{400, 560};
// A blurred scene's roughness there is less than this share of the sharp
// start screen's.
inline constexpr double kBlurredShare = 0.7;
// The board's rows between the title and "Paused": a paused game's scene
// changes nothing there from one frame to the next.
inline constexpr RowBand kStillBand{static_cast<int>(kTitleText.y + kTitleText.size) + 2,
                                    static_cast<int>(kPausedText.y) - 5};

// The mean difference between neighbouring pixels' channels of a band of rows.
inline double roughness(const FontImage& img, RowBand band) {
    double sum = 0;
    for (int y = band.y0; y < band.y1; ++y)
        for (int x = 0; x + 1 < img.width * 3 - 3; ++x) {
            const int i = (y * img.width) * 3 + x;
            sum += std::abs(img.pixels[i] - img.pixels[i + 3]);
        }
    return sum / ((band.y1 - band.y0) * img.width * 3.0);
}
