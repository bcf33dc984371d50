#version 150 core

in vec2 uv;
in float cellSize; // design pixels, the edge of one glyph cell on the frame

uniform sampler2D glyphs;
uniform vec3 color;

out vec4 fragColor;

// The font image holds each glyph's signed distance field (tools/makefont.cpp):
// grey 128 on the outline, 128 levels for FONT_SPREAD texels, brighter inside,
// in cells of FONT_CELL texels. The game defines both before this text.
const float kOutline = 1.2;  // design pixels of dark edge past the glyph

void main()
{
    // Bilinear taps at the quad's rim would reach into the neighbouring cell
    // of the font image; clamp them half a texel inside this glyph's own.
    vec2 texel = 1.0 / vec2(textureSize(glyphs, 0));
    vec2 cell = FONT_CELL * texel;
    vec2 lo = floor(uv / cell) * cell + 0.5 * texel;
    vec2 hi = lo + cell - texel;
    float field = texture(glyphs, clamp(uv, lo, hi)).r;

    // Distance to the outline in design pixels, positive inside the glyph.
    float inside = (field * 255.0 - 128.0) / 128.0 * FONT_SPREAD * cellSize / FONT_CELL;

    // fwidth of the distance is how much of it one screen pixel spans, so
    // each ramp is a pixel wide at any size and scale: a sharp edge however
    // far the cell is magnified. The outline's own width is in design pixels,
    // like the rest of the frame, so it keeps its look when the frame is drawn
    // at a larger scale instead of thinning to a hairline.
    float pixel = max(fwidth(inside), 1e-4);
    float coverage = clamp(inside / pixel + 0.5, 0.0, 1.0);
    float edge = clamp((inside + kOutline) / pixel + 0.5, 0.0, 1.0);

    // Premultiplied, to blend with (ONE, ONE_MINUS_SRC_ALPHA): the fill is the
    // text's colour, and the edge darkens what is behind without adding light.
    float alpha = coverage + (1.0 - coverage) * 0.8 * edge;
    fragColor = vec4(color * coverage, alpha);
}
