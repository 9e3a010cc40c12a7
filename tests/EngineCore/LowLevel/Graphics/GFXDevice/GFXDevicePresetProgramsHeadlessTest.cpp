// Preset generic programs against the generator and translator output of
// the same key, drawn on a 64 x 64 quad by Mesa with the same inputs.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDeviceBuiltinPrograms.h"
#include "support/GLHeadless.h"

namespace {

// Draws the same quad with the preset text of a key and with the text generated and translated for
// that key, then compares the pixels read back. The program under test is one half of each pair
// and a fixed shader is the other: kFeedVertex gives fragment programs known varyings, and the
// show shaders turn the outputs of vertex programs into colours. Draw does all the GL work for one
// picture from textures and a framebuffer that SetUp makes. Differences compares two pictures and
// Cleared counts untouched pixels, so that two blank pictures do not pass as a match.
constexpr int kSize = 64;

// Every varying a generic fragment program reads, varied over the quad.
const char* const kFeedVertex =
    "attribute vec2 aCorner;\n"
    "varying vec4 vColor;\n"
    "varying vec4 vTexCoord0;\n"
    "varying vec4 vTexCoord1;\n"
    "varying vec4 vTexCoord2;\n"
    "varying vec4 vTexCoord3;\n"
    "varying vec4 vNormal;\n"
    "varying vec4 vTangent;\n"
    "varying vec4 vEyePos;\n"
    "varying float vFogCoord;\n"
    "void main() {\n"
    "  vec2 t = aCorner * 0.5 + 0.5;\n"
    "  gl_Position = vec4(aCorner, 0.0, 1.0);\n"
    "  vColor = vec4(0.25 + 0.5 * t.x, 0.7 - 0.4 * t.y, 0.45, 0.2 + 0.7 * t.x * t.y);\n"
    "  float w = 1.0 + 0.5 * t.x;\n"
    "  vTexCoord0 = vec4(t * 1.7 * w, 0.3, w);\n"
    "  vTexCoord1 = vec4(t.yx * 1.3 + 0.1, 0.0, 1.0);\n"
    "  vTexCoord2 = vec4(t * 0.8 + vec2(0.3, 0.05), 0.0, 1.0);\n"
    "  vTexCoord3 = vec4(t.yx * 2.1, 0.0, 1.0);\n"
    "  vNormal = vec4(t.x - 0.5, 0.6 * (t.y - 0.5), 1.0, 0.0);\n"
    "  vTangent = vec4(1.0, 0.2, 0.3 * t.y, t.x > 0.5 ? 1.0 : -1.0);\n"
    "  vEyePos = vec4(4.0 * t.x - 2.0, 3.0 * t.y - 1.5, -2.0 - t.x, 1.0);\n"
    "  vFogCoord = 4.0 * t.y;\n"
    "}\n";

// What a generic vertex program hands on: its colour and fog coordinate.
const char* const kShowColor =
    "precision mediump float;\n"
    "varying lowp vec4 vColor;\n"
    "void main() { gl_FragColor = vColor; }\n";
// The fog coordinate takes the place of alpha, so the vertex alpha is not compared here. The fract
// keeps large values visible: a coordinate of 5 gives 1.85 and shows as 0.85, where a plain output
// would be clamped to 1.
const char* const kShowColorFog =
    "precision mediump float;\n"
    "varying lowp vec4 vColor;\n"
    "varying float vFogCoord;\n"
    "void main() { gl_FragColor = vec4(vColor.rgb, fract(vFogCoord * 0.37)); }\n";

// The four coordinate sets a generic vertex program writes.
const char* const kShowCoordinates =
    "precision mediump float;\n"
    "varying vec4 vTexCoord0;\n"
    "varying vec4 vTexCoord1;\n"
    "varying vec4 vTexCoord2;\n"
    "varying vec4 vTexCoord3;\n"
    "void main() {\n"
    "  gl_FragColor = fract(vec4(vTexCoord0.xy * 1.7 + vTexCoord2.yx * 0.3, vTexCoord1.xy * 2.3 + vTexCoord3.yx * "
    "0.7));\n"
    "}\n";

// Four floats for each uniform, as Draw uploads them all with glUniform4fv.
struct Uniform {
    const char* name;
    float v[4];
};

// One table serves all fragment keys; a program takes the entries it declares. The light
// directions and half vectors are close to unit length, and the values differ from light to light,
// so mixed-up lights change the picture.
const Uniform kFragmentUniforms[] = {
    {"uFPAlphaParams", {0.3f, 0.0f, 0.15f, 0.85f}}, {"uFPEffectParams", {0.06f, -0.03f, 0.0f, 0.7f}},
    {"uFPFogParams", {0.2f, 0.4f, 0.6f, 0.3f}},     {"uFPSpecular", {0.5f, 0.4f, 0.3f, 6.0f}},
    {"uFPLight0Dir", {0.3f, 0.5f, 0.81f, 0.0f}},    {"uFPLight0Half", {0.1f, 0.3f, 0.95f, 0.0f}},
    {"uFPLight0Color", {0.5f, 0.35f, 0.2f, 1.0f}},  {"uFPLight1Dir", {-0.6f, 0.2f, 0.77f, 0.0f}},
    {"uFPLight1Half", {-0.3f, 0.1f, 0.95f, 0.0f}},  {"uFPLight1Color", {0.2f, 0.3f, 0.45f, 1.0f}},
    {"uFPLight2Dir", {0.0f, -0.7f, 0.71f, 0.0f}},   {"uFPLight2Half", {0.0f, -0.35f, 0.94f, 0.0f}},
    {"uFPLight2Color", {0.15f, 0.25f, 0.1f, 1.0f}}, {"uFPLight0Pos", {1.0f, 0.5f, -1.0f, 0.2f}},
    {"uFPLight1Pos", {-1.5f, 0.2f, -1.5f, 0.3f}},   {"uFPLight2Pos", {0.0f, -1.0f, -0.5f, 0.25f}},
    {"uFPLight3Pos", {0.5f, 1.0f, -2.0f, 0.1f}},    {"uFPLight3Color", {0.3f, 0.2f, 0.1f, 1.0f}},
};

// The vertex test overwrites the last two entries by index, uVPSpecular at 12 and
// uVPHeightFogParams at 13, so their places must not move. Row 3 gives w = 0.2 z + 1, which is 1
// for this flat quad, so it still fills the target. The ModelViewIT rows are a turn about X, since
// 0.8 and 0.6 squared add up to 1.
const Uniform kVertexUniforms[] = {
    {"uVPModelViewProjRow0", {1, 0, 0, 0}},
    {"uVPModelViewProjRow1", {0, 1, 0, 0}},
    {"uVPModelViewProjRow2", {0, 0, 1, 0}},
    {"uVPModelViewProjRow3", {0, 0, 0.2f, 1}},
    {"uVPModelViewITRow0", {1, 0, 0, 0}},
    {"uVPModelViewITRow1", {0, 0.8f, 0.6f, 0}},
    {"uVPModelViewITRow2", {0, -0.6f, 0.8f, 0}},
    {"uVPEmissive", {0.1f, 0.15f, 0.2f, 0.5f}},
    {"uVPLight0Dir", {0.3f, 0.5f, 0.81f, 0}},
    {"uVPLight0Half", {0.1f, 0.3f, 0.95f, 0}},
    {"uVPLight0Color", {0.5f, 0.35f, 0.2f, 1}},
    {"uVPShininess", {6, 0, 0, 0}},
    {"uVPSpecular", {0, 0, 0, 0}},
    {"uVPHeightFogParams", {0, 0, 0, 0}},
};

// Holds four small source textures and a 64 x 64 colour target, made anew for each test.
class PresetProgramsHeadless : public HeadlessGLTest {
protected:
    void SetUp() override {
        HeadlessGLTest::SetUp();
        for (u32 unit = 0; unit < 4; ++unit) {
            std::vector<u8> texels(8 * 8 * 4);
            for (u32 i = 0; i < 64; ++i) {
                // The mask wraps the sums to a byte: texel 10 of unit 1 has red 370 + 60 = 430,
                // stored as 174. Red, green and alpha shift with the unit, so sampling the wrong
                // texture shows in the pixels; blue is the same in all four.
                texels[i * 4 + 0] = static_cast<u8>((i * 37 + unit * 60) & 0xFF);
                texels[i * 4 + 1] = static_cast<u8>((i * 91 + unit * 25) & 0xFF);
                texels[i * 4 + 2] = static_cast<u8>((i * 53 + 128) & 0xFF);
                texels[i * 4 + 3] = static_cast<u8>((i * 29 + unit * 70) & 0xFF);
            }
            glGenTextures(1, &mTextures[unit]);
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, mTextures[unit]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
            // There is only level 0, and the default minifying filter needs mipmaps, so without
            // this line the texture would be incomplete and sample as black.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        glGenFramebuffers(1, &mFramebuffer);
        glGenTextures(1, &mTarget);
        // The target is bound on a unit that Draw does not use, so the source textures on units 0
        // to 3 keep their bindings.
        glActiveTexture(GL_TEXTURE7);
        glBindTexture(GL_TEXTURE_2D, mTarget);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        // This attaches to the framebuffer bound at the moment, so the bind has to come first.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTarget, 0);
        glViewport(0, 0, kSize, kSize);
        // Any of these states left on by earlier work could drop or change pixels in the
        // comparison.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // With no buffer bound, glVertexAttribPointer takes plain memory addresses, which is how
        // Draw passes its arrays.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
    }
    void TearDown() override {
        // The default framebuffer is bound again before this one and its texture are deleted.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &mFramebuffer);
        glDeleteTextures(1, &mTarget);
        glDeleteTextures(4, mTextures);
        glUseProgram(0);
        glActiveTexture(GL_TEXTURE0);
        // The enabled arrays still point at locals of Draw that no longer exist, so a later draw
        // must not read through them. The list matches the locations Draw enables; 3 is not among
        // them.
        glDisableVertexAttribArray(0);
        glDisableVertexAttribArray(1);
        glDisableVertexAttribArray(2);
        glDisableVertexAttribArray(4);
        glDisableVertexAttribArray(5);
        glDisableVertexAttribArray(6);
    }

    // Compiles one shader and passes it to the caller, who must delete it. A compile error is
    // reported with the log and the source text, and the result is 0.
    static GLuint Shader(GLenum kind, const char* text) {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok == 0) {
            char log[1024] = {};
            glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
            ADD_FAILURE() << log << "\n" << text;
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    }

    // Draws the quad with the pair; the pixels, or empty on a failure.
    std::vector<u8> Draw(const char* vertexText, const char* fragmentText, const Uniform* uniforms, size_t count) {
        const GLuint vertex = Shader(GL_VERTEX_SHADER, vertexText);
        const GLuint fragment = Shader(GL_FRAGMENT_SHADER, fragmentText);
        // Both texts are compiled before this check, so one run reports errors in either of them.
        if (vertex == 0 || fragment == 0) {
            return {};
        }
        const GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        const struct {
            GLuint location;
            const char* name;
        } attributes[] = {{0, "aCorner"},   {0, "aPosition"},  {1, "aNormal"},   {2, "aColor"},
                          {4, "aLmpCoord"}, {5, "aTexCoord0"}, {6, "aTexCoord1"}};
        // Locations take effect only at the next link, so they are bound before glLinkProgram.
        // aCorner and aPosition can share 0 because a vertex text here uses one or the other, and
        // names the program lacks do no harm.
        for (const auto& a : attributes) {
            glBindAttribLocation(program, a.location, a.name);
        }
        glLinkProgram(program);
        // The attached shaders are only marked here; GL frees them when the program is deleted.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked == 0) {
            char log[1024] = {};
            glGetProgramInfoLog(program, sizeof(log), nullptr, log);
            ADD_FAILURE() << log;
            glDeleteProgram(program);
            return {};
        }
        glUseProgram(program);
        for (size_t i = 0; i < count; ++i) {
            // A name the program does not use gives location -1, which GL ignores without an
            // error. That lets one table serve programs with different uniforms. The program must
            // already be in use, since glUniform calls go to the current one.
            glUniform4fv(glGetUniformLocation(program, uniforms[i].name), 1, uniforms[i].v);
        }
        for (GLint unit = 0; unit < 4; ++unit) {
            char name[24];
            std::snprintf(name, sizeof(name), "uFPTexture%d", unit);
            // A sampler uniform takes the number of the texture unit, not the texture's name.
            glUniform1i(glGetUniformLocation(program, name), unit);
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, mTextures[unit]);
        }
        // Two triangles; per corner a position, a normal, a colour and
        // three coordinate sets.
        const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        // Entries 0 and 3 are the same corner, and so are 2 and 4. They repeat their values in
        // each array, so the two triangles agree along the shared diagonal.
        const float normals[6][3] = {{0, 0, 1}, {0.6f, 0, 0.8f},    {0.3f, 0.3f, 0.9f},
                                     {0, 0, 1}, {0.3f, 0.3f, 0.9f}, {-0.5f, 0.5f, 0.7f}};
        const float colors[6][4] = {{0.2f, 0.4f, 0.6f, 1}, {0.9f, 0.1f, 0.3f, 1}, {0.5f, 0.5f, 0.1f, 1},
                                    {0.2f, 0.4f, 0.6f, 1}, {0.5f, 0.5f, 0.1f, 1}, {0.1f, 0.8f, 0.8f, 1}};
        // Only x and y are given; GL fills in z 0 and w 1. The arrays are read at glDrawArrays, so
        // they must stay alive until then.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, normals);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 0, colors);
        glEnableVertexAttribArray(2);
        const float sets[3][6][2] = {
            {{0.1f, 0.2f}, {0.9f, 0.1f}, {0.8f, 0.7f}, {0.1f, 0.2f}, {0.8f, 0.7f}, {0.2f, 0.9f}},
            {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}},
            {{1, 0.5f}, {0, 0.3f}, {0.2f, 1}, {1, 0.5f}, {0.2f, 1}, {0.6f, 0}}};
        // The three sets go to locations 4, 5 and 6, which are aLmpCoord, aTexCoord0 and
        // aTexCoord1.
        for (GLuint set = 0; set < 3; ++set) {
            glVertexAttribPointer(4 + set, 2, GL_FLOAT, GL_FALSE, 0, sets[set]);
            glEnableVertexAttribArray(4 + set);
        }
        // Magenta marks pixels that no fragment was written to, and Cleared looks for exactly this
        // red, green and blue.
        glClearColor(1.0f, 0.0f, 1.0f, 0.5f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        std::vector<u8> pixels(kSize * kSize * 4);
        // Reading back waits for the draw to finish, so the program can be deleted straight after.
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glUseProgram(0);
        glDeleteProgram(program);
        return pixels;
    }

