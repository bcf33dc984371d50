#pragma once

// What the GL tests read back from the window or a framebuffer: the game's
// 800 x 600 frame as a player sees it.
#include "SceneColours.h"

#include "render/FontImage.h"
#include "render/SceneLook.h"

#include <GL/glew.h>

#include <algorithm>
#include <vector>

// Pixels with row 0 at the top, three bytes each.
struct Image {
    std::vector<unsigned char> bytes = std::vector<unsigned char>(kDesignWidth * kDesignHeight * 3);
    Rgb at(int x, int y) const {
        const unsigned char* p = &bytes[(y * kDesignWidth + x) * 3];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    bool operator==(const Image&) const = default;
};

// The same pixels as a screenshot of the game holds them, for the checks the
// end-to-end tests make of screenshots and for the PNG files.
inline FontImage asScreenshot(const Image& image) { return {kDesignWidth, kDesignHeight, image.bytes}; }

// The whole frame of a framebuffer; 0 is the window's back buffer.
inline Image readPixels(GLuint framebuffer) {
    constexpr int kW = kDesignWidth, kH = kDesignHeight;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    if (framebuffer == 0) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<unsigned char> raw(kW * kH * 3);
    glReadPixels(0, 0, kW, kH, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    Image image;
    for (int y = 0; y < kH; ++y) std::copy_n(&raw[(kH - 1 - y) * kW * 3], kW * 3, &image.bytes[y * kW * 3]);
    return image;
}

// The window's back buffer at any size (a frame drawn at a scale), as a
// screenshot holds it: row 0 at the top.
inline FontImage readWindowPixels(int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<unsigned char> raw(static_cast<std::size_t>(width) * height * 3);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
    FontImage image{width, height, std::vector<unsigned char>(raw.size())};
    for (int y = 0; y < height; ++y)
        std::copy_n(&raw[static_cast<std::size_t>(height - 1 - y) * width * 3], width * 3,
                    &image.pixels[static_cast<std::size_t>(y) * width * 3]);
    return image;
}
