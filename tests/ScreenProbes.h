#pragma once

// What the game's window shows as a player sees it: screenshots of the
// window, counts of text-coloured pixels, and the scene's objects where the
// camera puts them.
#include "SceneColours.h"
#include "TextAreas.h"

#include "render/FontImage.h"
#include "render/SceneLook.h"
#include "render/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Where the game's window shows its picture on the screen, as xdotool's
// "X Y WIDTH HEIGHT"; the whole screen when there is no such window. The
// desktop game's window fills the test's screen; Wine puts the Windows game's
// a little below and to the right of the corner.
inline std::string windowArea() {
    std::string area;
    if (std::FILE* p =
            popen("w=$(xdotool search --name '^Coilrun$' 2>/dev/null | head -n1) && [ -n \"$w\" ] && "
                  "eval $(xdotool getwindowgeometry --shell $w) && "
                  "echo \"${WIDTH}x${HEIGHT}+${X}+${Y}\"",
                  "r")) {
        char line[64] = "";
        if (std::fgets(line, sizeof line, p)) area = line;
        pclose(p);
    }
    while (!area.empty() && (area.back() == '\n' || area.back() == ' ')) area.pop_back();
    return area;
}

// A screenshot of the game's window. Kept under the name given when
// COILRUN_SCREENSHOTS names a folder.
inline FontImage screenshot(const char* name) {
    const char* keep = std::getenv("COILRUN_SCREENSHOTS");
    const std::string path = keep ? std::string(keep) + "/" + name + ".png"
                                  : "/tmp/coilrun-e2e-" + std::to_string(getpid()) + ".png";
    const std::string area = windowArea();
    const std::string crop = area.empty() ? "" : " -crop " + area + " +repage";
    FontImage image;
    std::string reason;
    if (std::system(("import -window root -depth 8" + crop + " " + path).c_str()) == 0)
        loadFontImage(path, image, reason);
    if (!keep) std::remove(path.c_str());
    return image;
}

struct Counts {
    int bright = 0; // near-white text, such as the prompts
    int red = 0;    // "Game Over"
    int lit = 0;    // anything well above the dark background, such as the title
    int blue = 0;   // "Paused", and not the snake's blue-green
};
inline Counts countIn(const FontImage& img, int x0, int y0, int x1, int y1) {
    Counts c;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = &img.pixels[(y * img.width + x) * 3];
            c.bright += p[0] > 180 && p[1] > 180 && p[2] > 180;
            c.red += p[0] > 140 && p[1] < 70 && p[2] < 50;
            c.lit += p[0] > 60 && p[1] > 60 && p[2] > 60;
            c.blue += p[2] > 120 && p[2] > p[1] + 30 && p[2] > p[0] + 60;
        }
    return c;
}

inline Counts countIn(const FontImage& img, const Area& a) { return countIn(img, a.x0, a.y0, a.x1, a.y1); }

// Whether the start prompt's near-white letters are up, or the red "Game Over".
inline bool showsStartPrompt(const FontImage& image) {
    return image.width == kDesignWidth && countIn(image, areaOf(kStartPromptText)).bright > 150;
}
inline bool showsGameOver(const FontImage& image) {
    return image.width == kDesignWidth && countIn(image, areaOf(kGameOverText)).red > 1000;
}
inline bool showsPaused(const FontImage& image) {
    return image.width == kDesignWidth && countIn(image, areaOf(kPausedText)).blue > 1000;
}

// How wide the line of `row` is drawn, in pixels: from the first to the last
// column of its band that holds a letter's dark outline (the blurred scene
// behind it has none so dark). 0 for none.
inline int inkWidth(const FontImage& image, const ScreenText& row) {
    const Area band = areaOf(row, kDesignWidth / static_cast<int>(row.size) + 1);
    int first = -1, last = -1;
    for (int x = band.x0; x < band.x1; ++x)
        for (int y = band.y0; y < band.y1; ++y) {
            const unsigned char* p = &image.pixels[(y * image.width + x) * 3];
            if (std::max({p[0], p[1], p[2]}) < 60) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    return first < 0 ? 0 : last - first + 1;
}

// The font's advance widths, from the data/font.csv under `folder`.
inline std::array<int, kFontEntries> fontWidths(const std::string& folder) {
    std::FILE* list = std::fopen((folder + "/data/font.csv").c_str(), "r");
    const FontTables font = buildFontTables(list, 512, 512);
    if (list) std::fclose(list);
    return font.charWidths;
}

// Whether the line of `row` reads `text`, judged by its width: as wide as the
// font sets that text, give or take the first and last letters' margins.
// "Best: 300" and "New best: 300" differ by four letters, some 40 pixels.
inline bool showsLine(const FontImage& image, const ScreenText& row, const std::string& text,
                      const std::array<int, kFontEntries>& widths) {
    const float set = textWidth(widths, text, row.size);
    const int drawn = inkWidth(image, row);
    return drawn > 0 && std::abs(drawn - set) < row.size * 0.6f;
}

// The title, the score and the start prompt, as the start screen draws them.
inline void expectStartScreenTexts(const FontImage& image) {
    ASSERT_EQ(image.width, kDesignWidth);
    ASSERT_EQ(image.height, kDesignHeight);
    EXPECT_TRUE(showsStartPrompt(image)) << "start prompt";
    EXPECT_GT(countIn(image, areaOf(kTitleText)).lit, 500) << "title";
    EXPECT_GT(countIn(image, areaOf(kScoreText, 1)).lit, 100) << "score";
}

// The first World of a fresh game, whose food the C runtime's never-seeded
// rand places: glibc's sequence is that of seed 1. Another runtime's first
// food, as that build's own rules place it (the Windows build's probe tool
// prints it), comes in COILRUN_FIRST_FOOD as "column row".
inline World firstWorld() {
    std::srand(1);
    World first;
    if (const char* food = std::getenv("COILRUN_FIRST_FOOD")) {
        EXPECT_EQ(std::sscanf(food, "%d %d", &first.foodX, &first.foodY), 2) << "COILRUN_FIRST_FOOD=" << food;
    }
    return first;
}

// Which object a point of the board shows, judged by the colour of the pixel
// the camera puts it on.
inline Family familyAt(const FontImage& image, const Vec3& point) {
    const Pixel px = project(point);
    const unsigned char* c = &image.pixels[(px.y * image.width + px.x) * 3];
    return familyOf({c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f});
}

// Each object of the start screen where the camera puts it: the snake, the
// food, the walls and the floor.
inline void expectStartScreenProbes(const FontImage& image, const World& world) {
    ASSERT_EQ(image.width, kDesignWidth);
    ASSERT_EQ(image.height, kDesignHeight);
    for (const Probe& p : startScreenProbes(world)) {
        const Pixel px = project(p.point);
        ASSERT_TRUE(px.x >= 0 && px.x < image.width && px.y >= 0 && px.y < image.height) << p.what;
        const Family seen = familyAt(image, p.point);
        EXPECT_EQ(seen, p.family) << p.what << " at (" << px.x << ", " << px.y << ") looks like "
                                  << nameOf(seen);
    }
}
