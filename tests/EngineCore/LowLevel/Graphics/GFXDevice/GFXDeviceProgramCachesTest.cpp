// The six program caches on the GL recorder's fake: generic binds, failed
// keys, release, the linked-program switch, allocation on a hit and record
// addresses that survive the tables' growth.

#include <gtest/gtest.h>

#include <string>

#include "../GFXDriverFixture.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/LogRecorder.h"
#include "support/SpecialProgramTexts.h"

namespace {

// Drives the device's shader and linked-program tables through a fake GL driver and checks them by
// the GL calls recorded, the messages logged and the records left behind. A bind turns the current
// descriptors into keys, looks up or creates the shader records, then looks up or links the pair
// and makes it current in the driver. Failed shaders keep a record too, so a key is not tried
// again until the tables are released. The tests often clear the recorder between two steps, so
// that later counts cover the second step alone.
class ProgramCachesTest : public DriverFixture {
protected:
    void SetUp() override {
        DriverFixture::SetUp();
        InstallSpecialProgramTexts();
        GFXDevice* device = Device();
        device->Caps.VertexPrograms = 1;
        device->Caps.FragmentPrograms = 1;
        device->Caps.MaxTextureUnits = 4;
        device->Caps.MaxVertexUniformVectors = 256;
        device->VertexProgramsEnabled = 1;
        device->FragmentProgramsEnabled = 1;
        // With both descriptors zeroed the generic vertex and fragment keys are 0, which the tests
        // below look up and expect in messages.
        device->VertexDescriptor = {};
        device->FragmentDescriptor = {};
    }
    // Programs are released before the base fixture is taken down, because releasing them issues
    // GL calls that need the fake driver.
    void TearDown() override {
        Device()->ReleaseShaderPrograms();
        RemoveSpecialProgramTexts();
        DriverFixture::TearDown();
    }
    // The generic pair of the current descriptors, fragment program made
    // first as the fragment stage does.
    bool BindGeneric() {
        GFXDevice* device = Device();
        // The result is dropped on purpose: a fragment program that failed is found again by the
        // bind, whose return value reports it.
        device->CreateGenericFragmentProgram(device->MakeGenericFragmentProgramKey(device->FragmentDescriptor));
        return device->BindGenericProgram();
    }
    // Sums the records of all six tables. Records of failed shaders count as well.
    u32 TableCounts() {
        GFXDevice* d = Device();
        return d->GenericVertexPrograms.GetCount() + d->SpecialVertexPrograms.GetCount() +
               d->GenericFragmentPrograms.GetCount() + d->SpecialFragmentPrograms.GetCount() +
               d->GenericLinkedPrograms.GetCount() + d->SpecialLinkedPrograms.GetCount();
    }
};

TEST_F(ProgramCachesTest, GenericPairIsMadeOnceAndCountedAsALink) {
    LogRecorder log;
    ASSERT_TRUE(BindGeneric());
    EXPECT_EQ(mRecorder.CallsStartingWith("glCreateShader").size(), 2u);
    EXPECT_EQ(mRecorder.CallsStartingWith("glLinkProgram").size(), 1u);
    // Attribute locations take effect at link time, so the nine bindings belong to the one link.
    EXPECT_EQ(mRecorder.CallsStartingWith("glBindAttribLocation").size(), 9u);
    EXPECT_EQ(log.CountPrefix("Created generic vertex program "), 1);
    EXPECT_EQ(log.CountPrefix("Created generic fragment program "), 1);
    EXPECT_EQ(log.CountPrefix("Created generic linked program "), 1);
    EXPECT_EQ(Device()->ProgramsLinked, 1u);
    EXPECT_EQ(Device()->ShadersCompiled, 2u);
    EXPECT_NE(mDriver.CurrentProgram, 0u);
    mRecorder.Clear();
    ASSERT_TRUE(BindGeneric());
    ASSERT_TRUE(Device()->BindDrawProgram());
    // The prefix matches any GL call, so a repeated bind may not even issue glUseProgram for the
    // program that is already current.
    EXPECT_TRUE(mRecorder.CallsStartingWith("gl").empty());
    // Generic vertex programs switched off: nothing to bind.
    Device()->VertexProgramsEnabled = 0;
    // Changes the vertex key to 2 << 3 = 0x10, which has no record yet. A bind that ignored the
    // switch would have to compile it and would show up in the recorder.
    Device()->VertexDescriptor.d[1] = 2;
    EXPECT_TRUE(Device()->BindDrawProgram());
    EXPECT_TRUE(mRecorder.CallsStartingWith("gl").empty());
}

TEST_F(ProgramCachesTest, AFailedCompileIsRecordedAndLoggedOnce) {
    LogRecorder log;
    // Makes the fake report failure for this GL call until the list is cleared.
    mRecorder.failing = {"glCompileShader"};
    EXPECT_FALSE(BindGeneric());
    EXPECT_EQ(log.Count("Error compiling vertex shader : fake compile error"), 1);
    EXPECT_EQ(log.Count("Error compiling fragment shader : fake compile error"), 1);
    EXPECT_EQ(log.Count("Could not create generic fragment program : 0x0000000000000000"), 1);
    u32 index = 0;
    // The failed key 0 stays in the table with shader -1. That record is what tells a later bind
    // not to compile again.
    ASSERT_TRUE(Device()->GenericVertexPrograms.Find(0, &index));
    EXPECT_EQ(Device()->GenericVertexPrograms.GetValueAt(index).Shader, -1);
    EXPECT_EQ(mDriver.BoundVertexProgram[1], 0u);
    // Later binds: no GL call, no message, even with a working driver.
    mRecorder.failing.clear();
    mRecorder.Clear();
    log.Clear();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(BindGeneric());
    }
    EXPECT_TRUE(mRecorder.Calls().empty());
    EXPECT_TRUE(log.Lines().empty());
    // A pair with a good vertex program and the failed fragment program is
    // refused by the link step without GL calls.
    Device()->VertexDescriptor.d[1] = 1;
    // The new vertex key is 1 << 3 = 0x8, while the fragment key is still the failed 0. No linked
    // record is added for the refused pair.
    mRecorder.Clear();
    EXPECT_FALSE(BindGeneric());
    EXPECT_TRUE(mRecorder.CallsStartingWith("glCreateProgram").empty());
    EXPECT_EQ(Device()->GenericLinkedPrograms.GetCount(), 0u);
}

