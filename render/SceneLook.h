#pragma once

// How the game looks, as plain values without OpenGL: the design frame, the
// fixed camera, the lamp over the food and the objects' colours.
// The scene draws with them; the icon tool, the pixel probes and the
// frame-calls test read the same values, so a change here reaches them all.
// What notices a change here are the reference images in tests/reference/.
#include "render/Math.h"

#include <numbers>

// The design frame: everything is laid out in these pixels, and the window
// opens at this size on a screen of scale 1. Drawn larger (a high-DPI screen,
// full screen), the frame keeps its 4:3 and is scaled as a whole, and the
// scene's off-screen target is made again at the picture's pixels
// (render/FrameLayout.h). Shaders get them as DESIGN_WIDTH and DESIGN_HEIGHT.
inline constexpr int kDesignWidth = 800;  // pixels
inline constexpr int kDesignHeight = 600; // pixels

// The background behind the board, and so the window's colour outside it.
inline constexpr Vec3 kClearColour{0.1f, 0.1f, 0.1f};

// The colours of the scene's objects. The game always draws with
// kScenePalette; the frame benchmark also draws with one colour everywhere to
// show what the colour changes between draws cost.
struct ScenePalette {
    Vec3 floor, wall, head, body, food;
};
inline constexpr ScenePalette kScenePalette{
    .floor = {0.6f, 0.6f, 0.6f},
    .wall = {0.58f, 0.29f, 0.06f},
    .head = {0.0f, 0.6f, 0.62f},
    .body = {0.0f, 0.85f, 0.62f},
    .food = {0.8f, 0.14f, 0.12f},
};

// The one camera: high above the board's centre, looking down at it, row 0 at
// the top of the window. Board units: x is the column, y the height, z the row.
struct SceneCamera {
    Vec3 eye, centre, up;
    float fieldOfView = 0.0f; // vertical, radians
    float aspect = 0.0f;      // width over height
    float near = 0.0f, far = 0.0f;
};
inline constexpr SceneCamera kSceneCamera{
    .eye = {15.0f, 30.0f, 19.0f},
    .centre = {15.0f, 0.0f, 9.0f},
    .up = {0.0f, 0.6f, -0.4f},
    .fieldOfView = std::numbers::pi_v<float> / 4.0f,
    .aspect = static_cast<float>(kDesignWidth) / static_cast<float>(kDesignHeight),
    .near = 0.1f,
    .far = 50.0f,
};

// The lamp hangs over the food at this height and tints what is near it.
inline constexpr float kLightHeight = 3.0f; // board units
inline constexpr Vec3 kLightIntensity{0.8f, 0.4f, 0.4f};
