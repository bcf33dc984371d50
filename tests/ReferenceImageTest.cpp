// Each screen of the game, drawn from a fixed World on the real driver, held
// to a picture committed in tests/reference/. The pixel tests of rules (the
// nearest object, the lighting, the text's edge, the contrast) say why a
// picture is right, but they take the colours, the camera, the lamp and the
// texts' places from the same constants the game draws with, so a look that
// drifts moves their expectations with it. These pictures were checked by eye
// once and then only say that nothing has changed since.
//
// Run on a screen of scale 2 (a 1600 x 1200 window), the same screens are
// held to their pictures at that scale, NAME@2x.png: the frame with twice the
// detail, drawn at the window's pixels (waiting and game over, which has the
// blur; ctest's gl_tests_scale_2).
//
// When a change of look is deliberate, rewrite them and look at each before
// committing it:
//   COILRUN_UPDATE_REFERENCES=1 tests/with-display.sh build/tests/gl_tests --gtest_filter='*ReferenceImage*'
// and at scale 2, on a screen large enough for the window:
//   COILRUN_UPDATE_REFERENCES=1 COILRUN_SCREEN=1920x1280x24 tests/with-display.sh tests/at-scale.sh 2
//       build/tests/gl_tests --gtest_filter='*ReferenceImage*/waiting:*ReferenceImage*/game_over'
#include "app/Game.h"
#include "game/World.h"
#include "render/FrameLayout.h"

#include "TempDataDir.h"
#include "WindowPixels.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

// How far a picture may stray from its reference: a pixel counts as off when
// one of its channels is more than kLevels away, and at most kPixelsOff may
// be off. A new Mesa may round a little differently here and there; a change
// of colour, camera or lamp moves thousands of pixels by far more, and the
// smallest object, the food, covers a few hundred.
constexpr int kLevels = 3;      // of 255
constexpr int kPixelsOff = 100; // of 480 000, at the design's size; as many more as a scale adds pixels

struct Comparison {
    int off = 0;     // pixels
    int largest = 0; // levels, the largest difference of any channel
};
Comparison compare(const FontImage& actual, const FontImage& reference) {
    Comparison c;
    for (std::size_t p = 0; p < actual.pixels.size(); p += 3) {
        int worst = 0;
        for (int k = 0; k < 3; ++k)
            worst = std::max(worst, std::abs(actual.pixels[p + k] - reference.pixels[p + k]));
        c.largest = std::max(c.largest, worst);
        c.off += worst > kLevels;
    }
    return c;
}

// Where they differ, for a person to look at: pixels off in red, smaller
// differences in yellow, the rest the reference's grey, dimmed.
FontImage differenceOf(const FontImage& actual, const FontImage& reference) {
    FontImage d = reference;
    for (std::size_t p = 0; p < d.pixels.size(); p += 3) {
        int worst = 0;
        for (int k = 0; k < 3; ++k)
            worst = std::max(worst, std::abs(actual.pixels[p + k] - reference.pixels[p + k]));
        const int grey = (reference.pixels[p] + reference.pixels[p + 1] + reference.pixels[p + 2]) / 9;
        const int rgb[3] = {worst > 0 ? 255 : grey,
                            worst > kLevels ? 0
                            : worst > 0     ? 255
                                            : grey,
                            worst > 0 ? 0 : grey};
        for (int k = 0; k < 3; ++k) d.pixels[p + k] = static_cast<unsigned char>(rgb[k]);
    }
    return d;
}

bool writePng(const fs::path& path, const FontImage& image) {
    return stbi_write_png(path.c_str(), image.width, image.height, 3, image.pixels.data(), image.width * 3) !=
           0;
}

// NAME.png, or NAME@2x.png for the picture at scale 2.
std::string pictureName(const char* name, int scale) {
    char file[64];
    if (scale == 1)
        std::snprintf(file, sizeof file, "%s.png", name);
    else
        std::snprintf(file, sizeof file, "%s@%dx.png", name, scale);
    return file;
}

// One step of the rules, however much time the step timer has left.
void step(World& w) {
    w.stepTimer = 0.0f;
    w.update(World::kStepPeriod);
}

