// A bolt drawn: the ribbon of a 9-point main bolt, taken from the line
// renderer's runtime mesh as it stands, drawn headless with a generated
// 4 x 4 atlas and compared with the reference image beside this test.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <vector>

#include "Common/KVRX/PowerBolt.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "Sources/Common/KVRX/BoltFixture.h"
#include "support/GLHeadless.h"

using Value = OVXX::AIVariable;

namespace {

// Window and reference image are both 256 x 256, so a change here calls for a new reference image.
constexpr u16 kSize = 256;
constexpr u32 kAtlas = 64;  // texels; cells of 16 x 16

// Cell (column, row): a colour by row, a darker frame and a bright stripe
// whose place tells the column.
std::vector<u8> AtlasTexels() {
    // The four colours differ clearly, so a ribbon that takes a cell from the wrong row shows up
    // in the image. Index 0 is the top row of the atlas, which holds cells 0 to 3.
    static constexpr std::array<std::array<u8, 3>, 4> kRowColours = {
        {{{0x40, 0x80, 0xFF}}, {{0x40, 0xE0, 0x60}}, {{0xE0, 0xC0, 0x30}}, {{0xFF, 0x40, 0x40}}}};
    std::vector<u8> texels(kAtlas * kAtlas * 4);
    for (u32 y = 0; y < kAtlas; ++y) {
        // Texture rows run from v = 0 at the bottom; atlas row 0 is at v = 1.
        const u32 row = 3 - y / 16;
        for (u32 x = 0; x < kAtlas; ++x) {
            const u32 column = x / 16;
            const u32 inX = x % 16;
            const u32 inY = y % 16;
            u8* t = &texels[(y * kAtlas + x) * 4];
            const bool frame = inX == 0 || inX == 15 || inY == 0 || inY == 15;
            // The stripe is a quarter of a cell wide: column 2 lights inX 8 to 11. In columns 0
            // and 3 the frame, which is chosen first below, covers the outermost texel of the
            // stripe.
            const bool stripe = inX / 4 == column;
            for (u32 c = 0; c < 3; ++c) {
                const u32 base = kRowColours[row][c];
                t[c] = static_cast<u8>(frame ? base / 3 : (stripe ? 0xFF : base));
            }
            t[3] = 0xFF;
        }
    }
    return texels;
}

// Builds the small program that stands in for a material and hands back the location of its
// sampler. The matrix comes as four rows, each dotted with the position, because the test feeds
// the rows to four separate uniforms. Compile errors are not read one by one: a shader that failed
// to compile also fails the link, and the result is then 0.
GLuint RibbonProgram(GLint* sampler) {
    const char* vertex =
        "attribute vec3 aPosition;\n"
        "attribute vec2 aTexCoord;\n"
        "uniform vec4 uVPModelViewProjRow0;\n"
        "uniform vec4 uVPModelViewProjRow1;\n"
        "uniform vec4 uVPModelViewProjRow2;\n"
        "uniform vec4 uVPModelViewProjRow3;\n"
        "varying vec2 vTexCoord;\n"
        "void main() {\n"
        "  vec4 p = vec4(aPosition, 1.0);\n"
        "  gl_Position = vec4(dot(p, uVPModelViewProjRow0), dot(p, uVPModelViewProjRow1),\n"
        "                     dot(p, uVPModelViewProjRow2), dot(p, uVPModelViewProjRow3));\n"
        "  vTexCoord = aTexCoord;\n"
        "}\n";
    const char* fragment =
        "precision mediump float;\n"
        "uniform sampler2D uAtlas;\n"
        "varying vec2 vTexCoord;\n"
        "void main() { gl_FragColor = texture2D(uAtlas, vTexCoord); }\n";
    const GLuint program = glCreateProgram();
    for (GLenum kind : {GLenum(GL_VERTEX_SHADER), GLenum(GL_FRAGMENT_SHADER)}) {
        const GLuint shader = glCreateShader(kind);
        const char* source = kind == GL_VERTEX_SHADER ? vertex : fragment;
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // Deleting an attached shader only marks it; GL keeps it until the program goes, so
        // deleting the program later frees both shaders.
        glDeleteShader(shader);
    }
    // The driver's attribute locations of positions and texture set 0.
    glBindAttribLocation(program, 0, "aPosition");
    // Bindings take effect at the next link, so both must stand before glLinkProgram.
    glBindAttribLocation(program, 5, "aTexCoord");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    *sampler = glGetUniformLocation(program, "uAtlas");
    return linked != 0 ? program : 0;
}

// The device is made once for the suite and kept in a static member, so a test must leave its
// state as it found it. A failed start shows as a null device, which the test checks first.
class BoltRendererDrawing : public BoltFixture {
protected:
    static void SetUpTestSuite() { sDevice = StartHeadlessDevice(kSize, kSize); }
    static void TearDownTestSuite() {
        StopHeadlessDevice(sDevice);
        sDevice = nullptr;
    }

    static GFXDevice* sDevice;
};

GFXDevice* BoltRendererDrawing::sDevice = nullptr;

}  // namespace

