#include "render/BitmapFont.h"
#include "render/SceneLook.h"

#include "OutputCapture.h"
#include "TempDataDir.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The fonts here draw on the game window's surface.
constexpr float kW = kDesignWidth, kH = kDesignHeight;

struct Texture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

Texture readTexture(GLuint texture) {
    Texture t;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &t.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &t.height);
    t.rgb.resize(static_cast<std::size_t>(t.width) * t.height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, t.rgb.data());
    return t;
}

struct ImageCase {
    const char* name;
    int width, height, channels;
};
void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

class FontImageTest : public testing::TestWithParam<ImageCase> {};

// Whatever the PNG holds, the texture gets the same picture as 8-bit RGB.
TEST_P(FontImageTest, IsUploadedAsRgb) {
    const ImageCase& c = GetParam();
    TempDataDir dir(true);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(c.width) * c.height * c.channels);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7 % 251);
    const std::string path = (dir.root / "data" / "font.png").string();
    ASSERT_NE(
        stbi_write_png(path.c_str(), c.width, c.height, c.channels, pixels.data(), c.width * c.channels), 0);

    OutputCapture out;
    BitmapFont font("font", kW, kH);
    EXPECT_EQ(out.text(), "");
    const Texture t = readTexture(font.texture);
    ASSERT_EQ(t.width, c.width);
    ASSERT_EQ(t.height, c.height);
    for (int p = 0; p < c.width * c.height; ++p) {
        const unsigned char* src = &pixels[p * c.channels];
        const bool grey = c.channels < 3;
        for (int k = 0; k < 3; ++k) ASSERT_EQ(t.rgb[p * 3 + k], grey ? src[0] : src[k]) << "pixel " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FontImageTest,
                         testing::Values(ImageCase{"Rgb", 64, 32, 3}, ImageCase{"Rgba", 64, 32, 4},
                                         ImageCase{"Grey", 64, 32, 1}, ImageCase{"GreyAlpha", 32, 64, 2},
                                         ImageCase{"RowsNotFourByteAligned", 33, 5, 3}),
                         [](const testing::TestParamInfo<ImageCase>& info) {
                             return std::string(info.param.name);
                         });