struct Screen {
    const char* name;                 // of the picture in tests/reference/
    std::function<void(Game&)> reach; // from a new game's first World
};
void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

// Left, three steps: the snake runs along its row, nothing eaten.
void play(Game& game) {
    game.world->queueTurn(Direction::Left);
    for (int i = 0; i < 3; ++i) step(*game.world);
}
// Left until the snake leaves the board.
void lose(Game& game) {
    game.world->queueTurn(Direction::Left);
    for (int i = 0; i < World::width && !game.world->gameOver; ++i) step(*game.world);
}

class ReferenceImage : public testing::TestWithParam<Screen> {
protected:
    TempDataDir dir{true};
    // The game never seeds rand; glibc's unseeded sequence is seed 1's. Seeded
    // again here, the first World's food, and a restart's, land where they
    // land in the game, whatever earlier tests asked of rand.
    int seeded = (std::srand(1), 0);
    Game game;
};

TEST_P(ReferenceImage, ScreenLooksAsItsPicture) {
    const Screen& screen = GetParam();
    // The window's size: the viewport GL starts with, which a frame at a
    // scale leaves covering the whole of it again.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const FrameLayout layout = frameLayoutFor(viewport[2], viewport[3]);
    const int scale = static_cast<int>(layout.scale + 0.5f);
    ASSERT_FALSE(layout.hasBars()) << "a window of " << viewport[2] << " x " << viewport[3] << " is not 4:3";
    game.setFrameLayout(layout);
    screen.reach(game);
    game.render();
    const FontImage actual = readWindowPixels(layout.width, layout.height);

    const fs::path reference =
        fs::path(COILRUN_SOURCE_DIR) / "tests" / "reference" / pictureName(screen.name, scale);
    const char* update = std::getenv("COILRUN_UPDATE_REFERENCES");
    if (update && std::string(update) == "1") {
        fs::create_directories(reference.parent_path());
        ASSERT_TRUE(writePng(reference, actual)) << "cannot write " << reference;
        GTEST_SKIP() << "rewrote " << reference << ": look at it before committing it";
    }

    FontImage expected;
    std::string reason;
    ASSERT_TRUE(loadFontImage(reference.string(), expected, reason))
        << reason << "; to write the references: COILRUN_UPDATE_REFERENCES=1 tests/with-display.sh "
        << "build/tests/gl_tests --gtest_filter='*ReferenceImage*'";
    ASSERT_EQ(expected.width, actual.width);
    ASSERT_EQ(expected.height, actual.height);
    // What an earlier failure left would mislead: only this run's stay.
    const fs::path failures = COILRUN_REFERENCE_FAILURES;
    const fs::path actualPath = failures / (reference.stem().string() + "-actual.png");
    const fs::path differencePath = failures / (reference.stem().string() + "-difference.png");
    fs::remove(actualPath);
    fs::remove(differencePath);

    const Comparison c = compare(actual, expected);
    RecordProperty("pixels off", c.off);
    const int allowed = kPixelsOff * scale * scale;
    if (c.off <= allowed) return;
    fs::create_directories(failures);
    writePng(actualPath, actual);
    writePng(differencePath, differenceOf(actual, expected));
    ADD_FAILURE()
        << c.off << " pixels differ from " << reference << " by more than " << kLevels << " levels (at most "
        << allowed << " may; the largest difference is " << c.largest
        << " levels).\n  This frame: " << actualPath << "\n  Where they differ (red): " << differencePath
        << "\n  If the change of look is meant, rewrite the references (see tests/ReferenceImageTest.cpp).";
}

INSTANTIATE_TEST_SUITE_P(Screens, ReferenceImage,
                         testing::Values(Screen{"waiting", [](Game&) {}}, Screen{"playing", play},
                                         Screen{"game-over", lose},
                                         Screen{"paused",
                                                [](Game& game) {
                                                    play(game);
                                                    game.togglePause();
                                                }},
                                         Screen{"restarted",
                                                [](Game& game) {
                                                    lose(game);
                                                    game.restart();
                                                }}),
                         [](const testing::TestParamInfo<Screen>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
