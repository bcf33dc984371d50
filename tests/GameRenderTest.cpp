#include "app/Game.h"
#include "app/ScreenTexts.h"
#include "game/World.h"
#include "render/BitmapFont.h"
#include "render/Composition.h"
#include "render/Math.h"
#include "render/SceneGeometry.h"
#include "render/WorldScene.h"

#include "ScreenProbes.h"
#include "TempDataDir.h"
#include "WindowPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int kW = kDesignWidth, kH = kDesignHeight;

// Mean squared difference between neighbouring pixels, against the same for
// the sharp image: a blur spreads every edge over several pixels and so cuts
// it sharply, while a brighter or darker light scales both alike.
double gradientEnergy(const Image& image) {
    double sum = 0;
    for (int y = 0; y + 1 < kH; ++y)
        for (int x = 0; x + 1 < kW; ++x)
            for (int c = 0; c < 3; ++c) {
                const int i = (y * kW + x) * 3 + c;
                const double dx = image.bytes[i + 3] - image.bytes[i],
                             dy = image.bytes[i + kW * 3] - image.bytes[i];
                sum += dx * dx + dy * dy;
            }
    return sum / (kW * kH * 3.0);
}

Rgb mean(const Image& image) {
    double s[3] = {};
    for (std::size_t i = 0; i < image.bytes.size(); ++i) s[i % 3] += image.bytes[i];
    const double n = kW * kH * 255.0;
    return {static_cast<float>(s[0] / n), static_cast<float>(s[1] / n), static_cast<float>(s[2] / n)};
}

// Blurring leaves at most this share of the sharp scene's edge energy. The
// game's blur leaves about 0.14, and about 0.21 of a scene without lighting;
// a mean absolute difference would not do, since blurring a clean edge keeps
// it: it only measured the lighting's fine detail.
constexpr double kBlurEnergyLeft = 0.3;

class GameRenderTest : public testing::Test {
protected:
    TempDataDir dir{true};
    Game game;

    // The frame without its texts: scene pass and composition only.
    Image composedScene(bool blurred) {
        game.composition->beginScene();
        game.scene->draw(*game.world);
        game.composition->compose(blurred);
        return readPixels(0);
    }
    Image renderedFrame() {
        game.render();
        return readPixels(0);
    }
    // The composition of a grey picture put straight into the off-screen
    // target; `grey(x, y)` is in window pixels, row 0 at the top.
    template <typename Picture> void composePicture(Picture grey, bool blurred) {
        std::vector<unsigned char> texels(kW * kH * 3);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) std::fill_n(&texels[((kH - 1 - y) * kW + x) * 3], 3, grey(x, y));
        glBindTexture(GL_TEXTURE_2D, game.composition->sceneTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kW, kH, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        game.composition->compose(blurred);
    }
    // The food, and the lamp over it, where a fresh game puts it first,
    // whatever earlier tests asked of rand.
    const World& foodAtItsFirstPlace() {
        game.world->foodX = 27;
        game.world->foodY = 15;
        return *game.world;
    }
    template <typename Picture> Image blurOf(Picture grey) {
        composePicture(grey, true);
        return readPixels(0);
    }
};

int grey(const Image& image, int x, int y) { return image.bytes[(y * kW + x) * 3]; }

TEST_F(GameRenderTest, EachObjectShowsItsColourWhereTheCameraProjectsIt) {
    const Image image = composedScene(false);
    expectStartScreenProbes(asScreenshot(image), *game.world);
    // The head is darker than the body.
    const Pixel head = project({15.5f, 1.5f, 9.5f}), body = project({15.5f, 1.5f, 10.5f});
    EXPECT_LT(image.at(head.x, head.y).g, image.at(body.x, body.y).g);
    // Outside the ring there is only the background.
    const Rgb corner = image.at(2, 2);
    EXPECT_NEAR(corner.r, 0.1f, 2 / 255.0f);
    EXPECT_NEAR(corner.b, 0.1f, 2 / 255.0f);
}

