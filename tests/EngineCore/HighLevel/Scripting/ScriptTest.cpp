/*
 * Checks how a script's text is stripped, examined, renamed, saved and loaded, and how names are
 * picked out of its compiled bytes. The fixture tests take a script from NewScript, drive it
 * through its source or compiled buffer, and give the reference back with Release. Failures are
 * checked through a LogRecorder, created before the call whose message it has to catch.
 */
#include "EngineCore/HighLevel/Scripting/Script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/AIModelFixture.h"
#include "support/LogRecorder.h"
#include "support/RefusingAllocator.h"

namespace {

class ScriptTest : public AIModelFixture {};

TEST(ScriptText, StripComments) {
    const String text("x = 1 -- note\ny = 'a b'\n");
    // The second argument empties quoted strings but keeps their quotes; the third removes line
    // ends as well as spaces.
    EXPECT_STREQ(Script::StripComments(text, true, true).GetText(), "x=1y=''");
    EXPECT_STREQ(Script::StripComments(text, false, true).GetText(), "x=1y='a b'");
    EXPECT_STREQ(Script::StripComments(text, true, false).GetText(), "x=1\ny=''");
    EXPECT_STREQ(Script::StripComments(String("a --[[ b\nc ]] d e"), true, true).GetText(), "a d ");
    EXPECT_STREQ(Script::StripComments(String("s = \"q\\\"r\" z"), false, true).GetText(), "s=\"q\\\"r\"");
    EXPECT_STREQ(Script::StripComments(String("x"), true, true).GetText(), "");
}

TEST_F(ScriptTest, IsBodyEmpty) {
    struct Case {
        const char* source;
        bool result;
        bool empty;
    } cases[] = {
        {"function A.f ( )\n  -- only a comment\nend\n", true, true},
        {"function A.f ( )\n  --[[ block\n  ]]\t\nend\n", true, true},
        {"function A.f ( )\n  x = 1\nend\n", true, false},
        {"function A.f ( )\n  x = 1\n", false, false},
        {"", false, false},
    };
    Script* script = NewScript("s");
    for (const Case& c : cases) {
        script->SetSource(String(c.source));
        // Starts as the opposite of the expected value, so a call that leaves the out-parameter
        // unwritten fails the case, also where the result is false.
        bool empty = !c.empty;
        EXPECT_EQ(script->IsBodyEmpty(empty), c.result) << c.source;
        EXPECT_EQ(empty, c.empty) << c.source;
    }
    script->Release();
}

TEST_F(ScriptTest, HeaderNames) {
    Script* script = NewScript("s", "function A.onInit ( )\nend\n");
    String member;
    EXPECT_TRUE(script->GetFunctionName(member));
    EXPECT_STREQ(member.GetText(), "onInit");
    EXPECT_TRUE(script->SetModelName(String("Shop")));
    EXPECT_STREQ(script->GetSource().GetText(), "function Shop.onInit ( )\nend\n");
    script->SetSource(String("function A.f()\nend"));
    EXPECT_TRUE(script->GetFunctionName(member));
    EXPECT_STREQ(member.GetText(), "f");
    script->SetSource(String("local x = 1"));
    EXPECT_FALSE(script->GetFunctionName(member));
    // Without a function header there is no name to replace: the call fails and the source must
    // stay as it was.
    EXPECT_FALSE(script->SetModelName(String("B")));
    EXPECT_STREQ(script->GetSource().GetText(), "local x = 1");
    script->Release();
}

TEST_F(ScriptTest, CollectCompiledNames) {
    Script* script = NewScript("s");
    const char bytes[] = "ab\0abc\0a-b-c\0pelto_Log\0xyz";
    // The size leaves out the literal's own terminator, so "xyz" ends the buffer without a null
    // and is not collected. With lengths 3 to 64, "ab" is too short and the dashes split "a-b-c"
    // into single letters, which leaves two names.
    script->GetCompiled().Append(sizeof(bytes) - 1, bytes);
    AIIdentifierTable table;
    script->CollectCompiledNames(3, 64, table);
    ASSERT_EQ(table.GetCount(), 2u);
    EXPECT_STREQ(table.GetKeyAt(0).GetText(), "abc");
    EXPECT_STREQ(table.GetKeyAt(1).GetText(), "peltoLog");
    AIIdentifierTable shortWords;
    script->CollectCompiledNames(1, 2, shortWords);
    EXPECT_EQ(shortWords.GetCount(), 2u) << "ab, and words cut at the longest length";
    script->Release();
}

TEST_F(ScriptTest, SaveTurnsLoneCarriageReturnsIntoLineEnds) {
    std::filesystem::create_directories(mDir.Path() / "Resources/Scripts");
    Script* script = NewScript("s", "a\rb\r\nc\r");
    EXPECT_TRUE(script->Save());
    // The "\r\n" after b is already a line end and must not be doubled. The source in memory is
    // rewritten along with the file.
    EXPECT_STREQ(script->GetSource().GetText(), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(TempDir::Read(mDir.File("Resources/Scripts/s.lua")), "a\r\nb\r\nc\r\n");
    script->Release();

    LogRecorder log;
    Script* unnamed = static_cast<Script*>(Script::Create());
    EXPECT_FALSE(unnamed->Save());
    EXPECT_TRUE(log.Contains("Could not save script ''"));
    unnamed->Release();
}

TEST_F(ScriptTest, LoadKeepsTheSourceAndCreationCanFail) {
    Script* script = NewScript("s", "function A.f ( )\nend\n");
    script->GetCompiled().Append(3, "abc");
    EXPECT_TRUE(script->Load());
    EXPECT_EQ(script->GetCompiled().GetSize(), 0u);
    EXPECT_STREQ(script->GetSource().GetText(), "function A.f ( )\nend\n");
    EXPECT_TRUE(script->Reload());
    EXPECT_TRUE(script->GetSource().IsEmpty());
    script->Release();

    LogRecorder log;
    Resource* created = nullptr;
    {
        // The inner scope ends the refusal before the checks below, which may allocate themselves.
        RefusingAllocator refuse;
        created = Script::Create();
    }
    EXPECT_EQ(created, nullptr);
    EXPECT_TRUE(log.Contains("Not enough memory to allocate script"));
}

}  // namespace
