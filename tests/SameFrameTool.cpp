// Judges two screenshots by tests/SameFrame.h, for the tests that are not
// C++: the Windows game's (a native program) and the page's (under Node).
//
//   same_frame <scale-2.png> <scale-1.png>
//
// Prints one line with the figures; exits 0 when it is the same frame, 1 when
// not, 2 when a file cannot be read or the sizes are not 2:1.
#include "SameFrame.h"

#include "render/FontImage.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: same_frame <scale-2.png> <scale-1.png>\n", stderr);
        return 2;
    }
    FontImage doubled, single;
    std::string reason;
    for (const auto& [path, image] : {std::pair{argv[1], &doubled}, std::pair{argv[2], &single}})
        if (!loadFontImage(path, *image, reason)) {
            std::fprintf(stderr, "same_frame: %s: %s\n", path, reason.c_str());
            return 2;
        }
    const auto difference = averagedDownDifference(doubled, single);
    if (!difference) {
        std::fprintf(stderr, "same_frame: %d x %d is not twice %d x %d\n", doubled.width, doubled.height,
                     single.width, single.height);
        return 2;
    }
    std::printf("%d x %d %s\n", single.width, single.height, describe(*difference).c_str());
    return isSameFrame(*difference) ? 0 : 1;
}