    // Channels further apart than tolerance.
    static u32 Differences(const std::vector<u8>& a, const std::vector<u8>& b, int tolerance) {
        // A failed Draw returns no pixels. Counting that as a difference keeps two failed draws
        // from passing as equal.
        if (a.size() != b.size() || a.empty()) {
            return 1;
        }
        u32 count = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            // Adds 1 for each channel beyond the tolerance: with a tolerance of 1, 100 against 101
            // adds nothing and 100 against 102 adds 1.
            count += std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])) > tolerance;
        }
        return count;
    }

    // Pixels still holding the clear colour.
    static u32 Cleared(const std::vector<u8>& pixels) {
        u32 count = 0;
        // Adding 3 to the index, rather than taking it from the size, keeps an empty picture from
        // wrapping around; its count is 0. Alpha is not looked at.
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
            count += pixels[i] == 255 && pixels[i + 1] == 0 && pixels[i + 2] == 255;
        }
        return count;
    }

    GLuint mTextures[4] = {};
    GLuint mFramebuffer = 0;
    GLuint mTarget = 0;
};

TEST_F(PresetProgramsHeadless, FragmentPresetsRenderAsTheGeneratorDoes) {
    const u64* keys = nullptr;
    const u32 count = builtin_programs::PresetFragmentKeys(&keys);
    // Fixes the size of the preset table, so adding or removing a preset means changing this
    // number too.
    ASSERT_EQ(count, 111u);
    for (u32 i = 0; i < count; ++i) {
        const u64 key = keys[i];
        // The generator's text is copied into a temporary string that lives until the translation
        // call has returned.
        const std::string generated =
            sDevice->TranslateProgramToGLSL(key, std::string(sDevice->GenerateGenericFragmentProgram(key, 99)).c_str());
        ASSERT_NE(generated, "") << std::hex << key;
        const std::vector<u8> expected =
            Draw(kFeedVertex, generated.c_str(), kFragmentUniforms, std::size(kFragmentUniforms));
        // The same feed shader and uniforms as for the expected picture, so only the fragment text
        // can cause a difference.
        const std::vector<u8> seen = Draw(kFeedVertex, sDevice->FindPresetGenericFragmentProgram(key),
                                          kFragmentUniforms, std::size(kFragmentUniforms));
        // One step in 255 is allowed, as the two texts may round differently.
        EXPECT_EQ(Differences(seen, expected, 1), 0u) << std::hex << key;
        // A fragment program may discard some pixels, but if none were drawn, two empty pictures
        // would match and prove nothing.
        EXPECT_LT(Cleared(seen), static_cast<u32>(kSize * kSize)) << std::hex << key;
    }
}