TEST_F(ProgramCachesTest, ReleaseEmptiesTheSixTablesAndRebuildsFailedKeys) {
    ASSERT_TRUE(Device()->BindSpecialProgram(7, 60, 0));
    ASSERT_TRUE(BindGeneric());
    mRecorder.failing = {"glCompileShader"};
    // Moves to vertex key 1 << 5 = 0x20, so the failure adds a new record instead of hitting the
    // good one.
    Device()->VertexDescriptor.d[2] = 1;
    EXPECT_FALSE(BindGeneric());
    mRecorder.failing.clear();
    // Three records from the special bind (vertex, fragment, linked), three from the generic bind
    // and one failed vertex shader. The failed bind reuses the fragment record and links nothing.
    EXPECT_EQ(TableCounts(), 7u);
    mRecorder.Clear();
    EXPECT_TRUE(Device()->ReleaseShaderPrograms());
    EXPECT_EQ(TableCounts(), 0u);
    // Failed shaders (-1) are not deleted.
    EXPECT_EQ(mRecorder.CallsStartingWith("glDeleteProgram").size(), 2u);
    EXPECT_EQ(mRecorder.CallsStartingWith("glDeleteShader").size(), 4u);
    EXPECT_EQ(mDriver.CurrentProgram, 0u);
    // The pointer led into a linked record that is now gone, so the driver must not keep it.
    EXPECT_EQ(mDriver.VertexUniformLocations, nullptr);
    mRecorder.Clear();
    EXPECT_TRUE(BindGeneric());
    // The descriptor still gives key 0x20, which failed before. Release dropped its record, so the
    // shader is compiled again, along with fragment key 0.
    EXPECT_EQ(mRecorder.CallsStartingWith("glCreateShader").size(), 2u);
}

