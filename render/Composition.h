#pragma once

#include "render/FrameLayout.h"
#include "render/ShaderProgram.h"

#include <GL/glew.h>

#include <memory>

// The off-screen target the scene is drawn into, and the full-screen pass that
// puts it on the window: unchanged, or blurred while the game is over.
class Composition {
public:
    // Prints "Error: Framebuffer not complete" when the target cannot be used,
    // and carries on drawing into it.
    Composition();
    ~Composition();
    Composition(const Composition&) = delete;
    Composition& operator=(const Composition&) = delete;

    // Fits the off-screen target to the picture of a framebuffer's layout.
    // The target is allocated anew only when the picture's size changes, so
    // an 800 x 600 framebuffer, as the game starts with, changes nothing.
    void setLayout(const FrameLayout& newLayout);

    // Binds the off-screen target with depth testing on, cleared to the
    // background; the scene draws next.
    void beginScene() const;
    // Draws the scene image over the picture's place in the window, black bars
    // beside it. Leaves depth testing off and the viewport on the picture,
    // which the texts are laid out in.
    void compose(bool blurred) const;

    std::unique_ptr<ShaderProgram> shader2d;
    std::unique_ptr<ShaderProgram> shaderBlur;
    GLuint quadVbo = 0;
    GLuint quadVao = 0;
    GLuint sceneFbo = 0;
    GLuint sceneTexture = 0;
    GLuint sceneDepth = 0; // renderbuffer, kept so it can be released
    FrameLayout layout;    // the framebuffer's, as last set
    // Once a layout other than the design's has been used, the viewports are
    // set every frame: until then they keep GL's initial one, which covers
    // the 800 x 600 window and target alike.
    bool placing = false;
};
