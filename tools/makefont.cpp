// Builds the game's font from a TrueType file: a 512 x 512 RGB sheet of
// 32 x 32 cells (character 32 first, left to right, top to bottom) and the
// advance list, one width a line in units where 24 equals the text size, then
// END. Deterministic, so rerunning it reproduces the committed files.
//
// Each cell holds a signed distance field rather than coverage: a texel's grey
// is its distance to the glyph's outline, 128 on the outline, brighter inside,
// darker outside, kFieldSpread texels to either end of the range. Texts are
// drawn up to 75 design pixels high, times the frame's scale, from 32-texel
// cells; a distance interpolates to a straight, sharp edge where magnified
// coverage goes soft, and it tells the shader how far out the dark outline
// reaches. Each glyph sits on its cell's pen and baseline as the widths
// measure it, so the field and the advance list agree.
//
//   makefont <font.ttf> <out.png> <out.csv>

#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "tools/PngDeflate.h"
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "render/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The cell, the width units and the first cell's code are the game's own
// (render/TextLayout.h): the files must read back as the game reads them.
constexpr int kSheet = 512;          // pixels, square
constexpr int kEntries = 127;        // widths for codes 0 to 126, cells for codes 32 to 158
constexpr float kLineHeight = 30.0f; // ascender to descender, pixels
constexpr int kOriginX = 1;          // pixels from the cell's left edge to the pen
constexpr float kUnitsPerPixel = kWidthUnitsPerSize / kGlyphCell;

// The distance field: kFieldSpread (render/TextLayout.h), which the shader
// decodes with, was chosen so: the dark outline reaches 1.2 design pixels past the glyph, plus
// half its antialiased rim; at the smallest text, 20 pixels, a texel is 0.625
// design pixels, so that is about 3 texels at scale 1 and more in a picture
// drawn smaller than the design. Five texels keep the whole outline inside
// the field down to a scale of about 0.4, and still leave 25 levels a texel.
constexpr int kOversample = 16;       // glyph pixels a texel, each way; a power of two, so the
                                      // larger glyph is exactly the smaller one scaled up
constexpr int kMargin = kFieldSpread; // texels round the cell whose ink is still measured

// A glyph drawn kOversample times finer over its cell and kMargin texels round
// it: coverage 0 to 255, its top-left pixel at the cell's texel (-kMargin, -kMargin).
struct Canvas {
    static constexpr int kSize = (kGlyphCell + 2 * kMargin) * kOversample;
    std::vector<unsigned char> coverage = std::vector<unsigned char>(kSize * kSize, 0);
    int at(int x, int y) const { return coverage[static_cast<std::size_t>(y) * kSize + x]; }
};

bool inked(int coverage) { return coverage >= 128; }

struct Point {
    double x, y;
};

// Where the outline crosses between neighbouring pixels, one point per pair
// with ink on one side only: along the line between their centres, where
// their coverage, taken as linear, passes half. Finer than the pixels
// themselves, so a slanted edge does not come out as steps.
std::vector<Point> outlinePoints(const Canvas& canvas) {
    std::vector<Point> points;
    auto cross = [&](int ax, int ay, int bx, int by) {
        const int a = canvas.at(ax, ay), b = canvas.at(bx, by);
        if (inked(a) == inked(b)) return;
        const double t = (a - 127.5) / (a - b);
        points.push_back({ax + 0.5 + t * (bx - ax), ay + 0.5 + t * (by - ay)});
    };
    for (int y = 0; y < Canvas::kSize; ++y)
        for (int x = 0; x < Canvas::kSize; ++x) {
            if (x + 1 < Canvas::kSize) cross(x, y, x + 1, y);
            if (y + 1 < Canvas::kSize) cross(x, y, x, y + 1);
        }
    return points;
}

