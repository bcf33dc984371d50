#pragma once

#include "app/Screen.h"
#include "app/Store.h"

#include <memory>

class BitmapFont;
class Composition;
class SoundOutput;
struct FrameLayout;
class World;
class WorldScene;

// Everything drawn, and the current game. The screen state (waiting, playing,
// over, paused) is not stored: render derives it from the World and the
// pause every frame.
class Game {
public:
    // Needs the platform's context current, with its entry points loaded:
    // OpenGL 3.2 core on the desktop, WebGL 2 in a page (app/Platform.h).
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Draws one frame into the window's back buffer; the caller swaps. The
    // three steps, in order, are public so a benchmark can time each.
    void render() const;
    void drawScene() const; // the World into the off-screen target
    void compose() const;   // onto the window, blurred while the game is over
    void drawTexts() const; // title, score and the screen state's prompts
    // The screen the World is on, as render draws it.
    Screen screen() const;
    // Starts a new game, but only once the current one is over.
    void restart();
    // Pauses a game under way; nothing on any other screen.
    void pause();
    // P: pauses a game under way, or resumes a paused one.
    void togglePause();

    // Where the frame goes in the framebuffer, and at which scale: call
    // before render whenever it may have changed. The Game starts laid out
    // for the design's 800 x 600.
    void setFrameLayout(const FrameLayout& layout);

    std::unique_ptr<SoundOutput> sound;       // heard where the platform plays sound, for the window's life
    std::unique_ptr<Composition> composition; // off-screen target and full-screen programs
    std::unique_ptr<BitmapFont> font;
    std::unique_ptr<WorldScene> scene; // the GL side of `world`, replaced with it
    std::unique_ptr<World> world;
    bool paused = false; // the World is not updated meanwhile
    BestScore best;      // what the Game Over screen shows, set as the game ends
};