TEST_F(GameRenderTest, EverySnakeEntryIsDrawnPastAnEmptyOne) {
    // Only the rules keep the segments together at the front of the array;
    // the drawing visits every entry whatever lies before it.
    World& w = *game.world;
    w.snake.fill(World::kNoCell);
    w.snake[0] = World::cellIndex(15, 9);
    w.snake[5] = World::cellIndex(15, 12);
    const Image image = composedScene(false);
    const Pixel after = project({15.5f, 1.5f, 12.5f}), gap = project({15.5f, 0.01f, 10.5f});
    EXPECT_EQ(familyOf(image.at(after.x, after.y)), Family::Body);
    EXPECT_EQ(familyOf(image.at(gap.x, gap.y)), Family::Floor);
}

TEST_F(GameRenderTest, SharpCompositionIsTheSceneImagePixelForPixel) {
    const Image window = composedScene(false);
    const Image scene = readPixels(game.composition->sceneFbo);
    EXPECT_TRUE(window == scene);
}

TEST_F(GameRenderTest, BlurredCompositionIsSmootherWithTheSameMeanColour) {
    const Image sharp = composedScene(false);
    const Image blurred = composedScene(true);
    const double energyLeft = gradientEnergy(blurred) / gradientEnergy(sharp);
    EXPECT_LT(energyLeft, kBlurEnergyLeft) << "of the sharp image's edge energy";
    std::printf("blur: %.3f of the edge energy left\n", energyLeft);
    const Rgb a = mean(sharp), b = mean(blurred);
    EXPECT_NEAR(a.r, b.r, 2 / 255.0f);
    EXPECT_NEAR(a.g, b.g, 2 / 255.0f);
    EXPECT_NEAR(a.b, b.b, 2 / 255.0f);
}

TEST_F(GameRenderTest, BlurSpreadsADotEvenlyAroundItsOwnPixel) {
    constexpr int cx = 400, cy = 300;
    const Image image = blurOf([](int x, int y) { return x == cx && y == cy ? 255 : 0; });
    double sum = 0, sx = 0, sy = 0, sxx = 0;
    for (int y = cy - 8; y <= cy + 8; ++y)
        for (int x = cx - 8; x <= cx + 8; ++x) {
            const double v = grey(image, x, y);
            sum += v, sx += v * x, sy += v * y, sxx += v * (x - cx) * (x - cx);
        }
    ASSERT_GT(sum, 0);
    // Centred on the dot: the scene does not move when the game ends.
    EXPECT_NEAR(sx / sum, cx, 0.02);
    EXPECT_NEAR(sy / sum, cy, 0.02);
    // The same after a quarter turn about the dot, falling off from the
    // middle without rings, and as wide as a soft blur should be.
    for (int d = -4; d <= 4; ++d)
        for (int e = -4; e <= 4; ++e) {
            EXPECT_EQ(grey(image, cx - e, cy + d), grey(image, cx + d, cy + e)) << d << ", " << e;
            if (d >= 0) {
                EXPECT_GE(grey(image, cx + d, cy + e), grey(image, cx + d + 1, cy + e)) << d << ", " << e;
            }
        }
    EXPECT_GT(std::sqrt(sxx / sum), 1.1) << "pixels of spread";
}

TEST_F(GameRenderTest, BlurSoftensAnEdgeOverSeveralPixelsCentredOnIt) {
    const Image image = blurOf([](int x, int) { return x >= 400 ? 255 : 0; });
    // Halfway between the two pixels that meet at the edge.
    EXPECT_NEAR(grey(image, 399, 300) + grey(image, 400, 300), 255, 2);
    int rise = 0; // pixels between 10% and 90%
    for (int x = 380; x < 420; ++x) rise += grey(image, x, 300) > 25 && grey(image, x, 300) < 230;
    EXPECT_GE(rise, 3);
    EXPECT_LE(rise, 8);
}

