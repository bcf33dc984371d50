#include "SameFrame.h"

#include <gtest/gtest.h>

namespace {

// A 40 x 30 frame of 8-pixel stripes, one colour a channel, and what a scale
// of 2 makes of it: each pixel a 2 x 2 square, shifted `shift` of its pixels.
FontImage stripes(int scale, int shift = 0) {
    FontImage image{40 * scale, 30 * scale, {}};
    image.pixels.resize(static_cast<std::size_t>(image.width * image.height * 3));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const int designX = (x + shift) / scale, designY = y / scale;
            unsigned char* p = &image.pixels[static_cast<std::size_t>((y * image.width + x) * 3)];
            p[0] = (designX / 8) % 2 ? 250 : 10;
            p[1] = (designY / 8) % 2 ? 200 : 30;
            p[2] = static_cast<unsigned char>(designX * 6);
        }
    return image;
}

TEST(SameFrameTest, TheScaledFrameIsTheSameAndAShiftedOrResizedOneIsNot) {
    const FontImage single = stripes(1);
    const auto same = averagedDownDifference(stripes(2), single);
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(same->mean, 0.0);
    EXPECT_TRUE(isSameFrame(*same)) << describe(*same);

    // One design pixel off: a frame laid out anew, not the same one.
    const auto shifted = averagedDownDifference(stripes(2, 2), single);
    ASSERT_TRUE(shifted.has_value());
    EXPECT_FALSE(isSameFrame(*shifted)) << describe(*shifted);

    EXPECT_FALSE(averagedDownDifference(single, single).has_value());
    EXPECT_FALSE(averagedDownDifference(stripes(3), single).has_value());
    EXPECT_FALSE(averagedDownDifference(FontImage{}, FontImage{}).has_value());
}

} // namespace
