#include "app/desktop/DesktopSystem.h"
#include "app/Platform.h"
#include "app/PlatformGlfw.h"

#include "render/SceneLook.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdio>

bool Platform::load() {
    connectStandardStreams();
    char line[512];
    if (!startGlfw()) {
        const char* why = nullptr;
        glfwGetError(&why);
        std::snprintf(line, sizeof line,
                      "Coilrun: cannot start the window system (%s); is a display set? "
                      "Without one, run it under xvfb-run.\n",
                      why ? why : "no reason given");
        reportStartupFailure(line);
        return false;
    }

    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    window = glfwCreateWindow(kWindowWidth, kWindowHeight, "Coilrun", nullptr, nullptr);
    if (!window) {
        // The error callback writes without a line end: start a line of our own.
        reportStartupFailure("\nCoilrun: cannot open an 800 by 600 window with an OpenGL 3.2 core context\n");
        glfwTerminate();
        window = nullptr;
        return false;
    }
    glfwMakeContextCurrent(window);
    // The game reads key states once a frame: a key pressed and released
    // between two reads would never be seen. Sticky keys keep a press until
    // it has been read once.
    glfwSetInputMode(window, GLFW_STICKY_KEYS, GLFW_TRUE);

    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    glGetError(); // the loader may leave an error flag behind
    if (glew != GLEW_OK) {
        std::snprintf(line, sizeof line, "Coilrun: cannot load the OpenGL entry points (%s)\n",
                      reinterpret_cast<const char*>(glewGetErrorString(glew)));
        reportStartupFailure(line);
        glfwTerminate();
        window = nullptr;
        return false;
    }
    glfwSwapInterval(0);
    return true;
}

bool Platform::keyPressed(int key) const { return glfwGetKey(window, key) == GLFW_PRESS; }

void Platform::pollEvents() const { glfwPollEvents(); }

void Platform::requestClose() const { glfwSetWindowShouldClose(window, GLFW_TRUE); }

void Platform::endFrame() const { glfwSwapBuffers(window); }
