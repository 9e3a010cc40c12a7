// Program names on the GL recorder's fake: the text dump, the failed and
// compiled lists, light-count variants and preloading.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GFXDriverFixture.h"
#include "EngineCore/LowLevel/Core/Files/FileHooks.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "support/LogRecorder.h"
#include "support/SpecialProgramTexts.h"
#include "support/TempDir.h"

namespace {

// Checks how shader programs are named, dumped, listed, expanded into variants and preloaded, with
// a fake GL that records calls and can be told to fail some. A name is S or G for special or
// generic, the key as 16 hex digits, and .vps or .fps for the stage. The fixture points the
// engine's root folder at a temporary directory, so dumps land in its Shaders folder, and puts the
// earlier file hooks back afterwards. This text stands in as vertex program 58, which the dump
// test compares byte for byte.
const char* const kVertex58 =
    "attribute vec3 aPosition;\n"
    "void main() { gl_Position = vec4(aPosition, 1.0); }\n";

// Kept at file scope because Root hands out a reference to it, which must stay valid after the
// call returns.
String gRoot;
const String& Root() {
    return gRoot;
}

class ProgramListsTest : public DriverFixture {
protected:
    void SetUp() override {
        DriverFixture::SetUp();
        InstallSpecialProgramTexts();
        GFXDevice::SetSpecialProgramText(false, 58, kVertex58);
        mSavedHooks = FileHooks::GetInstalled();
        // Starts from a copy of the installed hooks, so only the root folder differs during a
        // test.
        FileHooks hooks = mSavedHooks;
        gRoot = String((mDir.Path().string() + "/").c_str());
        hooks.rootFolder = Root;
        FileHooks::Install(hooks);
    }
    void TearDown() override {
        FileHooks::Install(mSavedHooks);
        Device()->SetShaderDumpEnabled(false);
        Device()->ReleaseShaderPrograms();
        RemoveSpecialProgramTexts();
        // The base teardown comes last because the steps above still use Device().
        DriverFixture::TearDown();
    }
    std::string Dumped(const std::string& name) const { return TempDir::Read(mDir.File("Shaders/" + name)); }

