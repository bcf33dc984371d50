#include "app/FrameLoop.h"
#include "app/Game.h"
#include "app/Platform.h"
#include "render/DataFile.h"

#include <cstdio>
#include <memory>

int main() {
    Platform platform;
    if (!platform.load()) return 1;
    // Without its data the game still runs, drawing what it can, as for any
    // other bad data; this says once why the window stays dark.
    if (const auto missing = missingDataDirectory())
        std::fprintf(stderr,
                     "Coilrun: the data folder %s is missing: start Coilrun in the folder that holds it\n",
                     missing->c_str());

    Store store;
    store.load();
    const double lastUpdateTime = platform.now();
    auto game = std::make_unique<Game>();
    runFrameLoop(platform, *game, store, lastUpdateTime);

    game.reset(); // while the context still exists
    platform.unload();
    return 0;
}
