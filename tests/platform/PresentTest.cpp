// Present on every backend: each frame is handed to the renderer, and a present returns only
// once the frame before it is drawn, so the game never runs ahead of what is shown (SDL's
// offscreen driver swaps nothing, and frames piled up there until one frame drew them all).
// On OpenGL the driver itself is asked, through a fence of the test's own behind each frame,
// and the frames are slow to draw, so a present that did not wait would find the frame before
// still being drawn.
#include "DeviceTestSupport.h"

#include "platform/NullDevice.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Present, TheNullDeviceDrawsEachFrameAsItIsPresented) {
    platform::NullDevice null({64, 64});
    for (std::uint64_t i = 1; i <= 4; ++i) {
        null.BeginScene();
        null.EndScene();
        EXPECT_EQ(null.Present(), platform::Result::Ok);
        EXPECT_EQ(null.FramesDrawn(), i);
    }
}

// A full-screen triangle whose every pixel takes a few hundred steps of arithmetic: on Mesa's
// llvmpipe a frame of it lasts milliseconds, far longer than handing the next one over.
class SlowFrame {
  public:
    SlowFrame() {
        const GLuint vertex = Compile(GL_VERTEX_SHADER, R"(#version 330 core
void main() {
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(corner, 0.0, 1.0);
})");
        const GLuint fragment = Compile(GL_FRAGMENT_SHADER, R"(#version 330 core
uniform int steps;
out vec4 colour;
void main() {
    float v = gl_FragCoord.x * 0.001 + gl_FragCoord.y;
    for (int i = 0; i < steps; ++i) {
        v = sin(v * 1.1 + 0.3);
    }
    colour = vec4(v, 0.0, 0.0, 1.0);
})");
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        glGenVertexArrays(1, &vertexArray);
    }
    ~SlowFrame() {
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteProgram(program);
    }
    SlowFrame(const SlowFrame&) = delete;
    SlowFrame& operator=(const SlowFrame&) = delete;

    // Draws the triangle and leaves the device's own state as it found it.
    void Draw() const {
        GLint previousProgram = 0;
        GLint previousArray = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "steps"), 400);
        glBindVertexArray(vertexArray);
        glDisable(GL_DEPTH_TEST);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(static_cast<GLuint>(previousArray));
        glUseProgram(static_cast<GLuint>(previousProgram));
    }

  private:
    static GLuint Compile(GLenum kind, const char* source) {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint compiled = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        EXPECT_EQ(compiled, GL_TRUE) << source;
        return shader;
    }

    GLuint program = 0;
    GLuint vertexArray = 0;
};

TEST(Present, OnOpenGLTheDriverHasDrawnTheFrameBeforeWhenPresentReturns) {
    testing_support::GlDeviceHolder gl(512, 512);
    platform::Device* device = gl.Get();
    ASSERT_NE(device, nullptr);
    const SlowFrame slow;
    const std::uint64_t before = device->FramesDrawn();
    GLsync previous = nullptr;
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE("present " + std::to_string(i));
        device->Clear(platform::ClearFlag::Target | platform::ClearFlag::ZBuffer,
                      platform::MakeArgb(255, 0, 0, 40), 1, 0);
        device->BeginScene();
        slow.Draw();
        device->EndScene();
        // Behind everything of this frame, ahead of the present's own work.
        GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        ASSERT_EQ(device->Present(), platform::Result::Ok);
        if (previous) {
            // Asked without waiting and without a flush: only what the present did counts.
            GLint status = GL_UNSIGNALED;
            glGetSynciv(previous, GL_SYNC_STATUS, 1, nullptr, &status);
            EXPECT_EQ(status, GL_SIGNALED) << "the frame before is still being drawn";
            glDeleteSync(previous);
        }
        previous = drawn;
        EXPECT_EQ(device->FramesDrawn() - before, static_cast<std::uint64_t>(i - 1))
            << "the device counts the frames the driver finished";
    }
    glDeleteSync(previous);
}

} // namespace