// Builds a bolt through its normal start and update, then draws the buffers left in subset 0
// directly through the device, with a program and state of the test's own. What is compared is
// therefore the geometry and the atlas coordinates, not the engine's materials.
TEST_F(BoltRendererDrawing, ANinePointRibbonShowsItsAtlasCells) {
    ASSERT_NE(sDevice, nullptr);
    SetVariable("nImageRatio", 1.0f);  // ribbons 4 wide
    const std::vector<Value> settings = AllSettings({{PowerBolt::kArgBoltHeight, N(30)}});
    PowerBolt bolt(static_cast<i32>(settings.size()), settings.data());
    // Draws in [0, 1): small deviations to +X and +Y, and mixed cells.
    engine.ScriptRandom({0.3f, 0.6f, 0.9f, 0.1f, 0.2f, 0.7f, 0.45f, 0.85f, 0.05f});
    Start(bolt);
    Update(bolt);
    // With draws of 0 a walk from height 30 gives 8 points; the sideways draws make the way longer
    // and add the ninth. The triangle count below relies on it.
    ASSERT_EQ(bolt.GetBolts()[0].points.size(), 9u);
    GFXMeshSubset* subset = Mesh()->GetSubset(0);
    ASSERT_NE(subset->GetVertexBuffer(), nullptr);
    ASSERT_NE(subset->GetIndexBuffer(), nullptr);

    GFXDevice* device = sDevice;
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    GLint sampler = -1;
    const GLuint program = RibbonProgram(&sampler);
    ASSERT_NE(program, 0u);
    std::array<i32, 73> vertexLocations;
    std::array<i32, 141> fragmentLocations;
    std::array<i32, GFXDeviceGLES2::kTextureUnitCount> samplerLocations;
    // GL ignores a uniform upload to location -1, so whatever constants the driver sends that this
    // program lacks do no harm. Only the four matrix rows and sampler 0 get real locations.
    vertexLocations.fill(-1);
    fragmentLocations.fill(-1);
    samplerLocations.fill(-1);
    samplerLocations[0] = sampler;
    const char* rows[4] = {"uVPModelViewProjRow0", "uVPModelViewProjRow1", "uVPModelViewProjRow2",
                           "uVPModelViewProjRow3"};
    for (u32 i = 0; i < 4; ++i) {
        vertexLocations[7 + i] = glGetUniformLocation(program, rows[i]);
    }
    const std::vector<u8> texels = AtlasTexels();
    u32 texture = 0;
    u32 words[2] = {};
    // The two words filled in here are needed again by DestroyTexture, so they stay alive until
    // the cleanup.
    ASSERT_TRUE(device->CreateTexture(&texture, 3, kAtlas, kAtlas, 1, 0, 0, texels.data(), 3, &words[0], &words[1]));

    ASSERT_TRUE(device->BeginFrame(true, true, true));
    ASSERT_TRUE(device->Clear(true, false, false, true, 0x101018FF, true, true, true, true));
    // Without depth test, blending and culling each quad shows whatever its winding or alpha, and
    // where two quads overlap the later one wins.
    driver->SetPendingState(GFXDeviceGLES2::kDepthTest, 0);
    driver->SetPendingState(GFXDeviceGLES2::kBlendEnable, 0);
    driver->SetPendingState(GFXDeviceGLES2::kCullEnable, 0);
    TextureUnitState& unit = driver->TextureUnits[0];
    unit.TextureName = texture;
    unit.WrapS = unit.WrapT = 21;
    unit.MagFilter = 29;  // nearest
    unit.MinFilter = 23;
    driver->CurrentProgram = program;
    driver->VertexUniformLocations = vertexLocations.data();
    driver->FragmentUniformLocations = fragmentLocations.data();
    driver->SamplerLocations = samplerLocations.data();
    // The line renderer's local space: x from -18 to 18, y from -1 to 35.
    device->WorldMatrix = Matrix44::Identity();
    device->ViewMatrix = Matrix44::Identity();
    // 36 units over 256 pixels make about 7.1 pixels a unit, so the ribbon of width 4 is about 28
    // pixels wide and its height of 30 fits with a margin.
    Matrix44::SetOrthographic(device->ProjectionMatrix, {-18, -1}, {18, 35}, -1, 1, false);
    // Comes after all three matrices are set, as the constants are made from them.
    device->CommitTransformConstants();
    device->SetBoundVertexBuffer(subset->GetVertexBuffer());
    device->SetBoundIndexBuffer(subset->GetIndexBuffer());
    device->BindVertexAttributes();
    device->PrimitiveType = 0;
    ASSERT_TRUE(device->DrawPrimitives());
    // 9 points make 8 quads of 2 triangles.
    EXPECT_EQ(device->TriangleCount, 16u);

    PNGImage image;
    ASSERT_TRUE(ReadWindow(device, &image));
    std::string why;
    // An EXPECT, so that a picture that differs still lets the cleanup below run; an ASSERT would
    // leave the function here.
    EXPECT_TRUE(MatchReference("Sources/Common/KVRX/references/bolt-ribbon.png", image, &why)) << why;

    // The device and driver outlive this test, while the location tables are local arrays and the
    // buffers belong to the mesh. Each pointer handed over above is taken back before those go
    // away.
    device->SetBoundVertexBuffer(nullptr);
    device->SetBoundIndexBuffer(nullptr);
    unit.TextureName = 0;
    driver->CurrentProgram = 0;
    driver->VertexUniformLocations = nullptr;
    driver->FragmentUniformLocations = nullptr;
    driver->SamplerLocations = nullptr;
    device->DestroyTexture(&texture, &words[0], &words[1]);
    glDeleteProgram(program);
    device->EndFrame();
    device->ResetRenderState();
}
