// Where the frame goes in framebuffers of other shapes and sizes: the largest
// centred 4:3 picture, at the scale that fills one side exactly.
#include "render/FrameLayout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct LayoutCase {
    const char* name;
    int framebufferWidth, framebufferHeight;
    float scale;
    int x, y, width, height;
    bool design, bars;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class FrameLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(FrameLayoutTest, LargestCentredPicture) {
    const LayoutCase& c = GetParam();
    const FrameLayout layout = frameLayoutFor(c.framebufferWidth, c.framebufferHeight);
    EXPECT_FLOAT_EQ(layout.scale, c.scale);
    EXPECT_EQ(layout.x, c.x);
    EXPECT_EQ(layout.y, c.y);
    EXPECT_EQ(layout.width, c.width);
    EXPECT_EQ(layout.height, c.height);
    EXPECT_EQ(layout.isDesign(), c.design);
    EXPECT_EQ(layout.hasBars(), c.bars);
}

INSTANTIATE_TEST_SUITE_P(
    Framebuffers, FrameLayoutTest,
    testing::Values(
        // name, framebuffer, scale, picture x y width height, design, bars
        LayoutCase{"Design", 800, 600, 1.0f, 0, 0, 800, 600, true, false},
        LayoutCase{"TwiceAsDense", 1600, 1200, 2.0f, 0, 0, 1600, 1200, false, false},
        LayoutCase{"OneAndAHalf", 1200, 900, 1.5f, 0, 0, 1200, 900, false, false},
        LayoutCase{"FullHdBarsBeside", 1920, 1080, 1.8f, 240, 0, 1440, 1080, false, true},
        LayoutCase{"UhdBarsBeside", 3840, 2160, 3.6f, 480, 0, 2880, 2160, false, true},
        LayoutCase{"PhoneUprightBarsAbove", 390, 844, 0.4875f, 0, 275, 390, 293, false, true},
        // 853 x 640 is 4:3 but for rounding: the width sets the scale and the
        // height rounds to 640 less a pixel at most.
        LayoutCase{"AlmostFourByThree", 853, 640, 1.06625f, 0, 0, 853, 640, false, false},
        LayoutCase{"OnePixel", 1, 1, 0.00125f, 0, 0, 1, 1, false, false},
        LayoutCase{"NothingCountsAsOnePixel", 0, -5, 0.00125f, 0, 0, 1, 1, false, false}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

} // namespace
