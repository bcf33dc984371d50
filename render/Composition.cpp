/*
 * Renders the scene off screen, then shows it on the window through one full-screen quad, plain or
 * blurred. The constructor builds the quad, both programs and a framebuffer with a colour texture
 * and a depth renderbuffer at design size, and setLayout remakes those two when the picture's size
 * changes. Each frame calls beginScene, draws the scene, then compose, which returns to the
 * window's framebuffer and samples the texture.
 */
#include "render/Composition.h"

#include "render/GlPlatform.h"
#include "render/SceneLook.h"

#include <cstdio>

namespace {

// x, y in clip space, u, v with (0, 0) at the image's bottom left; both
// triangles counter-clockwise, so they survive the scene's back-face culling.
constexpr float kQuad[6][4] = {
    {-1, -1, 0, 0}, {1, 1, 1, 1}, {-1, 1, 0, 1}, {-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1},
};

// Both programs describe their inputs on the one quad vertex array, so the
// locations are fixed before linking to keep the two descriptions identical.
std::unique_ptr<ShaderProgram> buildFullScreenProgram(const char* vertexFile, const char* fragmentFile) {
    auto program = std::make_unique<ShaderProgram>(vertexFile, fragmentFile);
    // Stride 16 is the four floats of a kQuad row; texcoord starts 8 bytes in, after x and y, at
    // location 1.
    linkProgram(*program, {{"position", 2, 16, 0, 0}, {"texcoord", 2, 16, 8, 1}});
    return program;
}

} // namespace

Composition::Composition() {
    glGenBuffers(1, &quadVbo);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof kQuad, kQuad, GL_STATIC_DRAW);
    glGenVertexArrays(1, &quadVao);
    glBindVertexArray(quadVao);

    shader2d = buildFullScreenProgram("2d.vert", "2d.frag");
    shaderBlur = buildFullScreenProgram("2dBlur.vert", "2dBlur.frag");

    glGenFramebuffers(1, &sceneFbo);
    glGenTextures(1, &sceneTexture);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    // Storage only, with no pixels; beginScene clears it before each scene.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kDesignWidth, kDesignHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    glGenRenderbuffers(1, &sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, glPlatform::kDepthFormat, kDesignWidth, kDesignHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTexture, 0);
    const GLenum drawBuffers[] = {GL_COLOR_ATTACHMENT0};
    glDrawBuffers(1, drawBuffers);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fputs("Error: Framebuffer not complete\n", stdout);
        std::fflush(stdout);
    }
    // Back to the window's framebuffer, so nothing draws into the target before beginScene binds
    // it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Composition::~Composition() {
    shader2d.reset();
    shaderBlur.reset();
    glDeleteTextures(1, &sceneTexture);
    glDeleteFramebuffers(1, &sceneFbo);
    glDeleteRenderbuffers(1, &sceneDepth);
    glDeleteVertexArrays(1, &quadVao);
    glDeleteBuffers(1, &quadVbo);
}

void Composition::setLayout(const FrameLayout& newLayout) {
    if (newLayout == layout) return;
    // Sticky: once a non-design layout has been set, placing stays true even if the design size
    // returns, because the viewport has by then left GL's initial one and must keep being set.
    placing = placing || !newLayout.isDesign();
    // A 1920 x 1080 framebuffer gives a 1440 x 1080 picture, so texture and depth storage are both
    // remade at that size; a picture that only moves keeps them.
    if (newLayout.width != layout.width || newLayout.height != layout.height) {
        glBindTexture(GL_TEXTURE_2D, sceneTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, newLayout.width, newLayout.height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     nullptr);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, glPlatform::kDepthFormat, newLayout.width, newLayout.height);
    }
    layout = newLayout;
}

void Composition::beginScene() const {
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    // The target is exactly the picture's size, so the viewport covers all of it.
    if (placing) glViewport(0, 0, layout.width, layout.height);
    glEnable(GL_DEPTH_TEST);
    glClearColor(kClearColour.x, kClearColour.y, kClearColour.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Composition::compose(bool blurred) const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (placing) {
        if (layout.hasBars()) {
            // The quad covers only the picture: the bars are cleared every frame.
            glViewport(0, 0, layout.framebufferWidth, layout.framebufferHeight);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // The quad's clip-space corners map onto this rectangle, so the scene image lands exactly
        // on the picture between the bars.
        glViewport(layout.x, layout.y, layout.width, layout.height);
    }
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBindVertexArray(quadVao);
    // The quad is drawn over whatever depth the window holds, without being tested against it.
    glDisable(GL_DEPTH_TEST);
    glUseProgram(blurred ? shaderBlur->programId : shader2d->programId);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}