TEST_F(ProgramCachesTest, WithoutLinkedProgramsBindingStopsAfterTheShaders) {
    Device()->Caps.LinkedPrograms = 0;
    EXPECT_TRUE(Device()->BindSpecialProgram(7, 60, 0));
    EXPECT_TRUE(BindGeneric());
    EXPECT_TRUE(mRecorder.CallsStartingWith("glCreateProgram").empty());
    EXPECT_EQ(mDriver.BoundVertexProgram[1], 0u);
    EXPECT_NE(mDriver.BoundVertexProgram[0], 0u);
    // 60 comes from the special bind. The generic bind after it replaces the vertex entry and
    // leaves this one alone.
    EXPECT_EQ(mDriver.BoundFragmentProgram[1], 60u);
}

TEST_F(ProgramCachesTest, KeysDifferingInTheHighWordAreTwoPrograms) {
    // d[3] is packed from bit 32 up. Keys cut to 32 bits would both be 0 here and share one
    // program.
    Device()->VertexDescriptor.d[3] = 1;
    ASSERT_TRUE(BindGeneric());
    const u32 first = mDriver.CurrentProgram;
    Device()->VertexDescriptor.d[3] = 2;
    ASSERT_TRUE(BindGeneric());
    EXPECT_NE(mDriver.CurrentProgram, first);
    EXPECT_EQ(Device()->GenericVertexPrograms.GetCount(), 2u);
    EXPECT_EQ(Device()->GenericVertexPrograms.GetKeyAt(0), 0x100000000u);
    EXPECT_EQ(Device()->GenericVertexPrograms.GetKeyAt(1), 0x200000000u);
    EXPECT_EQ(Device()->GenericLinkedPrograms.GetCount(), 2u);
}

TEST_F(ProgramCachesTest, AHitAllocatesNothing) {
    ASSERT_TRUE(BindGeneric());
    ASSERT_TRUE(Device()->BindSpecialProgram(7, 60, 0));
    // Measured after both programs exist, since the first binds do allocate.
    const u32 before = Memory::GetAllocatedBytes();
    for (int i = 0; i < 10; ++i) {
        // Alternating the two binds changes the current program each time, so the table lookups
        // are exercised and not just a check for the same program.
        ASSERT_TRUE(Device()->BindGenericProgram());
        ASSERT_TRUE(Device()->BindSpecialProgram(7, 60, 0));
    }
    EXPECT_EQ(Memory::GetAllocatedBytes(), before);
}

TEST_F(ProgramCachesTest, TheCurrentProgramSurvivesTheLinkedTableGrowing) {
    ASSERT_TRUE(Device()->BindSpecialProgram(7, 60, 0));
    const u32 program = mDriver.CurrentProgram;
    // These pointers lead into the linked record itself, so they stay valid only while the record
    // keeps its address.
    const i32* vertexLocations = mDriver.VertexUniformLocations;
    const i32* samplers = mDriver.SamplerLocations;
    const i32 light0 = vertexLocations[40];
    // Made first because each pair linked in the loop uses fragment key 0.
    ASSERT_TRUE(Device()->CreateGenericFragmentProgram(0));
    // Raw keys 0 to 999 bypass the descriptors and add 1000 vertex records and 1000 linked
    // records.
    for (u64 key = 0; key < 1000; ++key) {
        ASSERT_TRUE(Device()->CreateGenericVertexProgram(key));
        ASSERT_TRUE(Device()->LinkGenericProgram(GFXProgramPairKey::Make(key, 0)));
    }
    EXPECT_EQ(Device()->GenericLinkedPrograms.GetCount(), 1000u);
    // The driver still points into the same, unchanged record.
    EXPECT_EQ(mDriver.VertexUniformLocations, vertexLocations);
    EXPECT_EQ(vertexLocations[40], light0);
    EXPECT_EQ(samplers[0], mRecorder.uniformLocations.at("uFPTexture0"));
    // The driver uploads through the same locations.
    mRecorder.Clear();
    mDriver.CommitConstants();
    // The upload must select the program bound before the loop, whatever the links did in between.
    EXPECT_EQ(mRecorder.CallsStartingWith("glUseProgram").at(0), "glUseProgram(" + std::to_string(program) + ")");
    EXPECT_FALSE(mRecorder.CallsStartingWith("glUniform4fv").empty());
    // Binding the same ids again must find the old record at its old address, not make a second
    // one.
    ASSERT_TRUE(Device()->BindSpecialProgram(7, 60, 0));
    EXPECT_EQ(mDriver.CurrentProgram, program);
    EXPECT_EQ(mDriver.VertexUniformLocations, vertexLocations);
}

}  // namespace