TEST_F(GameRenderTest, BlurReadsNothingFromTheOppositeEdges) {
    // A bright band along the bottom and the right edges, dark elsewhere.
    const Image image = blurOf([](int x, int y) { return x >= kW - 8 || y >= kH - 8 ? 255 : 0; });
    for (int x = 0; x < kW - 16; x += 7)
        for (int y : {0, 1, 2}) ASSERT_EQ(grey(image, x, y), 0) << "top row " << y << " at x = " << x;
    for (int y = 0; y < kH - 16; y += 7)
        for (int x : {0, 1, 2}) ASSERT_EQ(grey(image, x, y), 0) << "left column " << x << " at y = " << y;
    // And the band keeps its brightness up to the edge.
    for (int x = 0; x < kW; x += 7) ASSERT_GE(grey(image, x, kH - 1), 254) << "bottom row at x = " << x;
    for (int y = 0; y < kH; y += 7) ASSERT_GE(grey(image, kW - 1, y), 254) << "right column at y = " << y;
}

// Relative luminance, 0 (black) to 1 (white), of an sRGB colour.
double luminance(const Rgb& c) {
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// Contrast between the brightest and the darkest tenth of a box's pixels,
// by relative luminance as (L + 0.05) ratios are usually taken.
double contrastIn(const Image& image, int left, int top, int right, int bottom) {
    std::vector<double> lum;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) lum.push_back(luminance(image.at(x, y)));
    std::sort(lum.begin(), lum.end());
    const std::size_t tenth = lum.size() / 10;
    double dark = 0, bright = 0;
    for (std::size_t i = 0; i < tenth; ++i) dark += lum[i], bright += lum[lum.size() - 1 - i];
    return (bright / tenth + 0.05) / (dark / tenth + 0.05);
}

// The contrast inside a centred line's cells, as the font lays it out.
double lineContrast(const Image& image, const BitmapFont& font, const ScreenText& line) {
    const float half = font.textWidth(line.text, line.size) / 2;
    return contrastIn(image, static_cast<int>(line.x - half), static_cast<int>(line.y),
                      static_cast<int>(line.x + half), static_cast<int>(line.y + line.size));
}

TEST_F(GameRenderTest, PromptsStandOutFromTheSceneBehindThem) {
    const double startContrast = lineContrast(renderedFrame(), *game.font, kStartPromptText);
    EXPECT_GT(startContrast, 3.0);

    game.world->gameOver = true;
    const double restartContrast = lineContrast(renderedFrame(), *game.font, kRestartPromptText);
    EXPECT_GE(restartContrast, 3.0) << "over the blurred floor";
    RecordProperty("start prompt contrast", std::to_string(startContrast));
    RecordProperty("restart prompt contrast", std::to_string(restartContrast));
    std::printf("contrast: start prompt %.2f, restart prompt %.2f\n", startContrast, restartContrast);
}

// Pixels that the texts changed, against the same frame without them.
struct Box {
    int x0 = kW, y0 = kH, x1 = -1, y1 = -1; // inclusive bounds of what changed
    int count = 0;
    void add(int x, int y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
        ++count;
    }
};
// `lighter` counts only what the texts' fill made brighter, leaving out the
// thin dark edge round every glyph, which reaches a pixel past its ink.
Box changedIn(const Image& with, const Image& without, int left, int top, int right, int bottom,
              bool lighter = false) {
    Box box;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const Rgb a = with.at(x, y), b = without.at(x, y);
            const float change = lighter ? (a.r - b.r) + (a.g - b.g) + (a.b - b.b)
                                         : std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            if (change > 6 / 255.0f) box.add(x, y);
        }
    return box;
}