    TempDir mDir;
    FileHooks mSavedHooks;
};

std::string Text(const String& s) {
    return s.GetText();
}

TEST_F(ProgramListsTest, FirstBindOfASpecialPairDumpsBothTexts) {
    GFXDevice* device = Device();
    device->SetShaderDumpEnabled(true);
    ASSERT_TRUE(device->BindSpecialProgram(58, 93, 0));
    // File names carry the key in hex: 58 is 0x3a and 93 is 0x5d.
    EXPECT_EQ(Dumped("S000000000000003a.vps"), kVertex58);
    EXPECT_EQ(Dumped("S000000000000005d.fps"), device->GetSpecialGLSLFragmentProgram(93));
    // Two empty strings would also satisfy the comparison above, so the dump must be shown to hold
    // text.
    EXPECT_FALSE(Dumped("S000000000000005d.fps").empty());
}

TEST_F(ProgramListsTest, DumpIsOffByDefaultAndKeepsAFailedFragmentProgram) {
    GFXDevice* device = Device();
    device->BindSpecialProgram(58, 93, 0);
    EXPECT_FALSE(std::filesystem::exists(mDir.Path() / "Shaders"));

    // Vertex program 58 was already created by the bind above. Dropping it makes the creation
    // below reach the failing glCompileShader.
    device->ReleaseShaderPrograms();
    device->SetShaderDumpEnabled(true);
    mRecorder.failing = {"glCompileShader"};
    EXPECT_FALSE(device->CreateSpecialFragmentProgram(62, 0));
    EXPECT_FALSE(device->CreateSpecialVertexProgram(58, 0));
    // The fragment text is on disk although its compile failed, so a broken shader can still be
    // read.
    EXPECT_EQ(Dumped("S000000000000003e.fps"), device->GetSpecialGLSLFragmentProgram(62));
    EXPECT_FALSE(std::filesystem::exists(mDir.File("Shaders/S000000000000003a.vps")))
        << "a vertex program is dumped only after it compiles";
}

TEST_F(ProgramListsTest, ListsWalkTheFourTablesInKeyOrder) {
    GFXDevice* device = Device();
    EXPECT_EQ(Text(device->GetFailedProgramList()), "");
    EXPECT_EQ(Text(device->GetCompiledProgramList()), "");
    // Entries are put straight into the tables, with no shader behind them. A first field of -1
    // marks a failed program, and the other numbers count as compiled. Keys go in out of order,
    // 0x3a before 0x5, to show that the list sorts them.
    device->SpecialFragmentPrograms.Add(0x5d, {-1, nullptr});
    device->GenericFragmentPrograms.Add(0x100000000ull, {7, nullptr});
    device->SpecialVertexPrograms.Add(0x3a, {4, nullptr, 0});
    device->GenericVertexPrograms.Add(0xffffffff00000000ull, {-1, nullptr, 0});
    device->GenericVertexPrograms.Add(0x18, {3, nullptr, 0});
    device->SpecialVertexPrograms.Add(0x5, {5, nullptr, 0});
    EXPECT_EQ(Text(device->GetCompiledProgramList()),
              "G0000000000000018.vps S0000000000000005.vps S000000000000003a.vps G0000000100000000.fps");
    EXPECT_EQ(Text(device->GetFailedProgramList()), "Gffffffff00000000.vps S000000000000005d.fps");
    // The tables hold no GL objects: forget them without deleting.
    device->ReleaseShaderPrograms(false);
    EXPECT_EQ(Text(device->GetCompiledProgramList()), "");
}

TEST_F(ProgramListsTest, VariantExpansion) {
    struct Case {
        const char* list;
        const char* expanded;
    };
    // A generic name comes out first, followed by every combination of light counts from zero up
    // to its own, with the other bits kept. In 0x18 the count starts at bit 3 and is 3, which
    // gives 0x0, 0x8 and 0x10 besides the name itself. Three fields of count 1 give 2 × 2 × 2 = 8
    // names, with falloff changing fastest, then ambient, then directional.
    const Case cases[] = {
        {"", ""},
        {"G", ""},
        {"G0000000000000018.vps",
         "G0000000000000018.vps G0000000000000000.vps G0000000000000008.vps G0000000000000010.vps"},
        // A generic name given twice comes out once, a special one twice.
        {"G0000000000000000.vps G0000000000000000.vps ", "G0000000000000000.vps"},
        {"S000000000000003a.vps S000000000000003a.vps", "S000000000000003a.vps S000000000000003a.vps"},
        // Directional 1 and point 1 on a fragment key, the low word kept.
        {"G000000090000abcd.fps",
         "G000000090000abcd.fps G000000000000abcd.fps G000000080000abcd.fps G000000010000abcd.fps"},
        // Vertex ambient count 1 (bit 32) and falloff count 1 (bit 36), directional 1.
        {"G0000001100000008.vps",
         "G0000001100000008.vps G0000000000000000.vps G0000001000000000.vps G0000000100000000.vps "
         "G0000001100000000.vps G0000000000000008.vps G0000001000000008.vps G0000000100000008.vps"},
        // Text between names, malformed tokens and a last token without a
        // space that is not a whole name.
        {"xx Gzz00000000000000.vps S000000000000005d.fps , S0000000000000001.fps trailing",
         "S000000000000005d.fps S0000000000000001.fps"},
        {"S000000000000005d.fps S00000000000000", "S000000000000005d.fps"},
        // A variant already listed is not repeated when its own name follows.
        {"G0000000000000008.vps G0000000000000000.vps", "G0000000000000008.vps G0000000000000000.vps"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(Device()->ExpandProgramVariants(c.list)), c.expanded) << c.list;
    }
}

TEST_F(ProgramListsTest, MaximalFragmentTokenStopsAtTheCapWithOneWarning) {
    LogRecorder log;
    // Every light field at its maximum: 8 × 16^4 names asked for.
    const String result = Device()->ExpandProgramVariants("G0007ffff00000000.fps G0007ffff00000001.fps");
    const std::string text = result.GetText();
    // Names are separated by single spaces, so there is one more name than there are spaces,
    // except in an empty result.
    size_t names = text.empty() ? 0 : 1;
    for (char c : text) {
        names += c == ' ' ? 1 : 0;
    }
    EXPECT_EQ(names, GFXDevice::kMaxExpandedProgramNames);
    // The second token also runs into the full list, yet the warning must appear once.
    EXPECT_EQ(log.CountPrefix("Shader variant list stopped at 4096 names"), 1);
    // A name is 21 characters, so two names and the space between them take 43.
    EXPECT_EQ(text.substr(0, 43), "G0007ffff00000000.fps G0000000000000000.fps");
}

TEST_F(ProgramListsTest, PreloadCreatesShadersOnlyAndSkipsCachedNames) {
    GFXDevice* device = Device();
    // The word "bad" is not a program name and must be passed over without stopping the names
    // after it.
    device->PreloadPrograms("S000000000000003a.vps S000000000000005d.fps bad G0000000000000000.fps");
    u32 index = 0;
    EXPECT_TRUE(device->SpecialVertexPrograms.Find(58, &index));
    EXPECT_TRUE(device->SpecialFragmentPrograms.Find(93, &index));
    EXPECT_TRUE(device->GenericFragmentPrograms.Find(0, &index));
    // A name gives only one half of a pair, so preloading leaves both linked tables empty.
    EXPECT_EQ(device->SpecialLinkedPrograms.GetCount() + device->GenericLinkedPrograms.GetCount(), 0u);
    EXPECT_TRUE(mRecorder.CallsStartingWith("glLinkProgram").empty());

    // Forgets the calls of the first preload, so any call seen next would mean a cached shader was
    // made again.
    mRecorder.Clear();
    device->PreloadPrograms("S000000000000003a.vps S000000000000005d.fps G0000000000000000.fps");
    EXPECT_TRUE(mRecorder.Calls().empty());

    // A key that cannot be made is listed as failed.
    mRecorder.failing = {"glCompileShader"};
    // 0x3e is not among the names loaded above, so this one really reaches the failing compile.
    device->PreloadPrograms("S000000000000003e.fps");
    EXPECT_EQ(Text(device->GetFailedProgramList()), "S000000000000003e.fps");
}

}  // namespace
