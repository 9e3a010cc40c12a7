// The real GLApi leaves out calls whose effect GL already has. These tests
// drive it on the headless context and read GL's own state back: a name
// freed and handed out again, or state changed outside the table, must
// never leave GL short of a call it needs.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "support/GLHeadless.h"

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

    // A linked program made with GL directly.
    static GLuint LinkedProgram(GLuint program) {
        const char* vertex = "attribute vec4 p; void main() { gl_Position = p; }";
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
         [](GLuint, const GLuint*) { glActiveTexture(GL_TEXTURE0); }, [] { return Integer(GL_ACTIVE_TEXTURE); },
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

}  // namespace