TEST_F(GameRenderTest, TitleAndScoreSitWhereTheLayoutPutsThem) {
    const Image plain = composedScene(false);
    const Image frame = renderedFrame();
    const BitmapFont& font = *game.font;

    // Title: cells of its size from its corner; ink only inside them.
    const ScreenText& t = kTitleText;
    const float titleWidth = font.textWidth(t.text, t.size);
    const Box title = changedIn(frame, plain, 0, 0, kW / 2, 100, true);
    EXPECT_GT(title.count, 500);
    EXPECT_GE(title.x0, t.x);
    EXPECT_GE(title.y0, t.y);
    EXPECT_LE(title.y1, t.y + t.size);
    EXPECT_LE(title.x1, t.x + titleWidth + t.size - font.charWidths['n'] * t.size / kWidthUnitsPerSize);
    EXPECT_GT(title.x1, t.x + titleWidth - t.size * 0.5f); // it reaches the last letter

    // Score: "0", right-aligned to its x.
    const ScreenText& s = kScoreText;
    const Box score = changedIn(frame, plain, kW / 2, 0, kW, 100, true);
    EXPECT_GT(score.count, 100);
    EXPECT_LE(score.x1, s.x);
    EXPECT_GT(score.x1, s.x - 15);
    EXPECT_GE(score.y0, s.y);
    EXPECT_LE(score.y1, s.y + s.size);

    // The start prompt is up while waiting; "Game Over", whose line reaches
    // above the prompt's, is not.
    const ScreenText& start = kStartPromptText;
    EXPECT_GT(changedIn(frame, plain, 0, start.y - 10, kW, start.y + start.size + 10).count, 100);
    EXPECT_EQ(changedIn(frame, plain, 0, kGameOverText.y, kW, start.y - 10).count, 0);
}

TEST_F(GameRenderTest, PlayingShowsNeitherPromptNorGameOver) {
    World& w = *game.world;
    w.queueTurn(Direction::Left);
    for (int i = 0; i < 10 && w.direction == Direction::None; ++i) w.update(World::kStepPeriod);
    w.update(World::kStepPeriod);
    ASSERT_EQ(w.direction, Direction::Left);
    ASSERT_FALSE(w.gameOver);
    const Image plain = composedScene(false);
    const Image frame = renderedFrame();
    // Below the title and the score's line, the frame is the sharp scene alone.
    const int below = static_cast<int>(kTitleText.y + kTitleText.size) + 2;
    EXPECT_EQ(changedIn(frame, plain, 0, below, kW, kH).count, 0);
    EXPECT_GT(changedIn(frame, plain, 0, 0, kW, below).count, 500) << "the title and the score are drawn";
}

TEST_F(GameRenderTest, GameOverBlursAndShowsItsTextInTheSameFrame) {
    game.world->gameOver = true;
    const Image blurred = composedScene(true);
    const Image frame = renderedFrame();
    const ScreenText& over = kGameOverText;
    const ScreenText& restart = kRestartPromptText;
    // The whole frame, texts aside, is the blurred scene.
    const Box changed = changedIn(frame, blurred, 0, 100, kW, over.y - 5);
    EXPECT_EQ(changed.count, 0);
    const Box gameOver = changedIn(frame, blurred, 0, over.y - 5, kW, restart.y + 5);
    EXPECT_GT(gameOver.count, 1000);
    const float half = game.font->textWidth(over.text, over.size) / 2;
    EXPECT_GE(gameOver.x0, over.x - half - 1);
    EXPECT_LE(gameOver.x1, over.x + half + over.size);
    EXPECT_GE(gameOver.y0, over.y);
    // Under the restart prompt the best line, and nothing below it: no start
    // prompt, nothing else.
    const int belowRestart = static_cast<int>(restart.y + restart.size) + 2;
    const int belowBest = static_cast<int>(kBestText.y + kBestText.size) + 2;
    EXPECT_GT(changedIn(frame, blurred, 0, belowRestart, kW, belowBest).count, 100);
    EXPECT_EQ(changedIn(frame, blurred, 0, belowBest, kW, kH).count, 0);
}

// A paused game: its scene blurred as at Game Over, under "Paused" and its
// prompt; the title and the score stay.
TEST_F(GameRenderTest, PausedBlursAndShowsItsText) {
    World& w = *game.world;
    w.queueTurn(Direction::Left);
    for (int i = 0; i < 10 && w.direction == Direction::None; ++i) w.update(World::kStepPeriod);
    game.togglePause();
    ASSERT_EQ(game.screen(), Screen::Paused);
    const Image blurred = composedScene(true);
    const Image frame = renderedFrame();
    const int titleBand = static_cast<int>(kTitleText.y + kTitleText.size) + 2;
    EXPECT_GT(changedIn(frame, blurred, 0, 0, kW, titleBand).count, 500) << "the title and the score";
    EXPECT_EQ(changedIn(frame, blurred, 0, titleBand, kW, kPausedText.y - 5).count, 0);
    EXPECT_GT(changedIn(frame, blurred, 0, kPausedText.y - 5, kW, kResumePromptText.y).count, 1000);
    const int belowPrompt = static_cast<int>(kResumePromptText.y + kResumePromptText.size) + 2;
    EXPECT_GT(changedIn(frame, blurred, 0, kResumePromptText.y, kW, belowPrompt).count, 100);
    EXPECT_EQ(changedIn(frame, blurred, 0, belowPrompt, kW, kH).count, 0);
}

