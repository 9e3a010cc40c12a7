// The real GLApi leaves out calls whose effect GL already has. These tests
// drive it on the headless context and read GL's own state back: a name
// freed and handed out again, or state changed outside the table, must
// never leave GL short of a call it needs.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/GLHeadless.h"
#include "support/GLRecorder.h"
#include "support/SpecialProgramTexts.h"

namespace {

class GLApiStateCacheTest : public HeadlessGLTest {
protected:
    void SetUp() override {
        HeadlessGLTest::SetUp();
        GLApi::ForgetState();
    }
    void TearDown() override {
        glUseProgram(0);
        glActiveTexture(GL_TEXTURE0);
        GLApi::ForgetState();
    }

    static GLint Integer(GLenum name) {
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }
    static GLint MinFilter() {
        GLint value = -1;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        return value;
    }

    static std::vector<GLfloat> UniformValue(GLuint program, GLint location) {
        std::vector<GLfloat> value(4, -1.0f);
        glGetUniformfv(program, location, value.data());
        return value;
    }

    // A linked program made with GL directly; its vertex stage has a vec4
    // "offset" and an int "count".
    static GLuint LinkedProgram(GLuint program) {
        const char* vertex =
            "attribute vec4 p; uniform vec4 offset; uniform int count;\n"
            "void main() { gl_Position = p + offset * float(count); }";
        const char* fragment = "precision mediump float; void main() { gl_FragColor = vec4(1.0); }";
        const GLuint shaders[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
        glShaderSource(shaders[0], 1, &vertex, nullptr);
        glShaderSource(shaders[1], 1, &fragment, nullptr);
        for (GLuint shader : shaders) {
            glCompileShader(shader);
            glAttachShader(program, shader);
            glDeleteShader(shader);
        }
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        return program;
    }
};

// A texture deleted through GLApi and its name bound again: GL unbound the
// old texture and binding the name makes a new one with its own defaults,
// so the binding and the parameters must reach GL again. (The driver hands
// out fresh names first, so the name is reused by binding it.)
TEST_F(GLApiStateCacheTest, DeletedTextureNameIsBoundAndSetAgain) {
    GLApi& gl = GLApi::Real();
    GLuint name = 0;
    gl.GenTextures(1, &name);
    for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE2}) {
        SCOPED_TRACE(unit == GL_TEXTURE0 ? "unit 0" : "unit 2");
        gl.ActiveTexture(unit);
        gl.BindTexture(GL_TEXTURE_2D, name);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        ASSERT_EQ(MinFilter(), GL_LINEAR);

        gl.DeleteTextures(1, &name);
        ASSERT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
        gl.BindTexture(GL_TEXTURE_2D, name);
        EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(name));
        EXPECT_EQ(MinFilter(), GL_NEAREST_MIPMAP_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        EXPECT_EQ(MinFilter(), GL_LINEAR);
    }
    gl.DeleteTextures(1, &name);
}

// State changed with GL directly stays unseen (the repeated call is left
// out) until ForgetState, after which the call reaches GL again.
TEST_F(GLApiStateCacheTest, ForgetStateIssuesCallsAgainAfterDirectChanges) {
    GLApi& gl = GLApi::Real();
    const GLuint program = LinkedProgram(glCreateProgram());
    GLuint textures[2] = {0, 0};
    glGenTextures(2, textures);

    struct Case {
        const char* what;
        void (*throughApi)(GLApi& gl, GLuint program, const GLuint* textures);
        void (*direct)(GLuint program, const GLuint* textures);
        GLint (*read)();
        GLint wanted;  // after the call through GLApi
    };
    // Each case's GLApi call, the direct change undoing it, and the state.
    const Case cases[] = {
        {"program in use", [](GLApi& a, GLuint p, const GLuint*) { a.UseProgram(p); },
         [](GLuint, const GLuint*) { glUseProgram(0); }, [] { return Integer(GL_CURRENT_PROGRAM); },
         static_cast<GLint>(program)},
        {"active unit", [](GLApi& a, GLuint, const GLuint*) { a.ActiveTexture(GL_TEXTURE3); },
         [](GLuint, const GLuint*) { glActiveTexture(GL_TEXTURE0); },
         [] {
             // Read through the table: a unit other than 0 reaches GL with
             // the next call that acts on the active unit.
             GLint value = -1;
             GLApi::Real().GetIntegerv(GL_ACTIVE_TEXTURE, &value);
             return value;
         },
         GL_TEXTURE3},
        {"texture binding",
         [](GLApi& a, GLuint, const GLuint* t) {
             a.ActiveTexture(GL_TEXTURE0);
             a.BindTexture(GL_TEXTURE_2D, t[0]);
         },
         [](GLuint, const GLuint* t) { glBindTexture(GL_TEXTURE_2D, t[1]); },
         [] { return Integer(GL_TEXTURE_BINDING_2D); }, static_cast<GLint>(textures[0])},
        {"texture parameter",
         [](GLApi& a, GLuint, const GLuint* t) {
             a.ActiveTexture(GL_TEXTURE0);
             a.BindTexture(GL_TEXTURE_2D, t[0]);
             a.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
         },
         [](GLuint, const GLuint*) { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST); },
         [] { return MinFilter(); }, GL_LINEAR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GLApi::ForgetState();
        c.throughApi(gl, program, textures);
        ASSERT_EQ(c.read(), c.wanted);
        c.direct(program, textures);
        const GLint changed = c.read();
        ASSERT_NE(changed, c.wanted);
        c.throughApi(gl, program, textures);
        EXPECT_EQ(c.read(), changed) << "the repeated call went to GL";
        GLApi::ForgetState();
        c.throughApi(gl, program, textures);
        EXPECT_EQ(c.read(), c.wanted);
    }
    glUseProgram(0);
    glDeleteTextures(2, textures);
    glDeleteProgram(program);
}

