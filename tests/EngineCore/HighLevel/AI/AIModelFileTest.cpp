/*
 * Checks how an AIModel reads and writes its binary file across format versions. AIModelFileWriter
 * builds the bytes for a chosen version, the fixture's Load stores them as model M's resource and
 * loads a fresh model from it, and Var looks up the results. From version 5 the order is flags,
 * variables, functions, states, initial state name, handlers; up to version 4 a second set of
 * variables and functions stands before the handlers. Entries are chunks with a stored size, which
 * lets the loader step over a bad or over-long entry. The last tests cover Save, first byte by
 * byte and then through a reload.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "support/AIModelFileWriter.h"
#include "support/AIModelFixture.h"
#include "support/LogRecorder.h"

namespace {

using W = AIModelFileWriter;

// One variable entry of the current layout.
void Variable(W& w, const std::string& name, u32 type, const std::string& info, auto value) {
    // The size written by Open and Close has to cover the whole entry. The bytes 0x11 and 0x22 and
    // the text "second" are markers that CurrentLayoutsByVersion looks for from version 7 on.
    w.Open().Str(name).U32(type).Str(info);
    value(w);
    if (w.Version() >= 7) {
        w.U8(0x11).U8(0x22).Str("second");
    }
    w.Close();
}

// Counts of empty tables from functions on, with an initial state name.
void EmptyTail(W& w, const std::string& initial = "") {
    // The order is function count, state count, initial state name, handler count, so the string
    // stands between two counts.
    w.U32(0).U32(0).Str(initial).U32(0);
}

class AIModelFileTest : public AIModelFixture {
protected:
    void SetUp() override {
        AIModelFixture::SetUp();
        // The save tests write no resource beforehand, so the folder is made here for them.
        std::filesystem::create_directories(mDir.Path() / "Resources/AIModels");
    }

    // Writes the file of model M and loads a fresh model from it.
    AIModel* Load(const W& w, bool* ok = nullptr) {
        // The path follows from the model name M. The model is returned even when loading fails,
        // so a test can look at what is left in it, and the caller has to release it.
        WriteResource("AIModels/M.aim", w.Bytes());
        AIModel* model = NewModel("M");
        const bool loaded = model->Load();
        if (ok != nullptr) {
            *ok = loaded;
        }
        return model;
    }

    // A missing name is reported as a failure and index 0 is used instead of a huge cast value, so
    // the model needs at least one variable. The reference points into the model and must not be
    // used after its release.
    static const AIModelVariable& Var(AIModel* model, const char* name) {
        const i32 index = model->FindVariable(String(name));
        EXPECT_GE(index, 0) << name;
        return *model->GetVariableAt(index < 0 ? 0 : static_cast<u32>(index));
    }
};

// Each version is written with its own differences and must load to the same members; just the
// flags differ in what is expected.
TEST_F(AIModelFileTest, OldLayoutsByVersion) {
    for (u8 version : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(static_cast<int>(version));
        // These are the old name forms with Meta and Base. The loader must build the same names to
        // find them, as the state and handler checks below show.
        Script* metaHandler = NewScript("M_MetaHandler_onBoatArrived");
        Script* baseState = NewScript("M_BaseState_Idle_onLoop");
        W w(version);
        if (version == 4) {
            // Among the versions in this loop, 4 alone stores model flags; for the others the
            // model must report 0.
            w.U32(0x5);
        }
        w.U32(2);
        // Old entries have one extra byte between the info text and the value, which the current
        // layout lacks. Its value differs between entries here and has no effect on the checks.
        w.Open().Str("n").U32(1).Str("info").U8(9).F32(2.5f).Close();
        w.Open().Str("b").U32(3).Str("").U8(9).U8(7).Close();
        w.U32(1).Open().Str("f").U8(0);
        if (version <= 1) {
            w.Str("ignored");
        }
        w.Close();
        w.U32(1).Open().Str("Idle");
        // Versions 0 and 1 store four strings after a state name, and one after a function or
        // handler name. They must be read past without reaching the model.
        for (int i = 0; version <= 1 && i < 4; ++i) {
            w.Str("ignored");
        }
        w.Close().Str("Idle");
        // The second variable set merges into the first. Its n is a string, but the name is taken,
        // so the number 2.5 stays; s is new and is added.
        w.U32(2);
        w.Open().Str("n").U32(2).Str("").U8(0).Str("meta copy").Close();
        w.Open().Str("s").U32(2).Str("").U8(0).Str("text").Close();
        w.U32(1).Open().Str("g");
        if (version <= 1) {
            w.Str("ignored");
        }
        w.Close();
        w.U32(2);
        // Handler flags are stored from version 3 on, and 0x4 is then taken as it stands. Before
        // that they are derived from the name: onInit gets 0, onBoatArrived gets 2.
        for (const char* handler : {"onInit", "onBoatArrived"}) {
            w.Open().Str(handler);
            if (version <= 1) {
                w.Str("ignored");
            }
            if (version >= 3) {
                w.U8(0x4);
            }
            w.Close();
        }
        bool ok = false;
        AIModel* model = Load(w, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(model->GetModelFlags(), version == 4 ? 0x5u : 0u);
        EXPECT_FLOAT_EQ(Var(model, "n").defaultValue.GetNumber(), 2.5f) << "the meta copy is skipped";
        EXPECT_STREQ(Var(model, "n").infoText.GetText(), "info");
        EXPECT_EQ(Var(model, "b").defaultValue.a, 1u) << "any non-zero byte is true";
        EXPECT_STREQ(Var(model, "s").defaultValue.GetString(), "text");
        // One function comes from each set: f from the first, g from the second.
        EXPECT_EQ(model->GetFunctions().GetCount(), 2u);
        EXPECT_STREQ(model->GetInitialState().GetText(), "Idle");
        EXPECT_EQ(model->FindState(String("Idle"))->onLoopScript, baseState) << "old names under the runtime flag";
        const AIModelHandler* onInit = model->FindHandler(String("onInit"));
        const AIModelHandler* boat = model->FindHandler(String("onBoatArrived"));
        ASSERT_NE(onInit, nullptr);
        ASSERT_NE(boat, nullptr);
        EXPECT_EQ(onInit->flags, version >= 3 ? 0x4 : 0);
        EXPECT_EQ(boat->flags, version >= 3 ? 0x4 : 2);
        EXPECT_EQ(boat->script, metaHandler);
        metaHandler->Release();
        baseState->Release();
        model->Release();
    }
}

TEST_F(AIModelFileTest, CurrentLayoutsByVersion) {
    for (u8 version : {5, 6, 7, 8, 9, 10, 11}) {
        SCOPED_TRACE(static_cast<int>(version));
        W w(version);
        w.U32(0x7);
        w.U32(4);
        // A table value is a count followed by one chunk per item, made of a type byte and the
        // value. The items are 3.0 and "x"; version 5 gives an empty table instead.
        Variable(w, "t", 4, "items", [](W& v) {
            v.U32(2);
            v.Open().U8(1).F32(3.0f).Close();
            v.Open().U8(2).Str("x").Close();
        });
        // Versions 5 to 7 store no xml value.
        const bool xmlText = version >= 8;
        // The three texts separate the ways an xml value is read. From version 10 Data/Levels is
        // taken as a template name, while in versions 8 and 9 it is plain text. Text such as <a/>
        // is kept as markup in all of them, and empty text stays empty.
        Variable(w, "x1", 7, "", [&](W& v) { xmlText ? v.Str("Data/Levels") : v; });
        Variable(w, "x2", 7, "", [&](W& v) { xmlText ? v.Str("<a/>") : v; });
        Variable(w, "x3", 7, "", [&](W& v) { xmlText ? v.Str("") : v; });
        w.U32(0);
        w.U32(1).Open().Str("Idle");
        if (version >= 9) {
            w.U8(0x5);
        }
        w.Close().Str("Idle");
        w.U32(0);

        LogRecorder log;
        bool ok = false;
        AIModel* model = Load(w, &ok);
        ASSERT_TRUE(ok);
        // Version 11 is newer than the supported 10. It is reported once, but the load goes on and
        // succeeds.
        EXPECT_EQ(log.Count("Trying to load resource file 'M' which has been saved in a more recent format"),
                  version > 10 ? 1 : 0);
        EXPECT_EQ(model->GetModelFlags(), 7u);
        const AIModelVariable& t = Var(model, "t");
        ASSERT_EQ(t.defaultValue.type, AIVariable::kTypeTable);
        EXPECT_EQ(t.defaultValue.table->GetCount(), version >= 6 ? 2u : 0u);
        EXPECT_STREQ(t.infoText.GetText(), "items");
        EXPECT_EQ(t.infoByte, version >= 7 ? 0x11 : 0);
        EXPECT_EQ(t.infoFlags, version >= 7 ? 0x22 : 0);
        EXPECT_STREQ(t.infoText2.GetText(), version >= 7 ? "second" : "");
        if (version >= 6) {
            EXPECT_FLOAT_EQ((*t.defaultValue.table)[0].GetNumber(), 3.0f);
            EXPECT_STREQ((*t.defaultValue.table)[1].GetString(), "x");
        }
        // Version 5 ends a table variable's chunk after infoText: the next
        // entries are still read in place.
        EXPECT_EQ(model->GetVariables().GetCount(), 4u);
        const std::string x1 = FakeAIXMLLink::TextOf(Var(model, "x1").defaultValue.xml);
        const std::string x2 = FakeAIXMLLink::TextOf(Var(model, "x2").defaultValue.xml);
        const std::string x3 = FakeAIXMLLink::TextOf(Var(model, "x3").defaultValue.xml);
        if (version >= 10) {
            EXPECT_EQ(x1, "<template name=\"Data/Levels\"/>");
        } else {
            EXPECT_EQ(x1, version >= 8 ? "Data/Levels" : "") << "text before version 10";
        }
        EXPECT_EQ(x2, version >= 8 ? "<a/>" : "");
        EXPECT_EQ(x3, "");
        EXPECT_EQ(model->FindState(String("Idle"))->emptyFlags, version >= 9 ? 0x5 : 0);
        EXPECT_STREQ(model->GetInitialState().GetText(), "Idle");
        model->Release();
    }
}

// No state is called Gone, so the initial state is cleared rather than left pointing at nothing.
// For the repeated handler the first entry wins, which keeps flags 0x2 over 0x4.
TEST_F(AIModelFileTest, DuplicatesAndDanglingInitialState) {
    Script* first = NewScript("M_Handler_onA");
    W w(10);
    // These are the model flags, the variable count and the function count.
    w.U32(0).U32(0).U32(0);
    w.U32(1).Open().Str("Idle").U8(0).Close().Str("Gone");
    w.U32(2);
    w.Open().Str("onA").U8(0x2).Close();
    w.Open().Str("onA").U8(0x4).Close();
    AIModel* model = Load(w);
    EXPECT_TRUE(model->GetInitialState().IsEmpty());
    ASSERT_EQ(model->GetHandlers().GetCount(), 1u);
    EXPECT_EQ(model->GetHandlerAt(0)->flags, 0x2);
    EXPECT_EQ(model->GetHandlerAt(0)->script, first);
    // One reference belongs to the test and one to the handler. A script kept from the second
    // entry would make it 3.
    EXPECT_EQ(first->GetRefCount(), 2) << "the second fetch was released";
    first->Release();
    model->Release();
}

// Load treats the tables differently: variables from the file are added to those already there,
// while functions and handlers are replaced.
TEST_F(AIModelFileTest, TablesEmptiedOrExtendedByLoad) {
    W w(10);
    w.U32(0).U32(1);
    Variable(w, "fromFile", 1, "", [](W& v) { v.F32(1.0f); });
    w.U32(1).Open().Str("f").Close();
    w.U32(0).Str("").U32(0);
    // The file is written directly instead of through the Load helper, because the model needs its
    // own members before it loads.
    WriteResource("AIModels/M.aim", w.Bytes());
    AIModel* model = NewModel("M");
    model->AddVariable(String("kept"));
    model->AddFunction(String("dropped"));
    model->AddHandler(String("dropped"));
    ASSERT_TRUE(model->Load());
    EXPECT_GE(model->FindVariable(String("kept")), 0);
    EXPECT_GE(model->FindVariable(String("fromFile")), 0);
    EXPECT_LT(model->FindFunction(String("dropped")), 0);
    EXPECT_GE(model->FindFunction(String("f")), 0);
    EXPECT_EQ(model->FindHandler(String("dropped")), nullptr) << "an empty table still empties";
    // The Add calls above changed the model, and a successful load resets that mark.
    EXPECT_FALSE(model->IsModified());
    model->Release();
}

TEST_F(AIModelFileTest, DamagedEntriesAreSkippedInPlace) {
    W w(10);
    w.U32(0).U32(3);
    // A string that claims more bytes than its chunk holds.
    w.Open().Str("bad").U32(2).U32(100).Raw("short").Close();
    Variable(w, "good", 1, "", [](W& v) { v.F32(4.0f); });
    // An over-long entry: extra bytes are skipped.
    w.Open().Str("long").U32(1).Str("").F32(5.0f).U8(0).U8(0).Str("").Raw("trailing junk").Close();
    EmptyTail(w);
    bool ok = false;
    AIModel* model = Load(w, &ok);
    EXPECT_TRUE(ok);
    EXPECT_LT(model->FindVariable(String("bad")), 0);
    EXPECT_FLOAT_EQ(Var(model, "good").defaultValue.GetNumber(), 4.0f);
    EXPECT_FLOAT_EQ(Var(model, "long").defaultValue.GetNumber(), 5.0f);
    model->Release();
}

// Unlike a damaged entry inside a sound chunk, a size or count that does not fit what encloses it
// leaves no reliable place to resume. The load then fails, logs once and leaves no variables
// behind.
TEST_F(AIModelFileTest, CorruptFilesStopTheLoad) {
    struct Case {
        const char* what;
        W w;
    };
    W overrun(10);
    overrun.U32(0).U32(1);
    overrun.Open().Str("v").U32(1).Str("").F32(1.0f).CloseClaiming(1000);
    EmptyTail(overrun);
    W hugeCount(10);
    // The count is 1073741824 and not one byte follows it, so it must be refused against the bytes
    // that are left.
    hugeCount.U32(0).U32(0x40000000u);
    W truncated(10);
    // The data ends after the function count, where the state count should begin.
    truncated.U32(0).U32(0).U32(0);
    W nestedOverrun(10);
    nestedOverrun.U32(0).U32(1);
    // The item holds 5 bytes, a type and a float, but claims 64, which is more than its variable
    // has.
    Variable(nestedOverrun, "t", 4, "", [](W& v) { v.U32(1).Open().U8(1).F32(1.0f).CloseClaiming(64); });
    EmptyTail(nestedOverrun);
    Case cases[] = {{"chunk past the file", overrun},
                    {"count past the bytes", hugeCount},
                    {"file cut short", truncated},
                    {"item past its variable", nestedOverrun}};
    for (Case& c : cases) {
        LogRecorder log;
        // Starts as true so that the check passes only if Load really reports a failure.
        bool ok = true;
        AIModel* model = Load(c.w, &ok);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(log.Count("Trying to load corrupted resource file 'M'"), 1) << c.what;
        EXPECT_EQ(model->GetVariables().GetCount(), 0u) << c.what;
        model->Release();
    }
}

// A refused name costs just what it refers to. The load succeeds, the variable keeps an empty xml
// value, and the function stays in the table with a null script.
TEST_F(AIModelFileTest, RefusedNamesFetchNothing) {
    W w(10);
    w.U32(0).U32(1);
    // In version 10 text that is not markup is taken as a template name, which is why this value
    // goes through the name check.
    Variable(w, "x", 7, "", [](W& v) { v.Str("../secret"); });
    w.U32(1).Open().Str("../../f").Close();
    w.U32(0).Str("").U32(0);
    LogRecorder log;
    bool ok = false;
    AIModel* model = Load(w, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(FakeAIXMLLink::TextOf(Var(model, "x").defaultValue.xml), "");
    EXPECT_EQ(log.Count("AIModel 'M': refused template name '../secret'"), 1);
    ASSERT_EQ(model->GetFunctions().GetCount(), 1u);
    EXPECT_EQ(model->GetFunctionScriptAt(0), nullptr);
    EXPECT_EQ(log.Count("AIModel 'M': refused member name '../../f'"), 1);
    model->Release();
}

TEST_F(AIModelFileTest, SaveWritesVersion10ByteExact) {
    AIModel* model = NewModel("M");
    model->AddVariable(String("n"));
    model->SetVariableNumberAt(0, 1.0f);
    ASSERT_TRUE(model->Save());
    // The variable's chunk size 0x17 is 23: name 4+1, type 4, info text 4, value 4, two info
    // bytes, second text 4. After it come four zero words for functions, states, initial state and
    // handlers. The version byte is 0x0A, and 1.0 is stored low byte first as 00 00 80 3F. The
    // length 59 must be given because the text contains zero bytes.
    const std::string expected(
        "\x03\x00\x00\x00"
        "NcX\x0A"
        "\x00\x00\x00\x00"
        "\x01\x00\x00\x00"
        "\x17\x00\x00\x00"
        "\x01\x00\x00\x00"
        "n"
        "\x01\x00\x00\x00"
        "\x00\x00\x00\x00"
        "\x00\x00\x80\x3F"
        "\x00\x00"
        "\x00\x00\x00\x00"
        "\x00\x00\x00\x00"
        "\x00\x00\x00\x00"
        "\x00\x00\x00\x00"
        "\x00\x00\x00\x00",
        59);
    EXPECT_EQ(TempDir::Read(mDir.File("Resources/AIModels/M.aim")), expected);
    EXPECT_FALSE(model->IsModified());
    model->Release();
}

TEST_F(AIModelFileTest, SaveThenLoad) {
    AIModel* model = NewModel("M");
    model->SetModelFlags(0x9);
    for (const char* name : {"t", "h", "o", "x"}) {
        model->AddVariable(String(name));
    }
    // Indexes are looked up by name when needed, so the test does not depend on the order in which
    // the model keeps its variables.
    auto at = [&](const char* name) { return static_cast<u32>(model->FindVariable(String(name))); };
    AIVariableArray items;
    items.Add(AIVariable());
    // Puts a table inside a table: t holds one item, which is itself a table with the number 8.
    // This makes Save and Load handle nested chunks.
    items[0].SetType(AIVariable::kTypeTable);
    AIVariable number;
    number.SetNumber(8.0f);
    items[0].table->Add(number);
    model->SetVariableTableAt(at("t"), items);
    // The local item is reset before saving, and the reloaded table is still whole, so the model
    // does not depend on the caller's array once the setter returns.
    items[0].SetType(AIVariable::kTypeNil);
    AIVariableHashTable entries;
    AIVariable entry;
    entry.SetNumber(1.0f);
    entries.Add(String("k"), entry);
    model->SetVariableHashTableAt(at("h"), entries);
    entries.GetValueAt(0).SetType(AIVariable::kTypeNil);
    model->SetVariableTypeAt(at("o"), AIVariable::kTypeObject);
    model->SetVariableTypeAt(at("x"), AIVariable::kTypeXML);
    // The template is set directly on the model's default value. Save has to store its name, since
    // the reload must give the same template again.
    mXml.CreateFromTemplate(model->GetVariableAt(at("x"))->defaultValue.xml, String("Data/Levels"));
    model->SetVariableInfoTextAt(at("t"), String("info"));
    model->SetVariableInfoByteAt(at("t"), 3);
    model->AddState(String("Idle"));
    model->SetStateEmptyFlagsAt(0, 0x6);
    // The index refers to the state added just above, so the state has to exist first. The file
    // stores the name, which the reload checks.
    model->SetInitialStateAt(0);
    model->AddHandler(String("onBuy"));
    model->SetHandlerFlagsAt(0, 0x2);
    model->AddFunction(String("tick"));
    ASSERT_TRUE(model->Save());

    // A second object with the same name reads the file, so the checks below see what was stored
    // and not what the first model still holds in memory.
    AIModel* loaded = static_cast<AIModel*>(AIModel::Create());
    loaded->SetName(String("M"));
    ASSERT_TRUE(loaded->Load());
    const AIModelVariable& t = Var(loaded, "t");
    ASSERT_EQ(t.defaultValue.table->GetCount(), 1u);
    const AIVariable& nested = (*t.defaultValue.table)[0];
    ASSERT_EQ(nested.type, AIVariable::kTypeTable);
    EXPECT_FLOAT_EQ((*nested.table)[0].GetNumber(), 8.0f);
    EXPECT_STREQ(t.infoText.GetText(), "info");
    EXPECT_EQ(t.infoByte, 3);
    EXPECT_EQ(Var(loaded, "h").defaultValue.type, AIVariable::kTypeHashTable);
    // One entry, k, was set before saving. The type comes back, the entry does not.
    EXPECT_EQ(Var(loaded, "h").defaultValue.hashTable->GetCount(), 0u) << "hashtable defaults load empty";
    EXPECT_EQ(Var(loaded, "o").defaultValue.type, AIVariable::kTypeObject);
    EXPECT_EQ(FakeAIXMLLink::TextOf(Var(loaded, "x").defaultValue.xml), "<template name=\"Data/Levels\"/>");
    EXPECT_EQ(loaded->GetModelFlags(), 9u);
    EXPECT_EQ(loaded->FindState(String("Idle"))->emptyFlags, 0x6);
    EXPECT_STREQ(loaded->GetInitialState().GetText(), "Idle");
    EXPECT_EQ(loaded->FindHandler(String("onBuy"))->flags, 0x2);
    EXPECT_GE(loaded->FindFunction(String("tick")), 0);
    loaded->Release();
    model->Release();
}

}  // namespace