// Each font file spoiled in turn: the report names it, and the font is still
// usable, with whatever the other file gives.
TEST(BitmapFontTest, BadFontFilesAreReportedAndLeaveAUsableFont) {
    struct Case {
        const char* name;
        const char* file;  // the file spoiled
        const char* bytes; // its new contents; null: removed
        const char* report;
    };
    for (const Case& c : {
             Case{"missing image", "font.png", nullptr,
                  "Error: Failed to load font.png!\n  cannot open data/font.png\n"},
             Case{"not an image", "font.png", "this is not a PNG file",
                  "Error: Failed to load font.png!\n  data/font.png: not a readable PNG image (unknown image "
                  "type)\n"},
             Case{"missing width list", "font.csv", nullptr, ""}, // silently: no widths
         }) {
        SCOPED_TRACE(c.name);
        TempDataDir dir(true);
        if (c.bytes)
            dir.write(c.file, c.bytes);
        else
            dir.remove(c.file);
        OutputCapture out;
        BitmapFont font("font", kW, kH);
        EXPECT_EQ(out.text(), c.report);
        const Texture t = readTexture(font.texture);
        if (std::string_view(c.file) == "font.png") {
            // An empty cell of black in place of the image; the widths are still read.
            EXPECT_EQ(t.width, 32);
            EXPECT_EQ(t.height, 32);
            for (unsigned char v : t.rgb) ASSERT_EQ(v, 0);
            EXPECT_GT(font.charWidths['A'], 0);
        } else {
            EXPECT_EQ(t.width, 512);
            for (int w : font.charWidths) ASSERT_EQ(w, 0);
            EXPECT_EQ(font.textWidth("Coilrun", 55), 0.0f);
        }
        font.drawText("still drawable", 10, 10, 20, {1, 1, 1});
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST(BitmapFontTest, TheShippedFontCoversPrintableAscii) {
    TempDataDir dir(true);
    OutputCapture out;
    BitmapFont font("font", kW, kH);
    EXPECT_EQ(out.text(), "");
    const Texture t = readTexture(font.texture);
    EXPECT_EQ(t.width, 512);
    EXPECT_EQ(t.height, 512);
    for (int c = 33; c <= 126; ++c) {
        EXPECT_GT(font.charWidths[c], 0) << static_cast<char>(c);
        // A whole text size is one cell: no advance passes it.
        EXPECT_LE(font.charWidths[c], kWidthUnitsPerSize) << static_cast<char>(c);
        // Some ink in the character's cell: texels inside the outline.
        const int k = c - kFirstGlyphCode, cells = t.width / kGlyphCell;
        const int cx = (k % cells) * kGlyphCell, cy = (k / cells) * kGlyphCell;
        int ink = 0;
        for (int y = cy; y < cy + kGlyphCell; ++y)
            for (int x = cx; x < cx + kGlyphCell; ++x) ink += t.rgb[(y * t.width + x) * 3] > 128;
        EXPECT_GT(ink, 3) << static_cast<char>(c);
    }
    EXPECT_GT(font.charWidths[' '], 0);
}

// How many grey levels a texel's step of one texel may change in the shipped
// image: the shader decodes kFieldSpread texels (its FONT_SPREAD) from the
// outline to either end of 128 levels, so a true distance changes by 128 /
// kFieldSpread a texel, never more.
constexpr double kLevelsPerTexel = 128.0 / kFieldSpread;

// The image is a distance field with the shader's range: no step between
// neighbouring texels of a cell is steeper than a distance can be (coverage
// jumps by up to 255 across an edge), and straight stems are that steep (a
// field of another range would be flatter or steeper throughout).
TEST(BitmapFontTest, TheShippedImageIsADistanceFieldOfTheRangeTheShaderReads) {
    TempDataDir dir(true);
    BitmapFont font("font", kW, kH);
    const Texture t = readTexture(font.texture);
    ASSERT_EQ(t.width, 512);
    const int cells = t.width / kGlyphCell;
    int steepest = 0;
    for (int c = 33; c <= 126; ++c) {
        const int k = c - kFirstGlyphCode;
        const int cx = (k % cells) * kGlyphCell, cy = (k / cells) * kGlyphCell;
        auto at = [&](int x, int y) { return static_cast<int>(t.rgb[((cy + y) * t.width + cx + x) * 3]); };
        int cellSteepest = 0;
        for (int y = 0; y < kGlyphCell; ++y)
            for (int x = 0; x < kGlyphCell; ++x) {
                if (x + 1 < kGlyphCell)
                    cellSteepest = std::max(cellSteepest, std::abs(at(x, y) - at(x + 1, y)));
                if (y + 1 < kGlyphCell)
                    cellSteepest = std::max(cellSteepest, std::abs(at(x, y) - at(x, y + 1)));
            }
        // Two levels for rounding and for the outline found on a finite grid.
        EXPECT_LE(cellSteepest, kLevelsPerTexel + 2) << static_cast<char>(c);
        steepest = std::max(steepest, cellSteepest);
    }
    EXPECT_GE(steepest, kLevelsPerTexel - 2);
}

// What drawText leaves in the window, drawn alone on black.
std::vector<unsigned char> drawnAlone(const BitmapFont& font, std::string_view text, float x,
                                      float size = 48) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    font.drawText(text, x, 100, size, {1, 1, 1});
    std::vector<unsigned char> pixels(kDesignWidth * kDesignHeight * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kDesignWidth, kDesignHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// A character moves the pen by its width whether or not it draws: a control
// character, which has no cell, shows where the pen went by where the next
// character lands.
TEST(BitmapFontTest, ThePenMovesByEachWidthEvenWhereNothingIsDrawn) {
    TempDataDir dir(true);
    // The shipped font gives control characters no width: give two of them one.
    std::string widths;
    for (int code = 0; code < 127; ++code)
        widths += (code == '\t' ? "12" : code == '\b' ? "-12" : "10") + std::string("\n");
    dir.write("font.csv", widths + "END\n");
    BitmapFont font("font", kW, kH);
    struct Case {
        const char* name;
        std::string_view text;
        float x;        // where the text is drawn
        float aDrawnAt; // where its "A" must land: 12 units of a 48-pixel text are 24 pixels
    };
    for (const Case& c : {
             Case{"a tab moves the pen right", "\tA", 100, 124},
             Case{"a negative width moves it left", "\bA", 124, 100},
         }) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> drawn = drawnAlone(font, c.text, c.x);
        EXPECT_TRUE(drawn == drawnAlone(font, "A", c.aDrawnAt));
        EXPECT_FALSE(drawn == drawnAlone(font, "A", c.x));
    }
}

// The mean width, in pixels, of the grey between a glyph's fill and the black
// around it, along rows: runs of neither-nor pixels with black on one side
// and the fill on the other.
double meanRimWidth(const std::vector<unsigned char>& pixels) {
    enum Kind { Black, Rim, Fill };
    auto kindAt = [&](int x, int y) {
        const int v = pixels[(y * kDesignWidth + x) * 3];
        return v < 26 ? Black : v > 229 ? Fill : Rim;
    };
    int runs = 0, total = 0;
    for (int y = 0; y < kDesignHeight; ++y)
        for (int x = 1; x < kDesignWidth;) {
            if (kindAt(x, y) != Rim) {
                ++x;
                continue;
            }
            const Kind before = kindAt(x - 1, y);
            const int start = x;
            while (x < kDesignWidth && kindAt(x, y) == Rim) ++x;
            if (x < kDesignWidth && before != Rim && before != kindAt(x, y)) ++runs, total += x - start;
        }
    return runs ? static_cast<double>(total) / runs : 0;
}

// Magnified, the 32-texel cells still give a sharp glyph: its rim stays about
// a screen pixel wide, where filtered coverage spreads over a texel's width
// on screen and more, 1.5 pixels a texel at 48 and 5 at 160. A row crosses a
// curve's rim at a slant, which makes some runs longer than the rim is wide.
TEST(BitmapFontTest, EdgesStayAPixelWideHoweverFarTheCellsAreMagnified) {
    TempDataDir dir(true);
    BitmapFont font("font", kW, kH);
    std::vector<double> rims;
    for (const float size : {48.0f, 96.0f, 160.0f}) {
        const double rim = meanRimWidth(drawnAlone(font, "Game", 20, size));
        std::printf("glyph rim at size %.0f: %.2f pixels\n", size, rim);
        EXPECT_GT(rim, 0.5) << "size " << size << ": no antialiasing";
        EXPECT_LT(rim, 2.0) << "size " << size;
        rims.push_back(rim);
    }
    const auto [narrowest, widest] = std::minmax_element(rims.begin(), rims.end());
    EXPECT_LT(*widest / *narrowest, 1.3) << "the rim grows with the magnification";
}

TEST(BitmapFontTest, GlyphsAreFilteredLinearly) {
    TempDataDir dir(true);
    BitmapFont font("font", kW, kH);
    glBindTexture(GL_TEXTURE_2D, font.texture);
    GLint minFilter = 0, magFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    // Text is drawn at many sizes from 32-texel cells: linear filtering
    // interpolates the distance between texels, which keeps edges straight.
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
}

} // namespace
