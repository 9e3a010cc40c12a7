// Special programs on the GL recorder's fake: compile once per key, link
// once per pair with the special attribute locations, location tables by
// uniform id, failures recorded and refused without GL calls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GFXDriverFixture.h"
#include "support/LogRecorder.h"
#include "support/SpecialProgramTexts.h"

namespace {

using Strings = std::vector<std::string>;

// Shared helpers for binding special programs by key. A test first gives the driver a foreign
// binding with BindSomething, then runs a call that must fail, and ExpectEmptyBindings shows that
// the old binding was cleared and not merely absent from the start.
class ProgramsTest : public ProgramTextsFixture {
protected:
    // A driver that had some other program bound.
    void BindSomething() {
        // Static because the driver keeps bare pointers to this array after the method returns.
        // The contents do not matter, only that the pointers are not null.
        static const i32 locations[192] = {};
        mDriver.CurrentProgram = 77;
        mDriver.VertexUniformLocations = locations;
        mDriver.FragmentUniformLocations = locations;
        mDriver.SamplerLocations = locations;
        mDriver.BoundVertexProgram[1] = 5;
    }
    // No program and no tables: a table left behind would let later uniform writes use the
    // locations of a program that is no longer bound.
    void ExpectEmptyBindings() {
        EXPECT_EQ(mDriver.CurrentProgram, 0u);
        EXPECT_EQ(mDriver.VertexUniformLocations, nullptr);
        EXPECT_EQ(mDriver.FragmentUniformLocations, nullptr);
        EXPECT_EQ(mDriver.SamplerLocations, nullptr);
    }
    // Uses at() so that a name the recorder does not know throws, instead of yielding a zero that
    // could pass for a real location.
    i32 Location(const char* name) { return mRecorder.uniformLocations.at(name); }
};

// Follows one pair, vertex key 7 and fragment key 60, through a first bind, a repeated bind, and a
// bind that shares only its vertex program with the first.
TEST_F(ProgramsTest, PairCompilesAndLinksOnceWithTheDrawPathLocations) {
    LogRecorder log;
    ASSERT_TRUE(Device()->BindSpecialProgram(7, 60, 0));
    EXPECT_EQ(mRecorder.CallsStartingWith("glCreateShader").size(), 2u);
    EXPECT_EQ(mRecorder.CallsStartingWith("glLinkProgram").size(), 1u);
    const Strings attributes = mRecorder.CallsStartingWith("glBindAttribLocation");
    // Seven names cover six locations, because aTexCoord1 and aWeight both ask for 6. GL allows
    // this as long as one program does not use both.
    ASSERT_EQ(attributes.size(), 7u);
    for (const char* expected : {", 0, aPosition)", ", 1, aNormal)", ", 2, aColor)", ", 5, aTexCoord0)",
                                 ", 6, aTexCoord1)", ", 6, aWeight)", ", 7, aMatrix)"}) {
        bool found = false;
        for (const std::string& call : attributes) {
            // Matches only the end of the call, as its beginning holds the program's id, which the
            // test does not fix. The order of the calls is left open.
            found = found || call.find(expected) != std::string::npos;
        }
        EXPECT_TRUE(found) << expected;
    }
    EXPECT_EQ(log.CountPrefix("Created special vertex program "), 1);
    EXPECT_EQ(log.CountPrefix("Created special fragment program "), 1);
    EXPECT_EQ(log.CountPrefix("Created special linked program "), 1);
    // The message puts the fragment key first, the reverse of the arguments to BindSpecialProgram:
    // 0x3c is 60, followed by vertex key 7. It is the last line because linking follows both
    // compiles.
    EXPECT_NE(log.Lines().back().text.find(" : 0x000000000000003c - 0x0000000000000007 ("), std::string::npos);

    // Location tables indexed by uniform id, names from both ends of each
    // table.
    ASSERT_NE(mDriver.CurrentProgram, 0u);
    const i32* lv = mDriver.VertexUniformLocations;
    const i32* lf = mDriver.FragmentUniformLocations;
    const i32* ls = mDriver.SamplerLocations;
    // Stops the test here, since the loop below reads through all three pointers.
    ASSERT_TRUE(lv != nullptr && lf != nullptr && ls != nullptr);
    // Fragment lights take four ids each from 15 on: light 23 starts at 15 + 4 * 23 = 107 with
    // Dir, Half is one further at 108 and Pos three further at 110. Light 31 ends the block at
    // 142. Ids do not always follow the numbers in the names: uVPTexGen1Row0 is 13, while
    // uVPTexGen0Row1 is 16.
    const struct {
        const i32* table;
        u32 id;
        const char* name;
    } cases[] = {
        {lv, 0, "uVPModelViewRow0"},     {lv, 6, "uVPModelViewITRow2"},  {lv, 10, "uVPModelViewProjRow3"},
        {lv, 11, "uVPModelMatrixRow1"},  {lv, 13, "uVPTexGen1Row0"},     {lv, 16, "uVPTexGen0Row1"},
        {lv, 27, "uVPTexGen3Row3"},      {lv, 28, "uVPTexMod0Row0"},     {lv, 35, "uVPTexMod3Row1"},
        {lv, 36, "uVPHeightFogParams"},  {lv, 39, "uVPSpecular"},        {lv, 41, "uVPLight0Half"},
        {lv, 63, "uVPLight5Pos"},        {lv, 64, "uVPCustom0"},         {lv, 72, "uVPSkinMatrices"},
        {lf, 0, "uFPEffectParams"},      {lf, 2, "uFPAlphaParams"},      {lf, 14, "uFPCustom9"},
        {lf, 15, "uFPLight0Dir"},        {lf, 106, "uFPLight22Pos"},     {lf, 107, "uFPLight23Dir"},
        {lf, 108, "uFPLight23Half"},     {lf, 110, "uFPLight23Pos"},     {lf, 142, "uFPLight31Pos"},
        {ls, 0, "uFPTexture0"},          {ls, 7, "uFPTexture7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.table[c.id], Location(c.name)) << c.name;
    }
    // The bound slots hold the keys passed in, not GL ids.
    EXPECT_EQ(mDriver.BoundVertexProgram[1], 7u);
    EXPECT_EQ(mDriver.BoundFragmentProgram[1], 60u);
    EXPECT_EQ(Device()->ShadersCompiled, 2u);
    // Only generic links are counted.
    EXPECT_EQ(Device()->ProgramsLinked, 0u);

    // Second bind and a second pair sharing the vertex program.
    const u32 program = mDriver.CurrentProgram;
    // Forgets the calls of the first bind, so the checks below count only what comes after.
    mRecorder.Clear();
    ASSERT_TRUE(Device()->CreateSpecialVertexProgram(7, 0));
    ASSERT_TRUE(Device()->BindSpecialProgram(7, 60, 0));
    // The prefix covers glCreateShader and glCreateProgram alike.
    EXPECT_TRUE(mRecorder.CallsStartingWith("glCreate").empty());
    EXPECT_EQ(mDriver.CurrentProgram, program);
    ASSERT_TRUE(Device()->BindSpecialProgram(7, 93, 0));
    // Fragment key 93 is new and vertex key 7 is reused, so one shader is made, but the new pair
    // still needs a program of its own.
    EXPECT_EQ(mRecorder.CallsStartingWith("glCreateShader").size(), 1u);
    EXPECT_NE(mDriver.CurrentProgram, program);
    EXPECT_EQ(Device()->SpecialLinkedPrograms.GetCount(), 2u);
}

// Separates failures that are remembered from those that are not: a failed compile or link leaves
// a record that blocks later attempts, while a key without text leaves none.
TEST_F(ProgramsTest, FailuresAreRecordedAndRefusedWithoutGLCalls) {
    struct Case {
        const char* name;
        u64 vertex;
        u64 fragment;
        // Name of the GL call that the recorder makes fail during this case.
        const char* failing;
        std::vector<const char*> logged;
        // Total of linked pairs after the case, counted over all cases so far. Only the failed
        // link adds one, because the other cases stop before a pair is linked.
        u32 linkedRecords;
    } cases[] = {
        {"vertex key without text", 50, 60, "", {}, 0},
        {"fragment key without text", 7, 24, "", {}, 0},
        {"fragment does not compile",
         7,
         64,
         "glCompileShader",
         {"Error compiling fragment shader : fake compile error",
          "Could not create special fragment program : 0x0000000000000040"},
         0},
        {"pair does not link", 7, 60, "glLinkProgram", {"Error linking program : fake link error"}, 1},
    };
    // Built ahead of the loop so that their "Created" messages are logged before a case starts
    // listening. The cases compare the log line for line, and the link case needs both shaders
    // good.
    ASSERT_TRUE(Device()->CreateSpecialVertexProgram(7, 0));
    ASSERT_TRUE(Device()->CreateSpecialFragmentProgram(60, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogRecorder log;
        mRecorder.failing = {c.failing};
        // Repeated in each case, since the failed bind before it has emptied the bindings.
        BindSomething();
        EXPECT_FALSE(Device()->BindSpecialProgram(c.vertex, c.fragment, 0));
        ExpectEmptyBindings();
        // Must stop on a mismatch, because the loop below indexes both lists by the same count.
        ASSERT_EQ(log.Lines().size(), c.logged.size());
        for (size_t i = 0; i < c.logged.size(); ++i) {
            EXPECT_EQ(log.Lines()[i].text, c.logged[i]);
            EXPECT_EQ(log.Lines()[i].level, LogRecorder::kWarning);
        }
        EXPECT_EQ(Device()->SpecialLinkedPrograms.GetCount(), c.linkedRecords);
    }
    // The failed shader and the failed link stay failed: no GL call, no
    // message, even once the driver would succeed.
    mRecorder.failing.clear();
    mRecorder.Clear();
    LogRecorder quiet;
    // Key 64 failed to compile and the pair 7 and 60 failed to link, so these two binds meet one
    // remembered failure of each kind.
    EXPECT_FALSE(Device()->BindSpecialProgram(7, 64, 0));
    EXPECT_FALSE(Device()->BindSpecialProgram(7, 60, 0));
    EXPECT_FALSE(Device()->CreateSpecialFragmentProgram(64, 0));
    EXPECT_TRUE(mRecorder.CallsStartingWith("gl").empty());
    EXPECT_TRUE(quiet.Lines().empty());
    // A key without text records nothing and is tried again.
    EXPECT_FALSE(Device()->SpecialVertexPrograms.Find(50, nullptr));
    // After a release both are made again.
    Device()->ReleaseShaderPrograms();
    EXPECT_TRUE(Device()->BindSpecialProgram(7, 64, 0));
    EXPECT_TRUE(Device()->BindSpecialProgram(7, 60, 0));
}

TEST_F(ProgramsTest, LowLevelTextsAreTranslatedAndAnEmptyTranslationRecordsNothing) {
    // The first argument selects fragment texts. The function is static, so the texts belong to no
    // single device, and both keys are set back to null at the end of the test.
    GFXDevice::SetSpecialProgramText(true, 120,
                                     "!!ARBfp1.0\nATTRIB vColor = fragment.color;\nMOV result.color, vColor;\nEND\n");
    GFXDevice::SetSpecialProgramText(true, 121, "!!ARBfp1.0\nMOV result.texcoord[0], vColor;\nEND\n");
    ASSERT_TRUE(Device()->BindSpecialProgram(7, 120, 0));
    bool translated = false;
    // Looks through all recorded sources, as the vertex shader of key 7 is among them and the
    // order is not assumed.
    for (const auto& source : mRecorder.shaderSources) {
        translated = translated || source.second == "precision mediump float;\n"
                                                    "varying lowp vec4 vColor;\n"
                                                    "void main()\n{\n"
                                                    "gl_FragColor = vec4(vColor);\n}\n";
    }
    EXPECT_TRUE(translated);
    // An unmapped destination empties the translation: nothing compiled,
    // nothing recorded, and the next bind tries again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        mRecorder.Clear();
        EXPECT_FALSE(Device()->BindSpecialProgram(7, 121, 0));
        // Vertex key 7 was already compiled by the bind of 120, so a shader created here could
        // only come from key 121.
        EXPECT_TRUE(mRecorder.CallsStartingWith("glCreateShader").empty());
        EXPECT_FALSE(Device()->SpecialFragmentPrograms.Find(121, nullptr));
    }
    GFXDevice::SetSpecialProgramText(true, 120, nullptr);
    GFXDevice::SetSpecialProgramText(true, 121, nullptr);
}

// Two pairs without a shared key make the counts plain: two programs and four shaders to delete.
TEST_F(ProgramsTest, ReleaseDeletesEverythingAndTheNextBindRebuilds) {
    ASSERT_TRUE(Device()->BindSpecialProgram(7, 60, 0));
    ASSERT_TRUE(Device()->BindSpecialProgram(9, 64, 0));
    mRecorder.Clear();
    Device()->ReleaseShaderPrograms();
    EXPECT_EQ(mRecorder.CallsStartingWith("glDeleteProgram").size(), 2u);
    EXPECT_EQ(mRecorder.CallsStartingWith("glDeleteShader").size(), 4u);
    // Release also drops the current binding, so the driver does not keep pointing at a deleted
    // program.
    ExpectEmptyBindings();
    EXPECT_EQ(Device()->SpecialVertexPrograms.GetCount(), 0u);
    mRecorder.Clear();
    ASSERT_TRUE(Device()->BindSpecialProgram(7, 60, 0));
    // The same pair links again, which shows that its cached record went away with the GL objects.
    EXPECT_EQ(mRecorder.CallsStartingWith("glLinkProgram").size(), 1u);
}

}  // namespace
