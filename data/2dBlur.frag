#version 150 core

// A soft blur in one pass, cheap enough for a software rasteriser, which pays
// for every texture fetch. One tap on the pixel itself and four more in a
// pinwheel around it, each at (1.5, 0.5) pixels turned by a quarter turn from
// the last: each lands between four pixels, so the bilinear filter averages a
// 2 x 2 block for free. Together they cover the 3 x 3 block around the pixel
// and an arm beyond each side, 17 pixels weighed alike, with no gaps or rings.
// The pattern is the same after a quarter turn about the pixel it writes, so
// the spot it makes of a dot is centred there and nothing moves when the game
// ends. Every tap is clamped to the image: the texture repeats, and an
// unclamped tap at an edge would read the opposite one.
//
// The pixels are the frame's design pixels, 600 to the image's height: drawn
// at a scale (a high-DPI screen, a full screen), the image has more texels to
// a pixel, and each tap becomes a square of taps covering the same ground, so
// the blur reaches as far and looks the same. At the design's size each tap
// is one fetch, as above.

in vec2 uv;

uniform sampler2D scene;

out vec4 fragColor;

const float kDesignHeight = 600.0; // pixels

void main()
{
    vec2 size = vec2(textureSize(scene, 0));
    vec2 texel = 1.0 / size;
    vec2 lo = 0.5 * texel;
    vec2 hi = 1.0 - 0.5 * texel;
    float scale = size.y / kDesignHeight; // texels per design pixel

    // At the design's size: one fetch a tap, the loop a constant one, which
    // a software rasteriser unrolls (a loop bounded by the image's size is
    // not, and cost the game-over screen half its frame rate).
    if (scale < 1.5) {
        vec3 sum = texture(scene, uv).rgb;
        vec2 arm = vec2(1.5, 0.5);
        for (int i = 0; i < 4; ++i) {
            sum += 4.0 * texture(scene, clamp(uv + arm * texel, lo, hi)).rgb;
            arm = vec2(-arm.y, arm.x);
        }
        fragColor = vec4(sum / 17.0, 1.0);
        return;
    }

    int n = int(floor(scale + 0.5)); // taps across one tap's ground
    vec3 centre = vec3(0.0);
    vec3 arms = vec3(0.0);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // Where this tap of the square sits in its ground, in texels.
            vec2 within = ((vec2(float(i), float(j)) + 0.5) / float(n) - 0.5) * scale;
            centre += texture(scene, clamp(uv + within * texel, lo, hi)).rgb;
            vec2 arm = vec2(1.5, 0.5);
            for (int k = 0; k < 4; ++k) {
                arms += texture(scene, clamp(uv + (arm * scale + 2.0 * within) * texel, lo, hi)).rgb;
                arm = vec2(-arm.y, arm.x);
            }
        }
    }
    fragColor = vec4((centre + 4.0 * arms) / (17.0 * float(n * n)), 1.0);
}
