// Generic programs compiled and linked by Mesa: location slots against the
// driver's own lookups, the link message, the frame statistics, and every
// key pair the descriptor rules give for a table of lit draws.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "support/GLHeadless.h"
#include "support/LogRecorder.h"

namespace {

// Links real shader programs through the driver and checks the device's own bookkeeping against
// what the driver reports. Tests go through Bind, which creates both shaders and links them, then
// read the stored result back through Record with the same two keys. The device is shared between
// tests, so its programs are released before and after each one. A test that counts work must also
// end the frame first, because the statistics run per frame.
class ProgramsHeadless : public HeadlessGLTest {
protected:
    void SetUp() override {
        HeadlessGLTest::SetUp();
        sDevice->ReleaseShaderPrograms();
    }
    void TearDown() override { sDevice->ReleaseShaderPrograms(); }

    // Makes (v, f) the current program through the cache path.
    bool Bind(u64 vertexKey, u64 fragmentKey) {
        const GFXProgramPairKey pair = GFXProgramPairKey::Make(vertexKey, fragmentKey);
        // The chain stops at the first failure, so linking is tried only once both shaders exist.
        // The fragment shader comes first, and the message test depends on that order in the log.
        return sDevice->CreateGenericFragmentProgram(fragmentKey) && sDevice->CreateGenericVertexProgram(vertexKey) &&
               sDevice->LinkGenericProgram(pair);
    }
    const LinkedProgram* Record(u64 vertexKey, u64 fragmentKey) {
        u32 index = 0;
        // Two steps: the pair key finds an entry in GenericLinkedPrograms, and the value stored
        // there is the index of the record in LinkedRecords. Null means the pair has no entry.
        if (!sDevice->GenericLinkedPrograms.Find(GFXProgramPairKey::Make(vertexKey, fragmentKey), &index)) {
            return nullptr;
        }
        return &sDevice->LinkedRecords.Get(sDevice->GenericLinkedPrograms.GetValueAt(index));
    }
};

TEST_F(ProgramsHeadless, LocationSlotsMatchTheDriver) {
    ASSERT_TRUE(Bind(0x8, 0x101));
    ASSERT_TRUE(Bind(0x100, 0x100000101));
    GLApi& gl = GLApi::Get();
    char name[32];
    for (auto [v, f] : {std::pair<u64, u64>{0x8, 0x101}, std::pair<u64, u64>{0x100, 0x100000101}}) {
        const LinkedProgram* record = Record(v, f);
        ASSERT_NE(record, nullptr);
        const GLuint program = static_cast<GLuint>(record->Program);
        for (u32 i = 0; i < program_names::kVertexUniforms; ++i) {
            program_names::VertexUniform(i, name, sizeof(name));
            // GL answers -1 for a name that is not an active uniform, so the stored slot must be
            // -1 for absent uniforms as well as right for present ones.
            EXPECT_EQ(record->VertexLocations[i], gl.GetUniformLocation(program, name)) << name;
        }
        for (u32 i = 0; i < program_names::kFragmentUniforms; ++i) {
            program_names::FragmentUniform(i, name, sizeof(name));
            EXPECT_EQ(record->FragmentLocations[i], gl.GetUniformLocation(program, name)) << name;
        }
        for (u32 i = 0; i < program_names::kSamplers; ++i) {
            std::snprintf(name, sizeof(name), "uFPTexture%u", i);
            EXPECT_EQ(record->SamplerLocations[i], gl.GetUniformLocation(program, name)) << name;
        }
        EXPECT_EQ(record->VertexLocations[72], -1);
        EXPECT_EQ(record->FragmentLocations[142], -1);
        EXPECT_EQ(record->SamplerLocations[1], -1);
    }
    // The comparison with the driver would also pass if every location were -1. These checks pin
    // slots that must be real: light 0's direction sits in vertex slot 40 for the first pair and
    // in fragment slot 15 for the second.
    EXPECT_NE(Record(0x8, 0x101)->VertexLocations[40], -1);            // uVPLight0Dir
    EXPECT_EQ(Record(0x8, 0x101)->FragmentLocations[15], -1);          // uFPLight0Dir
    EXPECT_NE(Record(0x100, 0x100000101)->FragmentLocations[15], -1);  // uFPLight0Dir
    EXPECT_EQ(Record(0x100, 0x100000101)->VertexLocations[40], -1);
}

TEST_F(ProgramsHeadless, MessagesAndFrameStatistics) {
    // Closes the current frame so that the totals below count this one Bind alone.
    sDevice->EndFrame();
    LogRecorder log;
    ASSERT_TRUE(Bind(0x100000000, 0x101));
    const LinkedProgram* record = Record(0x100000000, 0x101);
    ASSERT_NE(record, nullptr);
    GLint uniforms = 0;
    GLApi::Get().GetProgramiv(static_cast<GLuint>(record->Program), GL_ACTIVE_UNIFORMS, &uniforms);
    char expected[160];
    // The fragment key is printed before the vertex key, the reverse of Bind's argument order.
    std::snprintf(expected, sizeof(expected),
                  "Created generic linked program %d : 0x0000000000000101 - 0x0000000100000000 (%d uniforms)",
                  record->Program, uniforms);
    EXPECT_EQ(log.Count(expected), 1);
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0].text.rfind("Created generic fragment program ", 0), 0u);
    // The 21 characters are 5 for " : 0x" and 16 hex digits. The object number in front of them is
    // chosen by the driver, so it is not compared.
    EXPECT_EQ(log.Lines()[0].text.substr(log.Lines()[0].text.size() - 21), " : 0x0000000000000101");
    EXPECT_EQ(log.Lines()[1].text.substr(log.Lines()[1].text.size() - 21), " : 0x0000000100000000");
    EXPECT_EQ(sDevice->ShadersCompiled, 2u);
    EXPECT_EQ(sDevice->ProgramsLinked, 1u);
    EXPECT_GT(sDevice->ShaderCompileTime, 0.0f);
    sDevice->EndFrame();
    // EndFrame moves the running totals into the Last fields and restarts them from zero.
    EXPECT_EQ(sDevice->LastShadersCompiled, 2u);
    EXPECT_EQ(sDevice->LastProgramsLinked, 1u);
    EXPECT_GT(sDevice->LastShaderCompileTime, 0.0f);
    EXPECT_GT(sDevice->LastProgramLinkTime, 0.0f);
    EXPECT_EQ(sDevice->ShadersCompiled, 0u);
    EXPECT_EQ(sDevice->ProgramsLinked, 0u);
    EXPECT_EQ(sDevice->ShaderCompileTime, 0.0f);
}

TEST_F(ProgramsHeadless, GoldenKeysCompileAndLink) {
    LogRecorder log;
    for (u64 v : {0x0ull, 0x8ull, 0x200004ull}) {
        for (u64 f : {0x0ull, 0x101ull, 0x100028101ull}) {
            // The third fragment key is paired only with vertex keys that have the bits 0x200100
            // set, so 0x8 becomes 0x200108 there.
            EXPECT_TRUE(Bind(v | (f == 0x100028101ull ? 0x200100ull : 0), f)) << std::hex << v << " " << f;
        }
    }
    // Lightmap, second layer, normal map and specular map: the specular
    // map's unit 4 has no coordinate set of its own.
    EXPECT_TRUE(Bind(0x600100, 0x10022C102));
    for (const LogRecorder::Line& line : log.Lines()) {
        EXPECT_NE(line.level, LogRecorder::kWarning) << line.text;
    }
}

}  // namespace
