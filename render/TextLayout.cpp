/*
 * Turns the font's width list into an advance table and one textured quad per glyph cell, and
 * converts text positions and widths from pixels to normalised device units. buildFontTables pulls
 * lines through readLine, reads each with leadingInt and lays its cell out with writeQuad, left to
 * right, wrapping to a new row of cells; textPen and textWidth only read what that produced.
 */
#include "render/TextLayout.h"

#include <climits>
#include <cstdlib>

namespace {

// One line without its line feed; false at the end of the file.
bool readLine(std::FILE* file, std::string& line) {
    line.clear();
    int c;
    while ((c = std::getc(file)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    // A last line with no line feed still counts; an empty file, or the call after a trailing line
    // feed, gives false.
    return c != EOF || !line.empty();
}

// atoi's reading (blanks, sign, digits, the rest ignored; no number is 0), but
// a value beyond the 32-bit range is clamped instead of undefined.
int leadingInt(const std::string& line) {
    // strtol saturates at LONG_MIN or LONG_MAX on overflow; the checks matter where long is wider
    // than int, e.g. "2147483648" gives INT_MAX.
    const long value = std::strtol(line.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

void writeQuad(GlyphVertex* quad, int cx, int cy, int imageWidth, int imageHeight) {
    const float w = static_cast<float>(imageWidth);
    const float h = static_cast<float>(imageHeight);
    const float uLeft = static_cast<float>(cx) / w;
    const float uRight = uLeft + static_cast<float>(kGlyphCell) / w;
    const float vTop = static_cast<float>(cy) / h;
    const float vBottom = vTop + static_cast<float>(kGlyphCell) / h;
    // Triangle-fan order, counter-clockwise on screen.
    quad[0] = {0, 0, uLeft, vBottom};
    quad[1] = {1, 0, uRight, vBottom};
    quad[2] = {1, 1, uRight, vTop};
    quad[3] = {0, 1, uLeft, vTop};
}

} // namespace

FontTables buildFontTables(std::FILE* widthList, int imageWidth, int imageHeight) {
    FontTables tables;
    if (!widthList) return tables;
    std::string line;
    int cx = 0, cy = 0;
    while (tables.entries < kFontEntries && readLine(widthList, line)) {
        if (line == "END" || line == "END\r") break;
        const int k = tables.entries++;
        tables.charWidths[k] = leadingInt(line);
        // Wraps when the next cell would pass the right edge: in a 512-wide image entries 0 to 15
        // fill the first row and entry 16 starts at (0, 32).
        if (cx + kGlyphCell > imageWidth) {
            cx = 0;
            cy += kGlyphCell;
        }
        writeQuad(&tables.quads[4 * k], cx, cy, imageWidth, imageHeight);
        cx += kGlyphCell;
    }
    return tables;
}

TextPen textPen(float x, float y, float size, float screenWidth, float screenHeight) {
    TextPen pen;
    pen.sx = size * 2.0f / screenWidth;
    pen.sy = size * 2.0f / screenHeight;
    pen.px = x * 2.0f / screenWidth - 1.0f;
    // y counts down from the top in pixels; subtracting sy puts the pen at the cell's bottom, so
    // the text's top lies at y.
    pen.py = 1.0f - y * 2.0f / screenHeight - pen.sy;
    return pen;
}

std::string intToString(int value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

float textWidth(const std::array<int, kFontEntries>& charWidths, std::string_view text, float size) {
    float units = 0.0f;
    // Example: "AB" with both widths 12 is 0.5 + 0.5 sizes, so at size 48 it measures 48 pixels.
    for (const char ch : text) units += glyphAdvance(charWidths, static_cast<unsigned char>(ch));
    return units * size;
}
