// Where the browser test looks in the page's start screen, and what it should
// find there: the desktop pixel test's probes, from the game's own World under
// the browser's C runtime (whose never-seeded rand places the first food) and
// the camera the scene uses, with the palette's colours to judge them by; the
// areas of the screens' texts by the desktop pixel tests' rule, so a moved
// line moves where the browser test looks too; the design frame those pixels
// count in; the board region and threshold of the desktop tests'
// sharpness measure; and the rows they judge a blurred or a still scene by.
// Prints one JSON object for the test to read.
#include "game/World.h"
#include "render/SceneLook.h"
#include "tests/Roughness.h"
#include "tests/SceneColours.h"
#include "tests/Sharpness.h"
#include "tests/TextAreas.h"

#include <cstdio>

int main() {
    const World w; // the page's first World: nothing calls rand before it
    std::printf("{\"frame\": {\"width\": %d, \"height\": %d},\n", kDesignWidth, kDesignHeight);
    const sharpness::Region& board = sharpness::kBoard;
    std::printf(" \"sharpness\": {\"board\": {\"x\": %d, \"y\": %d, \"width\": %d, \"height\": %d}, "
                "\"enough\": %g},\n",
                board.x, board.y, board.width, board.height, sharpness::kEnough);
    std::printf(" \"blur\": {\"band\": {\"y0\": %d, \"y1\": %d}, \"share\": %g, \"still\": {\"y0\": %d, "
                "\"y1\": %d}},\n",
                kBlurBand.y0, kBlurBand.y1, kBlurredShare, kStillBand.y0, kStillBand.y1);
    std::printf(" \"food\": [%d, %d],\n \"background\": [%g, %g, %g],\n \"families\": {", w.foodX, w.foodY,
                kClearColour.x, kClearColour.y, kClearColour.z);
    const auto bases = familyBases();
    for (int i = 0; i < static_cast<int>(bases.size()); ++i)
        std::printf("%s\"%s\": [%g, %g, %g]", i ? ", " : "", nameOf(static_cast<Family>(i)), bases[i].x,
                    bases[i].y, bases[i].z);
    std::printf("},\n \"probes\": [");
    const char* separator = "";
    for (const Probe& p : startScreenProbes(w)) {
        const Pixel px = project(p.point);
        std::printf("%s\n  {\"what\": \"%s\", \"x\": %d, \"y\": %d, \"family\": \"%s\"}", separator, p.what,
                    px.x, px.y, nameOf(p.family));
        separator = ",";
    }
    std::printf("\n],\n \"texts\": {");
    // The score's line writes the score: the area of its first digit.
    const struct {
        const char* name;
        Area area;
    } texts[] = {{"title", areaOf(kTitleText)},
                 {"score", areaOf(kScoreText, 1)},
                 {"startPrompt", areaOf(kStartPromptText)},
                 {"gameOver", areaOf(kGameOverText)},
                 {"restartPrompt", areaOf(kRestartPromptText)},
                 {"paused", areaOf(kPausedText)}};
    separator = "";
    for (const auto& [name, a] : texts) {
        std::printf("%s\n  \"%s\": {\"x0\": %d, \"y0\": %d, \"x1\": %d, \"y1\": %d}", separator, name, a.x0,
                    a.y0, a.x1, a.y1);
        separator = ",";
    }
    std::printf("\n}}\n");
    return 0;
}