TEST_F(PresetProgramsHeadless, VertexPresetsDifferOnlyInFogOffsetAndSpecular) {
    const u64* keys = nullptr;
    const u32 count = builtin_programs::PresetVertexKeys(&keys);
    ASSERT_EQ(count, 7u);
    // A copy, because the rounds below change two entries and the table is constant.
    std::vector<Uniform> uniforms(std::begin(kVertexUniforms), std::end(kVertexUniforms));
    for (u32 i = 0; i < count; ++i) {
        const u64 key = keys[i];
        // Bit 0x1000000 marks the fogged keys, and only for them is vFogCoord read and shown.
        const bool fog = (key & 0x1000000) != 0;
        const char* show = fog ? kShowColorFog : kShowColor;
        const std::string generated = sDevice->TranslateProgramToGLSL(
            key, std::string(sDevice->GenerateGenericVertexProgram(key, nullptr, 3)).c_str());
        ASSERT_NE(generated, "") << std::hex << key;
        // No height-fog offset and no specular colour: the same pixels.
        uniforms[13] = {"uVPHeightFogParams", {0, 0, 0, 0}};
        // Set in every round, because the round before left both entries at other values.
        uniforms[12] = {"uVPSpecular", {0, 0, 0, 0}};
        const std::vector<u8> expected = Draw(generated.c_str(), show, uniforms.data(), uniforms.size());
        const std::vector<u8> seen =
            Draw(sDevice->FindPresetGenericVertexProgram(key), show, uniforms.data(), uniforms.size());
        EXPECT_EQ(Differences(seen, expected, 1), 0u) << std::hex << key;
        // Vertex programs have to cover the whole target, so not one pixel may keep the clear
        // colour.
        EXPECT_EQ(Cleared(seen), 0u) << std::hex << key;
        // A second pair of pictures compares the four coordinate sets, which the colour pictures
        // do not show.
        EXPECT_EQ(Differences(Draw(sDevice->FindPresetGenericVertexProgram(key), kShowCoordinates, uniforms.data(),
                                   uniforms.size()),
                              Draw(generated.c_str(), kShowCoordinates, uniforms.data(), uniforms.size()), 1),
                  0u)
            << std::hex << key;
        // The generator adds the offset to the fog coordinate; the preset
        // keeps w. Only key 0x8 and its fogged form add specular.
        uniforms[13] = {"uVPHeightFogParams", {0, 0, 0.9f, 0}};
        // Both entries change at once; the two checks below tell their effects apart by the key's
        // bits.
        uniforms[12] = {"uVPSpecular", {0.4f, 0.4f, 0.4f, 0}};
        const std::vector<u8> offsetGenerated = Draw(generated.c_str(), show, uniforms.data(), uniforms.size());
        const std::vector<u8> offsetPreset =
            Draw(sDevice->FindPresetGenericVertexProgram(key), show, uniforms.data(), uniforms.size());
        // The preset's picture must change exactly when bit 0x8 is set, which is the specular
        // term. A fogged key without that bit stays the same, so its preset does not react to the
        // offset.
        EXPECT_EQ(Differences(offsetPreset, seen, 1) == 0, (key & 0x8) == 0) << std::hex << key;
        // The generated text changes exactly for the fogged keys. An unfogged 0x8 must stay the
        // same here although the specular colour was raised.
        EXPECT_EQ(Differences(offsetGenerated, expected, 1) == 0, !fog) << std::hex << key;
    }
}

