#pragma once

// Which of its screens the game shows: the start screen with its prompt, a
// game under way, "Game Over" over the blurred scene, or a game paused, its
// scene blurred too. Derived from the World and the pause each frame
// (Game::screen); the page names the screen in words for those who cannot
// see it, and learns these values at start (app/web/PlatformWeb.cpp).
enum class Screen { Waiting = 0, Playing = 1, Over = 2, Paused = 3 };