// Another context made current through GLApi has its own state: the unit
// and binding set in the first one must be given to it again, and the
// first one's unit set again when it comes back.
TEST_F(GLApiStateCacheTest, MakingAContextCurrentForgetsTheState) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    ASSERT_NE(driver, nullptr);
    const EGLDisplay display = driver->EglDisplay;
    const EGLSurface surface = driver->EglSurface != nullptr ? driver->EglSurface : EGL_NO_SURFACE;
    EGLint configId = 0;
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglQueryContext(display, driver->EglContext, EGL_CONFIG_ID, &configId);
    const EGLint wanted[] = {EGL_CONFIG_ID, configId, EGL_NONE};
    ASSERT_EQ(eglChooseConfig(display, wanted, &config, 1, &count), EGL_TRUE);
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};

    GLApi& gl = GLApi::Real();
    const EGLContext other = gl.CreateContext(display, config, EGL_NO_CONTEXT, attributes);
    ASSERT_NE(other, EGL_NO_CONTEXT);
    GLuint texture = 0;
    gl.GenTextures(1, &texture);
    gl.ActiveTexture(GL_TEXTURE1);
    gl.BindTexture(GL_TEXTURE_2D, texture);

    ASSERT_EQ(gl.MakeCurrent(display, surface, surface, other), EGL_TRUE);
    gl.ActiveTexture(GL_TEXTURE1);
    gl.BindTexture(GL_TEXTURE_2D, texture);  // a name not made here: binding makes it
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture));
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.ActiveTexture(GL_TEXTURE0);

    ASSERT_EQ(gl.MakeCurrent(display, surface, surface, driver->EglContext), EGL_TRUE);
    gl.ActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    gl.DestroyContext(display, other);
    gl.DeleteTextures(1, &texture);
}