TEST_F(PresetProgramsHeadless, LookupIsExactAndCanBeSwitchedOff) {
    EXPECT_STRNE(sDevice->FindPresetGenericVertexProgram(0x8), "");
    // One bit away from 0x8, so a near key must not be taken for a match.
    EXPECT_STREQ(sDevice->FindPresetGenericVertexProgram(0x9), "");
    // The low 32 bits equal 0x8, so a lookup that cut the key to 32 bits would wrongly find it.
    EXPECT_STREQ(sDevice->FindPresetGenericVertexProgram(0x100000008ull), "");
    EXPECT_STRNE(sDevice->FindPresetGenericFragmentProgram(0x808140020302ull), "");
    EXPECT_STREQ(sDevice->FindPresetGenericFragmentProgram(0x808140020303ull), "");
    // Extra high bits must count for fragment keys as well, up to bit 63.
    EXPECT_STREQ(sDevice->FindPresetGenericFragmentProgram(0x100000101ull | (1ull << 63)), "");
    EXPECT_STREQ(sDevice->FindPresetGenericFragmentProgram(0x101ull << 32), "");
    // The switch acts on the next lookup: 0x8 was found above and must not be found now.
    sDevice->PresetProgramsEnabled = false;
    EXPECT_STREQ(sDevice->FindPresetGenericVertexProgram(0x8), "");
    EXPECT_STREQ(sDevice->FindPresetGenericFragmentProgram(0x101), "");
    // Put back so that later lookups on this device find the presets again. The checks above do
    // not stop the test when they fail, so this line is still reached.
    sDevice->PresetProgramsEnabled = true;
}

}  // namespace
