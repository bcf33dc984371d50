#include "render/ShaderProgram.h"

#include "render/DataFile.h"
#include "render/GlPlatform.h"
#include "render/SceneLook.h"
#include "render/TextLayout.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The numbers the shaders share with the game, defined after the version line
// (which must come first) so that no shader keeps a copy. The "#line" keeps a
// compiler's line numbers those of the file: under GLSL 1.50 the line after
// "#line 1" is line 2. (A GLSL ES text, whose count differs, carries its own
// "#line" after its precision line: cmake/GlslEs.cmake.)
std::string withPrelude(std::string text) {
    if (text.empty()) return text;
    const std::size_t bodyStart = text.find('\n');
    if (bodyStart == std::string::npos) return text;
    char prelude[256];
    std::snprintf(prelude, sizeof prelude,
                  "#define DESIGN_WIDTH %d.0\n#define DESIGN_HEIGHT %d.0\n"
                  "#define FONT_CELL %d.0\n#define FONT_SPREAD %d.0\n#line 1\n",
                  kDesignWidth, kDesignHeight, kGlyphCell, kFieldSpread);
    text.insert(bodyStart + 1, prelude);
    return text;
}

GLuint compileShader(GLenum type, const char* file) {
    // A missing file compiles as empty text, so the usual report names the problem.
    const std::string text = withPrelude(readDataFile(file).value_or(std::string()));
    const GLchar* source = text.c_str();
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);

    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        GLchar log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fputs("Shader Error:\n", stdout);
        std::fflush(stdout);
        std::fputs("  ", stdout);
        std::fputs(log, stdout);
    }
    return shader;
}

} // namespace

ShaderProgram::ShaderProgram(const char* vertexFile, const char* fragmentFile) {
    const GLuint vertex = compileShader(GL_VERTEX_SHADER, vertexFile);
    const GLuint fragment = compileShader(GL_FRAGMENT_SHADER, fragmentFile);
    programId = glCreateProgram();
    glAttachShader(programId, vertex);
    glAttachShader(programId, fragment);
    // Attached shaders are only flagged; they go with the program, so every
    // restart's program leaves nothing behind.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

ShaderProgram::~ShaderProgram() { glDeleteProgram(programId); }

void linkProgram(const ShaderProgram& program, std::initializer_list<VertexAttribute> attributes,
                 const char* fragmentOutput) {
    if (fragmentOutput) glPlatform::bindFragDataLocation(program.programId, 0, fragmentOutput);
    for (const VertexAttribute& a : attributes)
        if (a.fixedLocation >= 0)
            glBindAttribLocation(program.programId, static_cast<GLuint>(a.fixedLocation), a.name);
    glLinkProgram(program.programId);
    for (const VertexAttribute& a : attributes) {
        const GLint location = glGetAttribLocation(program.programId, a.name);
        if (location < 0) continue; // GL would reject it anyway; this keeps the error flag clean
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        glVertexAttribPointer(static_cast<GLuint>(location), a.components, GL_FLOAT, GL_FALSE, a.stride,
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(a.offset)));
    }
}