TEST_F(GameRenderTest, RestartReplacesOnlyAFinishedWorld) {
    const Composition* composition = game.composition.get();
    const BitmapFont* font = game.font.get();
    World* first = game.world.get();
    game.restart();
    EXPECT_EQ(game.world.get(), first); // not over: nothing changes

    game.world->gameOver = true;
    game.world->score = 700;
    const GLuint oldProgram = game.scene->program->programId;
    game.restart();
    EXPECT_FALSE(game.world->gameOver);
    EXPECT_EQ(game.world->score, 0);
    EXPECT_EQ(game.world->direction, Direction::None);
    EXPECT_EQ(game.composition.get(), composition);
    EXPECT_EQ(game.font.get(), font);
    EXPECT_EQ(glIsProgram(oldProgram), GL_FALSE); // the old scene went with the old World

    // The first frame after the restart is sharp again.
    const Image sharp = composedScene(false);
    const Image frame = renderedFrame();
    EXPECT_EQ(changedIn(frame, sharp, 0, 100, kW, 300).count, 0);
}

// ---- What the camera sees, worked out without OpenGL ----

// A box in board units: x the column, y the height, z the row.
struct Box3 {
    Vec3 lo, hi;
};
Box3 boundsOf(MeshRange mesh) {
    Box3 b{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
    for (int i = 0; i < mesh.indexCount; ++i) {
        const SceneVertex& v = kSceneVertices[kSceneIndices[mesh.byteOffset / 4 + i]];
        b.lo = {std::min(b.lo.x, v.px), std::min(b.lo.y, v.py), std::min(b.lo.z, v.pz)};
        b.hi = {std::max(b.hi.x, v.px), std::max(b.hi.y, v.py), std::max(b.hi.z, v.pz)};
    }
    return b;
}
// A mesh's box scaled about its origin, then moved to `at`.
Box3 placed(const Box3& b, const Vec3& at, const Vec3& scaleBy = {1, 1, 1}) {
    return {{at.x + b.lo.x * scaleBy.x, at.y + b.lo.y * scaleBy.y, at.z + b.lo.z * scaleBy.z},
            {at.x + b.hi.x * scaleBy.x, at.y + b.hi.y * scaleBy.y, at.z + b.hi.z * scaleBy.z}};
}

// The scene's solids. The floor tiles are one slab at their tops' height
// (their bevels aside); the ceiling squares face away from the camera and are
// culled, so they are left out. The food is the snake's block made half as
// wide and one and a half times as tall, lowered by half a unit.
struct Solid {
    Box3 box;
    Family family;
};
std::vector<Solid> solidsOf(const World& w) {
    const float floorTop = boundsOf(floorTile).hi.y;
    std::vector<Solid> solids{{{{0, 0, 0}, {World::width, floorTop, World::height}}, Family::Floor}};
    const Box3 wall = boundsOf(wallBlock), segment = boundsOf(segmentBlock);
    auto centre = [](int x, int y) { return Vec3{x + 0.5f, 0, y + 0.5f}; };
    for (int y = -1; y <= World::height; ++y)
        for (int x = -1; x <= World::width; ++x) {
            const bool ring = x < 0 || y < 0 || x == World::width || y == World::height;
            if (ring || w.isWall(x, y)) solids.push_back({placed(wall, centre(x, y)), Family::Wall});
        }
    for (int k = 0; k < w.snakeLength(); ++k) {
        const Cell c = w.cellAt(k);
        solids.push_back({placed(segment, centre(c.x, c.y)), k == 0 ? Family::Head : Family::Body});
    }
    const Vec3 food = centre(w.foodX, w.foodY);
    solids.push_back({placed(segment, {food.x, -0.5f, food.z}, {0.5f, 1.5f, 0.5f}), Family::Food});
    return solids;
}

float along(const Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The nearest solid on the ray through a point of the window (pixels from the
// top-left corner), and the axis of the face it enters by.
struct Hit {
    int solid = -1; // none: the background
    int axis = -1;
    Vec3 at;
};
Hit seenAt(const std::vector<Solid>& solids, float px, float py) {
    const SceneCamera& c = kSceneCamera;
    const Vec3 forward = normalize(c.centre - c.eye);
    const Vec3 right = normalize(cross(forward, c.up));
    const Vec3 up = cross(right, forward);
    const float ty = std::tan(c.fieldOfView / 2), tx = ty * c.aspect;
    const float sx = (2 * px / kW - 1) * tx, sy = (1 - 2 * py / kH) * ty;
    const Vec3 d{forward.x + right.x * sx + up.x * sy, forward.y + right.y * sx + up.y * sy,
                 forward.z + right.z * sx + up.z * sy};
    Hit best;
    float nearest = INFINITY;
    for (std::size_t i = 0; i < solids.size(); ++i) {
        const Box3& b = solids[i].box;
        float enter = 0, leave = INFINITY;
        int axis = -1;
        for (int a = 0; a < 3; ++a) {
            const float o = along(c.eye, a), v = along(d, a);
            if (v == 0) { // parallel to this pair of faces: between them or a miss
                if (o < along(b.lo, a) || o > along(b.hi, a)) leave = -1;
                continue;
            }
            float t0 = (along(b.lo, a) - o) / v, t1 = (along(b.hi, a) - o) / v;
            if (t0 > t1) std::swap(t0, t1);
            if (t0 > enter) enter = t0, axis = a;
            leave = std::min(leave, t1);
        }
        if (axis >= 0 && enter <= leave && enter < nearest) {
            nearest = enter;
            best = {static_cast<int>(i),
                    axis,
                    {c.eye.x + d.x * enter, c.eye.y + d.y * enter, c.eye.z + d.z * enter}};
        }
    }
    return best;
}

// What a pixel shows, if it is clear of every edge: the same solid and face
// under it and under its neighbours a pixel and a half away, so rounding
// cannot decide what it shows.
std::optional<Hit> clearlySeenAt(const std::vector<Solid>& solids, int x, int y) {
    const Hit hit = seenAt(solids, x + 0.5f, y + 0.5f);
    for (const auto& [dx, dy] : {std::pair{-1.5f, 0.0f}, {1.5f, 0.0f}, {0.0f, -1.5f}, {0.0f, 1.5f}}) {
        const Hit next = seenAt(solids, x + 0.5f + dx, y + 0.5f + dy);
        if (next.solid != hit.solid || next.axis != hit.axis) return std::nullopt;
    }
    return hit;
}

// The lamp hangs over the food and tints what is near it red: past `reach`
// board units colours read as their own, and past twice that it adds next to
// nothing.
Vec3 lampOf(const World& w) { return {w.foodX + 0.5f, kLightHeight, w.foodY + 0.5f}; }
bool nearLamp(const World& w, const Vec3& p, float reach = 6.0f) {
    const Vec3 lamp = lampOf(w);
    return std::hypot(p.x - lamp.x, p.z - lamp.z) < reach;
}

TEST_F(GameRenderTest, EveryPixelShowsTheNearestObjectOnItsRay) {
    const World& w = foodAtItsFirstPlace();
    const Image image = composedScene(false);
    const std::vector<Solid> solids = solidsOf(w);
    int samples = 0, sideFaces = 0, wrong = 0;
    for (int y = 1; y < kH - 1; y += 5)
        for (int x = 1; x < kW - 1; x += 5) {
            const std::optional<Hit> hit = clearlySeenAt(solids, x, y);
            if (!hit) continue;
            const Rgb c = image.at(x, y);
            if (hit->solid < 0) {
                const bool background = std::abs(c.r - kClearColour.x) <= 2 / 255.0f &&
                                        std::abs(c.g - kClearColour.y) <= 2 / 255.0f &&
                                        std::abs(c.b - kClearColour.z) <= 2 / 255.0f;
                if (!background && ++wrong <= 5)
                    ADD_FAILURE() << "(" << x << ", " << y << ") is not the background";
                continue;
            }
            const Solid& s = solids[hit->solid];
            if (s.family == Family::Floor && nearLamp(w, hit->at)) continue;
            ++samples;
            sideFaces += s.family == Family::Wall && hit->axis != 1;
            if (familyOf(c) != s.family && ++wrong <= 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") looks like " << nameOf(familyOf(c))
                              << ", but the " << nameOf(s.family) << " at (" << hit->at.x << ", " << hit->at.y
                              << ", " << hit->at.z << ") is the nearest there";
        }
    EXPECT_EQ(wrong, 0) << "pixels that show something other than the nearest object";
    EXPECT_GT(samples, 5000);
    EXPECT_GT(sideFaces, 200) << "samples on the walls' side faces";
}

TEST_F(GameRenderTest, TopsReadBrighterThanSidesAndTheFloorKeepsItsGrey) {
    const World& w = foodAtItsFirstPlace();
    const Image image = composedScene(false);
    const std::vector<Solid> solids = solidsOf(w);
    // Every block, top against each side the camera sees: the soft light from
    // above makes a top read brighter than its sides. The lamp lights a side
    // that faces it more than a top, by more than that margin out to about
    // fifteen units; such sides are compared only beyond `kLampFacing`, and
    // blocks the lamp tints not at all.
    constexpr float kLampFacing = 18.0f;  // board units
    constexpr double kTopOverSide = 0.02; // relative luminance
    struct Side {
        const char* name;
        int axis;
        bool high; // the face at the box's upper bound on its axis
    };
    constexpr Side kSides[] = {{"west", 0, false}, {"east", 0, true}, {"south", 2, true}};
    int compared = 0;
    for (std::size_t i = 1; i < solids.size(); ++i) {
        const Solid& s = solids[i];
        const Vec3 mid{(s.box.lo.x + s.box.hi.x) / 2, (s.box.lo.y + s.box.hi.y) / 2,
                       (s.box.lo.z + s.box.hi.z) / 2};
        if (s.family == Family::Food || nearLamp(w, mid)) continue;
        // The colour at the centre of a face, if the pixel there shows it.
        auto faceColour = [&](const Vec3& point, int axis) -> std::optional<Rgb> {
            const Pixel px = project(point);
            if (px.x < 0 || px.x >= kW || px.y < 0 || px.y >= kH) return std::nullopt;
            const std::optional<Hit> hit = clearlySeenAt(solids, px.x, px.y);
            if (!hit || hit->solid != static_cast<int>(i) || hit->axis != axis ||
                std::abs(along(hit->at, axis) - along(point, axis)) > 0.01f)
                return std::nullopt;
            return image.at(px.x, px.y);
        };
        const std::optional<Rgb> top = faceColour({mid.x, s.box.hi.y, mid.z}, 1);
        if (!top) continue;
        for (const Side& side : kSides) {
            const float plane = along(side.high ? s.box.hi : s.box.lo, side.axis);
            const Vec3 centre = side.axis == 0 ? Vec3{plane, mid.y, mid.z} : Vec3{mid.x, mid.y, plane};
            const float towardsLamp = along(lampOf(w), side.axis) - plane;
            if ((side.high ? towardsLamp > 0 : towardsLamp < 0) && nearLamp(w, centre, kLampFacing)) continue;
            const std::optional<Rgb> colour = faceColour(centre, side.axis);
            if (!colour) continue;
            ++compared;
            EXPECT_GT(luminance(*top), luminance(*colour) + kTopOverSide)
                << nameOf(s.family) << " at (" << mid.x << ", " << mid.z << "): top against its " << side.name
                << " side";
        }
    }
    EXPECT_GT(compared, 40) << "tops compared with their sides";

    // The floor shows its own grey, lit from above: most of its palette
    // colour, and where the lamp adds nothing, no more than that and no tint.
    const Vec3 floorGrey = kScenePalette.floor;
    int floorSamples = 0, farSamples = 0;
    for (int y = 1; y < kH - 1; y += 9)
        for (int x = 1; x < kW - 1; x += 9) {
            const std::optional<Hit> hit = clearlySeenAt(solids, x, y);
            if (!hit || hit->solid != 0) continue;
            // On a tile's flat top, not on the bevels that slope down to its neighbours.
            const float offX = std::abs(hit->at.x - std::floor(hit->at.x) - 0.5f),
                        offZ = std::abs(hit->at.z - std::floor(hit->at.z) - 0.5f);
            if (offX > 0.4f || offZ > 0.4f) continue;
            ++floorSamples;
            const bool far = !nearLamp(w, hit->at, 12.0f);
            farSamples += far;
            const Rgb c = image.at(x, y);
            for (const auto& [shown, palette] :
                 {std::pair{c.r, floorGrey.x}, {c.g, floorGrey.y}, {c.b, floorGrey.z}}) {
                EXPECT_GE(shown, 0.75f * palette) << "floor at (" << x << ", " << y << ")";
                if (far) {
                    EXPECT_LE(shown, 1.02f * palette) << "floor at (" << x << ", " << y << ")";
                }
            }
            if (far) {
                EXPECT_LE(std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}), 6 / 255.0f)
                    << "the floor at (" << x << ", " << y << ") is tinted";
            }
        }
    EXPECT_GT(floorSamples, 1000);
    EXPECT_GT(farSamples, 200);
}

// The dark edge between a text's fill and a flat background, along rows: the
// runs of darkened pixels with the fill on one side (within a couple of
// pixels, past the fill's own soft rim) and none on the other.
struct EdgeRuns {
    int count = 0;
    double meanWidth = 0; // pixels
};
EdgeRuns darkEdges(const Image& image, int background, int left, int top, int right, int bottom) {
    enum Kind { Back, Dark, Fill };
    auto kindAt = [&](int x, int y) {
        const int v = grey(image, x, y);
        return v > background + 24 ? Fill : v < background - 24 ? Dark : Back;
    };
    // Fill within three pixels from x in direction `step`, before any more dark.
    auto fillWithin = [&](int x, int y, int step) {
        for (int i = 0; i < 3 && x >= left && x < right; ++i, x += step) {
            const Kind k = kindAt(x, y);
            if (k != Back) return k == Fill;
        }
        return false;
    };
    EdgeRuns runs;
    int total = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right;) {
            if (kindAt(x, y) != Dark) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < right && kindAt(x, y) == Dark) ++x;
            if (start > left && x < right && fillWithin(start - 1, y, -1) != fillWithin(x, y, 1))
                ++runs.count, total += x - start;
        }
    runs.meanWidth = runs.count ? static_cast<double>(total) / runs.count : 0;
    return runs;
}