// The device's whole draw of a textured quad made twice with nothing
// changed between: the second sends GL no program, unit, binding,
// parameter or uniform call, and still draws the texture.
TEST_F(GLApiStateCacheTest, TheSecondOfTwoIdenticalDrawsMakesNoStateCall) {
    GFXDevice* device = sDevice;
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    InstallSpecialProgramTexts();
    const u8 texels[16] = {0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    u32 texture = 0;
    u32 words[2] = {};
    ASSERT_TRUE(device->CreateTexture(&texture, 3, 2, 2, 1, 0, 0, texels, 3, &words[0], &words[1]));
    GFXVertexBuffer* quad = nullptr;
    ASSERT_TRUE(GFXVertexBuffer::Create(6, 0, 0, 6, &quad));
    ASSERT_TRUE(quad->Lock(GFXVertexBuffer::kLockWrite, 0, 0));
    const float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (u32 i = 0; i < 6; ++i) {
        u8* v = quad->GetLockPointer() + i * 24;
        const float position[3] = {corners[i][0] * 256, corners[i][1] * 256, 0};
        std::memcpy(v, position, 12);
        std::memcpy(v + 12, "\xFF\xFF\xFF\xFF", 4);
        std::memcpy(v + 16, corners[i], 8);
    }
    quad->Unlock();

    ASSERT_TRUE(device->BeginFrame(true, true, true));
    ASSERT_TRUE(device->Clear(true, false, false, true, 0x000000FF, true, true, true, true));
    driver->SetPendingState(GFXDeviceGLES2::kDepthTest, 0);
    driver->SetPendingState(GFXDeviceGLES2::kBlendEnable, 0);
    driver->SetPendingState(GFXDeviceGLES2::kCullEnable, 0);
    TextureUnitState& unit = driver->TextureUnits[0];
    unit.TextureName = texture;
    unit.WrapS = unit.WrapT = 21;
    unit.MagFilter = 29;
    unit.MinFilter = 23;
    ASSERT_TRUE(device->BindSpecialProgram(7, 60, 0));
    device->WorldMatrix = Matrix44::Identity();
    device->ViewMatrix = Matrix44::Identity();
    Matrix44::SetOrthographic(device->ProjectionMatrix, {0, 0}, {256, 256}, -1, 1, false);
    device->SetBoundVertexBuffer(quad);
    quad->Release();
    device->PrimitiveType = 0;

    GLRecorder recorder(GLRecorder::kDriver);
    recorder.KeepOnly({"glUseProgram", "glActiveTexture", "glBindTexture(", "glTexParameteri", "glUniform"});
    recorder.KeepOnlyCallsReachingGL(true);
    std::vector<std::string> draws[2];
    for (std::vector<std::string>& calls : draws) {
        recorder.Clear();
        device->CommitTransformConstants();
        device->BindVertexAttributes();
        ASSERT_TRUE(device->DrawPrimitives());
        calls = recorder.Calls();
    }
    const std::string bind = "glBindTexture(GL_TEXTURE_2D, " + std::to_string(texture) + ")";
    EXPECT_NE(std::find(draws[0].begin(), draws[0].end(), bind), draws[0].end());
    EXPECT_EQ(draws[1], std::vector<std::string>{});

    PNGImage image;
    ASSERT_TRUE(ReadWindow(device, &image));
    const u8* corner = image.Pixel(kWidth - 1, 0);  // top right: the white texel
    EXPECT_EQ(corner[0], 0xFF);
    EXPECT_EQ(corner[1], 0xFF);
    EXPECT_EQ(corner[2], 0xFF);
    device->SetBoundVertexBuffer(nullptr);
    unit.TextureName = 0;
    device->DestroyTexture(&texture, &words[0], &words[1]);
    device->ReleaseShaderPrograms();
    RemoveSpecialProgramTexts();
    device->EndFrame();
    device->ResetRenderState();
}

// Uniforms are remembered per program and location: a repeated value is
// left out, and it reaches GL again after ForgetState and after the
// program is linked again under the same name (its uniforms start at zero).
TEST_F(GLApiStateCacheTest, UniformsReachGLAgainAfterForgetStateOrARelink) {
    GLApi& gl = GLApi::Real();
    const GLuint program = LinkedProgram(glCreateProgram());
    gl.UseProgram(program);
    const GLint offset = gl.GetUniformLocation(program, "offset");
    const GLint count = gl.GetUniformLocation(program, "count");
    ASSERT_GE(offset, 0);
    ASSERT_GE(count, 0);
    const GLfloat wanted[4] = {1, 2, 3, 4};
    const GLfloat other[4] = {5, 6, 7, 8};
    const std::vector<GLfloat> wantedValue(wanted, wanted + 4);
    const std::vector<GLfloat> otherValue(other, other + 4);

    gl.Uniform4fv(offset, 1, wanted);
    gl.Uniform1i(count, 3);
    ASSERT_EQ(UniformValue(program, offset), wantedValue);
    glUniform4fv(offset, 1, other);
    glUniform1i(count, 5);
    const u64 before = GLApi::LeftOutCalls();
    gl.Uniform4fv(offset, 1, wanted);
    gl.Uniform1i(count, 3);
    EXPECT_EQ(GLApi::LeftOutCalls(), before + 2);
    EXPECT_EQ(UniformValue(program, offset), otherValue) << "the repeated value went to GL";

    GLApi::ForgetState();
    gl.UseProgram(program);
    gl.Uniform4fv(offset, 1, wanted);
    gl.Uniform1i(count, 3);
    EXPECT_EQ(UniformValue(program, offset), wantedValue);
    GLint integer = -1;
    glGetUniformiv(program, count, &integer);
    EXPECT_EQ(integer, 3);

    // Linked again under the same name: GL starts the uniforms at zero.
    gl.LinkProgram(program);
    ASSERT_EQ(UniformValue(program, offset), std::vector<GLfloat>(4, 0.0f));
    gl.Uniform4fv(offset, 1, wanted);
    EXPECT_EQ(UniformValue(program, offset), wantedValue);

    glUseProgram(0);
    glDeleteProgram(program);
}

}  // namespace
