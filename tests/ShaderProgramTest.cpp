/*
 * Builds shader programs on a live GL context from files written to a temporary data folder, and
 * checks what ShaderProgram prints while it does. A good pair builds and links with no output.
 * Each failed compile prints its own "Shader Error" header followed by that shader's log, vertex
 * shader first, and the program survives with both shaders attached. The game's named numbers are
 * defined for shaders without shifting the line numbers that logs report, and a long log is cut to
 * a fixed length.
 */
#include "render/ShaderProgram.h"

#include "OutputCapture.h"
#include "TempDataDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The smallest shaders that compile; the vertex one reads a single vec2 attribute named
// "position".
const char* kVertex =
    "#version 150 core\nin vec2 position;\nvoid main() { gl_Position = vec4(position, 0.0, 1.0); }\n";
const char* kFragment = "#version 150 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";

GLint attachedShaders(GLuint program) {
    // Starts at -1, so a query that fails shows as -1 rather than as a plausible count.
    GLint n = -1;
    glGetProgramiv(program, GL_ATTACHED_SHADERS, &n);
    return n;
}

TEST(ShaderProgramTest, GoodShadersBuildSilently) {
    TempDataDir dir;
    dir.write("ok.vert", kVertex);
    dir.write("ok.frag", kFragment);
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    OutputCapture out;
    ShaderProgram program("ok.vert", "ok.frag");
    // One attribute, named "position", which the test then expects the linked program to place at
    // location 0.
    linkProgram(program, {{"position", 2, 16, 0, 0}});
    GLint linked = GL_FALSE;
    glGetProgramiv(program.programId, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(glGetAttribLocation(program.programId, "position"), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteVertexArrays(1, &vertexArray);
}

TEST(ShaderProgramTest, EachFailedCompileIsReportedVertexFirstAndTheProgramStillExists) {
    TempDataDir dir;
    dir.write("bad.vert", "#version 150 core\nvoid main() { vertex_oops(); }\n");
    dir.write("bad.frag", "#version 150 core\nvoid main() { fragment_oops(); }\n");
    OutputCapture out;
    ShaderProgram program("bad.vert", "bad.frag");
    const std::string text = out.text();

    const std::string header = "Shader Error:\n  ";
    const auto first = text.find(header);
    // Searching from first + 1 skips the header already found, so this finds the second shader's
    // header.
    const auto second = text.find(header, first + 1);
    ASSERT_EQ(first, 0u) << text;
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_NE(text.find("vertex_oops"), std::string::npos);
    EXPECT_LT(text.find("vertex_oops"), second); // the vertex shader's log comes first
    EXPECT_GT(text.find("fragment_oops"), second);
    // No third header: each shader's failure is reported once.
    EXPECT_EQ(text.find(header, second + 1), std::string::npos);

    // A failed compile still leaves a program object holding both shaders.
    EXPECT_EQ(glIsProgram(program.programId), GL_TRUE);
    EXPECT_EQ(attachedShaders(program.programId), 2);
}

TEST(ShaderProgramTest, MissingFileCompilesAsEmptyTextAndIsReported) {
    TempDataDir dir;
    dir.write("ok.frag", kFragment);
    OutputCapture out;
    ShaderProgram program("absent.vert", "ok.frag");
    const std::string text = out.text();
    // rfind from position 0 matches only at the very start, so the text must begin with the
    // header.
    EXPECT_EQ(text.rfind("Shader Error:\n  ", 0), 0u) << text;
    EXPECT_EQ(attachedShaders(program.programId), 2);
}

// Shaders use the game's own numbers by name, and a compiler still reports
// the file's line numbers, the names defined before the file's text.
TEST(ShaderProgramTest, TheGamesNumbersAreDefinedAndLinesStayTheFiles) {
    TempDataDir dir;
    dir.write("numbers.frag", "#version 150 core\nout vec4 c;\nvoid main() {\n"
                              "    c = vec4(DESIGN_WIDTH, DESIGN_HEIGHT, FONT_CELL, FONT_SPREAD);\n}\n");
    dir.write("line4.frag", "#version 150 core\nout vec4 c;\nvoid main() {\n    c = line_four;\n}\n");
    dir.write("ok.vert", kVertex);
    {
        OutputCapture out;
        ShaderProgram program("ok.vert", "numbers.frag");
        EXPECT_EQ(out.text(), "");
    }
    OutputCapture out;
    ShaderProgram program("ok.vert", "line4.frag");
    const std::string text = out.text();
    EXPECT_NE(text.find("line_four"), std::string::npos) << text;
    EXPECT_NE(text.find("0:4("), std::string::npos) << text;
}

TEST(ShaderProgramTest, LongLogIsCutTo511Characters) {
    TempDataDir dir;
    std::string source = "#version 150 core\nvoid main() {\n";
    // Sixty undefined names make a log far longer than the 511 characters that are kept.
    for (int i = 0; i < 60; ++i) source += "  undefined_name_" + std::to_string(i) + " = 1;\n";
    source += "}\n";
    dir.write("long.vert", source);
    dir.write("ok.frag", kFragment);
    OutputCapture out;
    ShaderProgram program("long.vert", "ok.frag");
    const std::string text = out.text();
    const std::string header = "Shader Error:\n  ";
    ASSERT_EQ(text.rfind(header, 0), 0u);
    EXPECT_EQ(text.size() - header.size(), 511u); // and no line end added
}

} // namespace
