#pragma once

// The lines of text the screens write over the scene, as plain values without
// OpenGL: what each says, where it goes, how big and in which colour. The Game
// draws from this table and decides which lines each screen shows; the tests
// that look for a text on the screen take its place from here too, so moving a
// line moves what they look for.
#include "render/Math.h"
#include "render/SceneLook.h"

// The point of the line that x names.
enum class TextAnchor { Left, Centre, Right };

struct ScreenText {
    const char* text = ""; // the score's line has none of its own: it writes the score
    TextAnchor anchor = TextAnchor::Left;
    float x = 0.0f, y = 0.0f; // design pixels from the frame's top-left corner; y is the top of the line
    float size = 0.0f;        // pixels, the edge of one glyph cell
    Vec3 colour;
};

// The title and the score keep this far from the frame's sides; the middle
// lines are centred on the frame.
inline constexpr float kTextMargin = 20.0f;                                    // pixels
inline constexpr float kFrameMiddle = static_cast<float>(kDesignWidth) / 2.0f; // pixels

// Always shown.
inline constexpr ScreenText kTitleText{.text = "Coilrun",
                                       .anchor = TextAnchor::Left,
                                       .x = kTextMargin,
                                       .y = 16,
                                       .size = 55,
                                       .colour = {0.35f, 0.35f, 0.35f}};
inline constexpr ScreenText kScoreText{.anchor = TextAnchor::Right,
                                       .x = kDesignWidth - kTextMargin,
                                       .y = 16,
                                       .size = 55,
                                       .colour = {0.65f, 0.65f, 0.65f}};
// Once the game is over.
inline constexpr ScreenText kGameOverText{.text = "Game Over",
                                          .anchor = TextAnchor::Centre,
                                          .x = kFrameMiddle,
                                          .y = 275,
                                          .size = 75,
                                          .colour = {0.75f, 0.15f, 0.05f}};
inline constexpr ScreenText kRestartPromptText{.text = "Press SPACE to restart",
                                               .anchor = TextAnchor::Centre,
                                               .x = kFrameMiddle,
                                               .y = 350,
                                               .size = 20,
                                               .colour = {0.5f, 0.5f, 0.5f}};
// Under the restart prompt: "Best: N", or "New best: N" when this game beat
// the stored best. The prompt's size and colour, below it: read after it.
inline constexpr ScreenText kBestText{
    .anchor = TextAnchor::Centre, .x = kFrameMiddle, .y = 376, .size = 20, .colour = {0.5f, 0.5f, 0.5f}};
inline constexpr const char* kBestLabel = "Best: ";
inline constexpr const char* kNewBestLabel = "New best: ";
// While a game is paused: where "Game Over" and its prompt go, over the same
// blurred scene, in a colour that says nothing has ended.
inline constexpr ScreenText kPausedText{.text = "Paused",
                                        .anchor = TextAnchor::Centre,
                                        .x = kFrameMiddle,
                                        .y = 275,
                                        .size = 75,
                                        .colour = {0.2f, 0.45f, 0.65f}};
inline constexpr ScreenText kResumePromptText{.text = "Press P to continue",
                                              .anchor = TextAnchor::Centre,
                                              .x = kFrameMiddle,
                                              .y = 350,
                                              .size = 20,
                                              .colour = {0.5f, 0.5f, 0.5f}};
// Until the first move. It names the three keys that can start a game: the
// snake faces up, so Down cannot.
inline constexpr ScreenText kStartPromptText{.text = "Press LEFT, RIGHT or UP to start!",
                                             .anchor = TextAnchor::Centre,
                                             .x = kFrameMiddle,
                                             .y = 310,
                                             .size = 20,
                                             .colour = {0.75f, 0.75f, 0.75f}};