// The grey of texel (tx, ty) of the cell: its centre's distance to the nearest
// outline point, in texels, positive inside, mapped to 128 +- 128 over kFieldSpread.
unsigned char distanceTexel(const Canvas& canvas, const std::vector<Point>& outline, int tx, int ty) {
    // The texel's centre is the corner shared by four glyph pixels: inside
    // when their mean coverage is, the same half-way rule as the outline's.
    const int cx = (tx + kMargin) * kOversample + kOversample / 2;
    const int cy = (ty + kMargin) * kOversample + kOversample / 2;
    const int sum =
        canvas.at(cx - 1, cy - 1) + canvas.at(cx, cy - 1) + canvas.at(cx - 1, cy) + canvas.at(cx, cy);
    const bool inside = sum >= 4 * 128;
    // Nothing beyond the range matters: it is clamped anyway.
    const double reach = static_cast<double>(kFieldSpread + 1) * kOversample;
    double nearest2 = reach * reach;
    for (const Point& p : outline) {
        const double dx = p.x - cx, dy = p.y - cy;
        nearest2 = std::min(nearest2, dx * dx + dy * dy);
    }
    const double texels = std::sqrt(nearest2) / kOversample;
    const double grey = 128.0 + (inside ? texels : -texels) * 128.0 / kFieldSpread;
    return static_cast<unsigned char>(std::clamp(std::lround(grey), 0L, 255L));
}

std::vector<unsigned char> readFile(const char* path) {
    std::vector<unsigned char> bytes;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return bytes;
    unsigned char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: makefont <font.ttf> <out.png> <out.csv>\n");
        return 2;
    }
    const std::vector<unsigned char> ttf = readFile(argv[1]);
    stbtt_fontinfo font;
    if (ttf.empty() || !stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        std::fprintf(stderr, "makefont: cannot read %s as a TrueType font\n", argv[1]);
        return 1;
    }
    const float scale = stbtt_ScaleForPixelHeight(&font, kLineHeight);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &lineGap);
    // Every glyph shares this baseline, measured from the cell's top.
    const int baseline = static_cast<int>(std::lround(ascent * scale)) + 1;

    std::vector<unsigned char> sheet(kSheet * kSheet * 3, 0);
    std::FILE* csv = std::fopen(argv[3], "wb");
    if (!csv) {
        std::fprintf(stderr, "makefont: cannot write %s\n", argv[3]);
        return 1;
    }
    for (int k = 0; k < kEntries; ++k) {
        // Line k is the advance of code k; cell k shows code k + kFirstGlyphCode.
        int advance = 0, lsb = 0;
        if (k >= kFirstGlyphCode) stbtt_GetCodepointHMetrics(&font, k, &advance, &lsb);
        std::fprintf(csv, "%ld\n", std::lround(advance * scale * kUnitsPerPixel));

        const int code = k + kFirstGlyphCode;
        if (code > 126) continue;
        // Drawn kOversample times larger with the pen at kOversample times
        // the pen, the cell's pixel (kOriginX, baseline).
        const float fine = scale * kOversample;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(&font, code, fine, fine, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        if (w <= 0 || h <= 0) continue;
        std::vector<unsigned char> glyph(static_cast<std::size_t>(w) * h);
        stbtt_MakeCodepointBitmap(&font, glyph.data(), w, h, w, fine, fine, code);
        Canvas canvas;
        const int left = (kMargin + kOriginX) * kOversample + x0;
        const int top = (kMargin + baseline) * kOversample + y0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int px = left + x, py = top + y;
                // Ink further out than the margin is too far to reach any texel.
                if (px < 0 || px >= Canvas::kSize || py < 0 || py >= Canvas::kSize) continue;
                canvas.coverage[static_cast<std::size_t>(py) * Canvas::kSize + px] = glyph[y * w + x];
            }
        }
        const std::vector<Point> outline = outlinePoints(canvas);
        const int cellX = (k % (kSheet / kGlyphCell)) * kGlyphCell;
        const int cellY = (k / (kSheet / kGlyphCell)) * kGlyphCell;
        for (int ty = 0; ty < kGlyphCell; ++ty) {
            for (int tx = 0; tx < kGlyphCell; ++tx) {
                unsigned char* out = &sheet[((cellY + ty) * kSheet + cellX + tx) * 3];
                out[0] = out[1] = out[2] = distanceTexel(canvas, outline, tx, ty);
            }
        }
    }
    std::fputs("END\n", csv);
    std::fclose(csv);
    if (!stbi_write_png(argv[2], kSheet, kSheet, 3, sheet.data(), kSheet * 3)) {
        std::fprintf(stderr, "makefont: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
