// The draw path on Mesa's software rasteriser: a coloured triangle from a
// client-memory vertex buffer through the device's streams, constants and
// draw, and a textured quad through a special program, read back pixel by
// pixel.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstring>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/GLHeadless.h"
#include "support/SpecialProgramTexts.h"

namespace {

// Draws with a hand-made program in one test and a special program in the other, then compares the
// window with the expected colours.
class DrawHeadless : public HeadlessGLTest {
protected:
    // Position through the four MVP rows, colour as given.
    static GLuint Program() {
        // The matrix arrives as four separate rows, so each component of the clip position is one
        // dot product with the position, whose w is 1.
        const char* vertex =
            "attribute vec3 aPosition;\n"
            "attribute vec4 aColor;\n"
            "uniform vec4 uVPModelViewProjRow0;\n"
            "uniform vec4 uVPModelViewProjRow1;\n"
            "uniform vec4 uVPModelViewProjRow2;\n"
            "uniform vec4 uVPModelViewProjRow3;\n"
            "varying vec4 vColor;\n"
            "void main() {\n"
            "  vec4 p = vec4(aPosition, 1.0);\n"
            "  gl_Position = vec4(dot(p, uVPModelViewProjRow0), dot(p, uVPModelViewProjRow1),\n"
            "                     dot(p, uVPModelViewProjRow2), dot(p, uVPModelViewProjRow3));\n"
            "  vColor = aColor;\n"
            "}\n";
        const char* fragment = "precision mediump float;\nvarying vec4 vColor;\nvoid main() { gl_FragColor = vColor; }\n";
        const GLuint program = glCreateProgram();
        for (GLenum kind : {GLenum(GL_VERTEX_SHADER), GLenum(GL_FRAGMENT_SHADER)}) {
            const GLuint shader = glCreateShader(kind);
            const char* source = kind == GL_VERTEX_SHADER ? vertex : fragment;
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
            // Deleting an attached shader only marks it; it lives on until the program goes.
            glDeleteShader(shader);
        }
        // Attribute locations take effect at link time, so they have to be bound before
        // glLinkProgram.
        glBindAttribLocation(program, 0, "aPosition");
        glBindAttribLocation(program, 2, "aColor");
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        // Compile results are not queried: a stage that failed to compile makes the link fail,
        // which the caller sees as 0.
        return linked != 0 ? program : 0;
    }
};

TEST_F(DrawHeadless, Format5TriangleFillsExactlyItsPixels) {
    GFXDevice* device = sDevice;
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    const GLuint program = Program();
    ASSERT_NE(program, 0u);
    // GL ignores uniform writes to location -1, so constants this program does not have are
    // dropped silently. Just entries 7 to 10, the matrix rows, get real locations.
    i32 vertexLocations[73];
    i32 fragmentLocations[141];
    for (i32& l : vertexLocations) {
        l = -1;
    }
    for (i32& l : fragmentLocations) {
        l = -1;
    }
    const char* rows[4] = {"uVPModelViewProjRow0", "uVPModelViewProjRow1", "uVPModelViewProjRow2",
                           "uVPModelViewProjRow3"};
    for (u32 i = 0; i < 4; ++i) {
        vertexLocations[7 + i] = glGetUniformLocation(program, rows[i]);
    }

    // Pixel coordinates through an orthographic projection: the lower-left
    // half of the window, below the diagonal x + y = 256.
    GFXVertexBuffer* triangle = nullptr;
    // A format 5 vertex takes 16 bytes here: three floats of position, then four colour bytes at
    // offset 12.
    ASSERT_TRUE(GFXVertexBuffer::Create(5, 0, 0, 3, &triangle));
    ASSERT_TRUE(triangle->Lock(GFXVertexBuffer::kLockWrite, 0, 0));
    const float corners[3][3] = {{0, 0, 0}, {256, 0, 0}, {0, 256, 0}};
    for (u32 i = 0; i < 3; ++i) {
        std::memcpy(triangle->GetLockPointer() + i * 16, corners[i], 12);
        std::memcpy(triangle->GetLockPointer() + i * 16 + 12, "\xC8\x40\x10\xFF", 4);
    }
    triangle->Unlock();

    ASSERT_TRUE(device->BeginFrame(true, true, true));
    ASSERT_TRUE(device->Clear(true, false, false, true, 0x000000FF, true, true, true, true));
    // With depth test, blending and culling off, each covered pixel takes exactly the vertex
    // colour, whichever way the triangle winds.
    driver->SetPendingState(GFXDeviceGLES2::kDepthTest, 0);
    driver->SetPendingState(GFXDeviceGLES2::kBlendEnable, 0);
    driver->SetPendingState(GFXDeviceGLES2::kCullEnable, 0);
    // The program is installed by hand, so its location tables have to be installed with it, and
    // before the constants are committed.
    driver->CurrentProgram = program;
    driver->VertexUniformLocations = vertexLocations;
    driver->FragmentUniformLocations = fragmentLocations;
    device->WorldMatrix = Matrix44::Identity();
    device->ViewMatrix = Matrix44::Identity();
    // Maps 0..256 to -1..1 on both axes, so position 128 lands on 0, the middle of the window.
    Matrix44::SetOrthographic(device->ProjectionMatrix, {0, 0}, {256, 256}, -1, 1, false);
    device->CommitTransformConstants();
    device->SetBoundVertexBuffer(triangle);
    // The test gives up its own reference before drawing; from here the device's binding has to
    // keep the buffer alive, until null is bound at the end.
    triangle->Release();
    device->BindVertexAttributes();
    device->PrimitiveType = 0;
    ASSERT_TRUE(device->DrawPrimitives());
    EXPECT_EQ(device->DrawCallCount, 1u);

    PNGImage image;
    ASSERT_TRUE(ReadWindow(device, &image));
    u32 wrong = 0;
    for (u32 row = 0; row < kHeight; ++row) {
        // Image rows run from the top down while GL's y runs upwards, so row 0 is y = 255.
        const u32 y = kHeight - 1 - row;
        for (u32 x = 0; x < kWidth; ++x) {
            // The centre of pixel (x, y) lies at (x + 0.5, y + 0.5), so it is on the diagonal x +
            // y = 256 exactly when x + y is 255. Smaller sums are inside, larger ones outside.
            if (x + y == 255) {
                continue;  // centres on the edge: the fill rule decides
            }
            const u8* p = image.Pixel(x, row);
            const bool inside = x + y < 255;
            const bool red = p[0] == 0xC8 && p[1] == 0x40 && p[2] == 0x10;
            const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
            // Mismatches are counted and checked once, which avoids a message for each wrong
            // pixel.
            wrong += inside ? !red : !black;
        }
    }
    EXPECT_EQ(wrong, 0u);
    device->SetBoundVertexBuffer(nullptr);
    driver->CurrentProgram = 0;
    // The tables are local arrays, so the driver must let go of them before the test returns.
    driver->VertexUniformLocations = nullptr;
    driver->FragmentUniformLocations = nullptr;
    glDeleteProgram(program);
    device->EndFrame();
    device->ResetRenderState();
}

// A 2 x 2 texture stretched over the window by a white format-6 quad
// drawn with the special pair (7, 60): each quarter shows its texel.
TEST_F(DrawHeadless, Format6QuadShowsItsTexture) {
    GFXDevice* device = sDevice;
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    InstallSpecialProgramTexts();
    // Four RGBA texels, red and green in the first row, blue and white in the second. GL takes the
    // first row as the bottom one.
    const u8 texels[16] = {0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    u32 texture = 0;
    u32 words[2] = {};
    // The name and both words are written here and handed back to DestroyTexture at the end.
    ASSERT_TRUE(device->CreateTexture(&texture, 3, 2, 2, 1, 0, 0, texels, 3, &words[0], &words[1]));

    GFXVertexBuffer* quad = nullptr;
    ASSERT_TRUE(GFXVertexBuffer::Create(6, 0, 0, 6, &quad));
    // 24 bytes are 12 of position, 4 of colour and 8 of texture coordinates, which are the offsets
    // written below.
    ASSERT_EQ(quad->GetStride(), 24u);
    ASSERT_TRUE(quad->Lock(GFXVertexBuffer::kLockWrite, 0, 0));
    // Two triangles that share the diagonal from (0, 0) to (1, 1). Each corner serves as the
    // texture coordinate and, times 256, as the position.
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
    // Binding comes before the commit, so that the matrix constants go to this program.
    ASSERT_TRUE(device->BindSpecialProgram(7, 60, 0));
    device->WorldMatrix = Matrix44::Identity();
    device->ViewMatrix = Matrix44::Identity();
    Matrix44::SetOrthographic(device->ProjectionMatrix, {0, 0}, {256, 256}, -1, 1, false);
    device->CommitTransformConstants();
    device->SetBoundVertexBuffer(quad);
    quad->Release();
    device->BindVertexAttributes();
    device->PrimitiveType = 0;
    ASSERT_TRUE(device->DrawPrimitives());

    PNGImage image;
    ASSERT_TRUE(ReadWindow(device, &image));
    u32 wrong = 0;
    for (u32 row = 0; row < kHeight; ++row) {
        const u32 y = kHeight - 1 - row;
        for (u32 x = 0; x < kWidth; ++x) {
            // Picks the texel by quarter: pixel x = 200, y = 50 gives (0 + 1) * 4 = 4, green; x =
            // 10, y = 200 gives (2 + 0) * 4 = 8, blue.
            const u8* expected = texels + ((y < 128 ? 0 : 2) + (x < 128 ? 0 : 1)) * 4;
            const u8* p = image.Pixel(x, row);
            wrong += p[0] != expected[0] || p[1] != expected[1] || p[2] != expected[2];
        }
    }
    EXPECT_EQ(wrong, 0u);
    device->SetBoundVertexBuffer(nullptr);
    // The unit's name is cleared before the texture is destroyed, so that the driver's state does
    // not keep a dead name for later draws.
    unit.TextureName = 0;
    device->DestroyTexture(&texture, &words[0], &words[1]);
    // Programs made from the installed texts are released before the texts are removed, so that
    // neither reaches the next test.
    device->ReleaseShaderPrograms();
    RemoveSpecialProgramTexts();
    device->EndFrame();
    device->ResetRenderState();
}

}  // namespace
