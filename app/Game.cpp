#include "app/Game.h"

#include "app/ScreenTexts.h"
#include "app/SoundOutput.h"
#include "game/World.h"
#include "render/BitmapFont.h"
#include "render/Composition.h"
#include "render/SceneLook.h"
#include "render/WorldScene.h"

#include <GL/glew.h>

#include <string_view>

namespace {

void drawLine(const BitmapFont& font, const ScreenText& line, std::string_view text) {
    switch (line.anchor) {
    case TextAnchor::Left: font.drawText(text, line.x, line.y, line.size, line.colour); break;
    case TextAnchor::Centre: font.drawTextCentered(text, line.x, line.y, line.size, line.colour); break;
    case TextAnchor::Right: font.drawTextRight(text, line.x, line.y, line.size, line.colour); break;
    }
}
void drawLine(const BitmapFont& font, const ScreenText& line) { drawLine(font, line, line.text); }

} // namespace

Game::Game() {
    sound = std::make_unique<SoundOutput>();
    glClearDepth(1.0);
    composition = std::make_unique<Composition>();
    font = std::make_unique<BitmapFont>("font", static_cast<float>(kDesignWidth),
                                        static_cast<float>(kDesignHeight));
    // The World comes last, after every resource of the Game; its scene first.
    scene = std::make_unique<WorldScene>();
    world = std::make_unique<World>();
}

// Members go in reverse order: the World and its scene first, then the font,
// then the full-screen programs and the off-screen target, and the sound last.
Game::~Game() = default;

void Game::render() const {
    drawScene();
    compose();
    drawTexts();
}

void Game::drawScene() const {
    composition->beginScene();
    scene->draw(*world);
}

// A paused game is blurred like an ended one: nothing to follow in it.
void Game::compose() const { composition->compose(world->gameOver || paused); }

Screen Game::screen() const {
    if (world->gameOver) return Screen::Over;
    if (paused) return Screen::Paused;
    return world->direction == Direction::None ? Screen::Waiting : Screen::Playing;
}

void Game::drawTexts() const {
    drawLine(*font, kTitleText);
    drawLine(*font, kScoreText, intToString(world->score));
    switch (screen()) {
    case Screen::Over:
        drawLine(*font, kGameOverText);
        drawLine(*font, kRestartPromptText);
        drawLine(*font, kBestText, (best.isNew ? kNewBestLabel : kBestLabel) + intToString(best.points));
        break;
    case Screen::Paused:
        drawLine(*font, kPausedText);
        drawLine(*font, kResumePromptText);
        break;
    case Screen::Waiting: drawLine(*font, kStartPromptText); break;
    case Screen::Playing: break;
    }
}

void Game::setFrameLayout(const FrameLayout& layout) { composition->setLayout(layout); }

void Game::pause() {
    if (screen() == Screen::Playing) paused = true;
}

void Game::togglePause() {
    if (paused)
        paused = false;
    else
        pause();
}

void Game::restart() {
    if (!world->gameOver) return;
    // The new game is complete before the old one goes, as a fresh start would build it.
    auto newScene = std::make_unique<WorldScene>();
    auto newWorld = std::make_unique<World>();
    std::swap(scene, newScene);
    std::swap(world, newWorld);
}