TEST_F(GameRenderTest, TextEdgeIsAsWideOnScreenAtEveryTextSize) {
    // White text over a flat grey: the fill is brighter than the grey, the
    // edge darker.
    constexpr int kBackground = 128;
    std::vector<double> widths;
    for (const float size : {20.0f, 55.0f, 75.0f}) {
        composePicture([](int, int) { return kBackground; }, false);
        game.font->drawText("Game Over", 40, 100, size, {1, 1, 1});
        const Image image = readPixels(0);
        const int right = 40 + static_cast<int>(game.font->textWidth("Game Over", size) + size);
        const EdgeRuns edges = darkEdges(image, kBackground, 30, 90, std::min(right, kW), 110 + size);
        std::printf("text edge at size %.0f: %.2f pixels, over %d runs\n", size, edges.meanWidth,
                    edges.count);
        EXPECT_GT(edges.count, 50) << "size " << size;
        widths.push_back(edges.meanWidth);
        // About a pixel: visible, but never a thick outline.
        EXPECT_GE(edges.meanWidth, 0.8) << "size " << size;
        EXPECT_LE(edges.meanWidth, 2.5) << "size " << size;
    }
    const auto [narrowest, widest] = std::minmax_element(widths.begin(), widths.end());
    EXPECT_LT(*widest / *narrowest, 2.0) << "the edge grows or shrinks with the text";
}

} // namespace
