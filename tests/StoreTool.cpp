// The game's store, built for Windows, for the Windows test under Wine: saves
// a best as a game that scored it would, and says where the store is.
// usage: store_tool SCORE
#include "app/Store.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: store_tool SCORE\n", stderr);
        return 2;
    }
    Store store;
    store.load();
    const BestScore shown = store.recordScore(std::atoi(argv[1]));
    std::printf("%s\n%s%d\n", storeLocation().c_str(), shown.isNew ? "New best: " : "Best: ", shown.points);
    return 0;
}
