#include "app/PlatformGlfw.h"

#include "app/Platform.h"

#include <GLFW/glfw3.h>

#include <cstdio>

// The game names its keys without GLFW; they must be GLFW's codes.
static_assert(kKeySpace == GLFW_KEY_SPACE && kKeyEscape == GLFW_KEY_ESCAPE && kKeyRight == GLFW_KEY_RIGHT &&
              kKeyLeft == GLFW_KEY_LEFT && kKeyDown == GLFW_KEY_DOWN && kKeyUp == GLFW_KEY_UP &&
              kKeyP == GLFW_KEY_P && kKeyM == GLFW_KEY_M);
static_assert(kKeyEnter == GLFW_KEY_ENTER && kKeyF11 == GLFW_KEY_F11 && kKeyLeftAlt == GLFW_KEY_LEFT_ALT &&
              kKeyRightAlt == GLFW_KEY_RIGHT_ALT);

namespace {

// No line end is added: a message of ours that follows one starts with a line
// end of its own.
void printGlfwError(int, const char* description) { std::fputs(description, stderr); }

} // namespace

bool startGlfw() {
    if (!glfwInit()) return false;
    glfwSetErrorCallback(printGlfwError);
    return true;
}

void Platform::unload() {
    if (!window) return;
    glfwTerminate();
    window = nullptr;
}

double Platform::now() const { return glfwGetTime(); }

bool Platform::closeRequested() const { return glfwWindowShouldClose(window); }
