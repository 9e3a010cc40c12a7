/*
 * Tests how a variable holds, copies, resolves, saves and loads its content, with fake game and
 * xml links installed. The fixture compares the allocation count before and after a test, so
 * content still held at the end fails it. That is why tests set their outermost variables to nil.
 * Save and load tests go through in-memory files and compare raw bytes, which pins the stored
 * format as well as the round trip.
 */
#include "EngineCore/HighLevel/AI/AIVariable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/AIFakeLinks.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/MemoryFile.h"

namespace {

// Installs the fake links for one test and checks afterwards that no document and no memory block
// is left. A variable added to a table hands its content to that table: the tests set just the
// outer variable to nil, and a second release through the added one would free the same block
// twice.
class EngineAIVariable : public ::testing::Test {
protected:
    void SetUp() override {
        // Opens the string pools of every size class; they stay until exit.
        for (u32 size : {8u, 24u, 40u, 120u, 250u}) {
            // Without this, a pool opened in the middle of a test would raise the allocation count
            // and look like a leak.
            String warm(std::string(size, 'x').c_str());
        }
        // Taken after the warm-up and before the test body, so the difference seen in TearDown is
        // the test's own.
        mBlocks = Memory::GetAllocationCount();
        AIGameLink::Set(&mGame);
        mPreviousXml = AIXMLLink::Get();
        AIXMLLink::Set(&mXml);
    }
    void TearDown() override {
        AIGameLink::Set(nullptr);
        AIXMLLink::Set(mPreviousXml);
        EXPECT_EQ(mXml.LiveDocuments(), 0);
        // The locals of the test body are already out of scope here, so a higher count means
        // content that nobody can release any more.
        EXPECT_EQ(Memory::GetAllocationCount(), mBlocks) << "content left after setting to nil";
    }

    // The caller owns the string in the returned variable and has to release it or add it to a
    // container.
    AIVariable Text(const char* text) {
        AIVariable v;
        v.SetString(String(text));
        return v;
    }

    FakeAIGameLink mGame;
    FakeAIXMLLink mXml;
    AIXMLLink* mPreviousXml = nullptr;
    i32 mBlocks = 0;
};

// Field a counts the terminator: abc gives 4 and longer text gives 12. An empty string is stored
// as 0 with no storage at all, yet GetString still returns an empty text and not null.
TEST_F(EngineAIVariable, Strings) {
    AIVariable v;
    v.SetString(String("abc"));
    EXPECT_EQ(v.type, AIVariable::kTypeString);
    EXPECT_EQ(v.a, 4u);
    EXPECT_STREQ(v.GetString(), "abc");
    char* storage = v.string;
    v.SetString(String("xyz"));  // same length: same storage
    EXPECT_EQ(v.string, storage);
    EXPECT_STREQ(v.GetString(), "xyz");
    v.SetString(String("longer text"));
    EXPECT_EQ(v.a, 12u);
    EXPECT_STREQ(v.GetString(), "longer text");

    String terminatorOnly("x");
    terminatorOnly.Remove(0, 1);  // length 1: only the NUL
    ASSERT_EQ(terminatorOnly.GetLength(), 1u);
    v.SetString(terminatorOnly);
    EXPECT_EQ(v.a, 0u);
    EXPECT_EQ(v.string, nullptr);
    EXPECT_STREQ(v.GetString(), "");
    v.SetString(String());
    EXPECT_EQ(v.a, 0u);
    v.SetType(AIVariable::kTypeNil);
}

TEST_F(EngineAIVariable, SetTypeKeepsOrFreesContent) {
    AIVariable v;
    v.SetType(AIVariable::kTypeTable);
    ASSERT_NE(v.table, nullptr);
    AIVariable item = Text("kept");
    v.table->Add(item);
    AIVariableArray* table = v.table;
    // Setting the type it already has must change nothing: the pointer, the count and the item all
    // stay.
    v.SetType(AIVariable::kTypeTable);
    EXPECT_EQ(v.table, table);
    ASSERT_EQ(v.table->GetCount(), 1u);
    EXPECT_STREQ((*v.table)[0].GetString(), "kept");

    v.SetType(AIVariable::kTypeNumber);  // frees the table and its strings
    EXPECT_EQ(v.a, 0u);
    EXPECT_EQ(v.GetNumber(), 0.0f);
    v.SetType(AIVariable::kTypeHashTable);
    ASSERT_NE(v.hashTable, nullptr);
    AIVariable value = Text("value");
    v.hashTable->Add(String("key"), value);
    // Going from hash table to xml frees the old entries and makes a document at once, so one is
    // live before anything is parsed.
    v.SetType(AIVariable::kTypeXML);
    EXPECT_EQ(mXml.LiveDocuments(), 1);
    v.SetType(AIVariable::kTypeNil);
}

// Checks pointers as well as values: equal content behind equal pointers would be a shared copy,
// and releasing both variables would then free it twice.
TEST_F(EngineAIVariable, CopyFromIsDeep) {
    AIVariable inner;
    inner.SetType(AIVariable::kTypeTable);
    AIVariable text = Text("deep");
    inner.table->Add(text);
    AIVariable number;
    number.SetNumber(2.5f);
    inner.table->Add(number);

    AIVariable source;
    source.SetType(AIVariable::kTypeHashTable);
    source.hashTable->Add(String("t"), inner);
    AIVariable flag;
    flag.SetBoolean(true);
    source.hashTable->Add(String("b"), flag);

    // Starts with a string, so that the copy also has to release what it replaces.
    AIVariable copy = Text("old content");
    copy.CopyFrom(source);
    ASSERT_EQ(copy.type, AIVariable::kTypeHashTable);
    ASSERT_NE(copy.hashTable, source.hashTable);
    u32 index = 0;
    ASSERT_TRUE(copy.hashTable->Find(String("t"), &index));
    const AIVariable& copiedInner = copy.hashTable->GetValueAt(index);
    ASSERT_EQ(copiedInner.type, AIVariable::kTypeTable);
    EXPECT_NE(copiedInner.table, inner.table);
    ASSERT_EQ(copiedInner.table->GetCount(), 2u);
    EXPECT_NE((*copiedInner.table)[0].string, text.string);
    EXPECT_STREQ((*copiedInner.table)[0].GetString(), "deep");
    EXPECT_EQ((*copiedInner.table)[1].GetNumber(), 2.5f);
    ASSERT_TRUE(copy.hashTable->Find(String("b"), &index));
    EXPECT_TRUE(copy.hashTable->GetValueAt(index).GetBoolean());

    // Copying an item of itself into itself.
    AIVariable nested;
    nested.CopyFrom(inner);
    // The source sits inside the table that this copy replaces, so its text has to be taken before
    // that table is freed.
    nested.CopyFrom((*nested.table)[0]);
    EXPECT_STREQ(nested.GetString(), "deep");
    nested.CopyFrom(nested);
    EXPECT_STREQ(nested.GetString(), "deep");

    AIVariable tableCopy;
    tableCopy.SetTableCopy(*inner.table);
    ASSERT_EQ(tableCopy.table->GetCount(), 2u);
    EXPECT_STREQ((*tableCopy.table)[0].GetString(), "deep");
    AIVariable hashCopy;
    hashCopy.SetHashTable(*source.hashTable);
    EXPECT_EQ(hashCopy.hashTable->GetCount(), 2u);

    // inner and text are not in the list because source holds their content and frees it.
    for (AIVariable* v : {&copy, &source, &nested, &tableCopy, &hashCopy}) {
        v->SetType(AIVariable::kTypeNil);
    }
}

// A reference stores numbers and not a pointer: a is the scene id and b the object id, so object 7
// in scene 3 gives 3 and 7. GetObject looks the object up through the game link, which is why a
// dying object or a missing game yields null.
TEST_F(EngineAIVariable, ObjectReferences) {
    Object* inScene = mGame.AddObject(7, 3);
    Object* dying = mGame.AddObject(8, 3);
    mGame.SetDying(dying, true);

    AIVariable ref;
    ref.SetObject(inScene);
    EXPECT_EQ(ref.type, AIVariable::kTypeObject);
    EXPECT_EQ(ref.a, 3u);
    EXPECT_EQ(ref.b, 7u);
    EXPECT_EQ(ref.GetObject(), inScene);

    AIVariable dyingRef;
    dyingRef.SetObject(dying);
    EXPECT_EQ(dyingRef.GetObject(), nullptr);

    AIVariable none;
    none.SetObject(nullptr);
    EXPECT_EQ(none.a, 0u);
    EXPECT_EQ(none.b, 0u);
    EXPECT_EQ(none.GetObject(), nullptr);

    // A copy resolves: a missing object copies as a null reference.
    AIVariable missing;
    // Written by hand, since there is no object 99 to pass to SetObject.
    missing.SetType(AIVariable::kTypeObject);
    missing.a = 3;
    missing.b = 99;
    AIVariable copy;
    copy.CopyFrom(missing);
    EXPECT_EQ(copy.type, AIVariable::kTypeObject);
    EXPECT_EQ(copy.b, 0u);
    copy.CopyFrom(ref);
    EXPECT_EQ(copy.GetObject(), inScene);

    AIGameLink::Set(nullptr);  // no current game
    EXPECT_EQ(ref.GetObject(), nullptr);
    AIGameLink::Set(&mGame);
}

// Puts the same reference directly into a table and again into a hash table inside it, so clearing
// has to walk both kinds of container.
TEST_F(EngineAIVariable, ClearObjectReferenceRecurses) {
    Object* target = mGame.AddObject(7, 3);
    Object* sameIdOtherScene = mGame.AddObject(7, 4);
    Object* outside = mGame.AddObject(0x80000009u, 0);

    AIVariable root;
    root.SetType(AIVariable::kTypeTable);
    AIVariable ref;
    ref.SetObject(target);
    root.table->Add(ref);
    AIVariable hash;
    hash.SetType(AIVariable::kTypeHashTable);
    hash.hashTable->Add(String("r"), ref);
    AIVariable outsideRef;
    outsideRef.SetObject(outside);
    outsideRef.a = 5;  // stored scene id does not matter for outside ids
    hash.hashTable->Add(String("o"), outsideRef);
    root.table->Add(hash);

    root.ClearObjectReference(sameIdOtherScene);  // scene differs: no match
    EXPECT_EQ((*root.table)[0].b, 7u);
    root.ClearObjectReference(nullptr);
    root.ClearObjectReference(target);
    // A cleared reference stays of type object with both ids 0, the same state that SetObject
    // leaves for null.
    EXPECT_EQ((*root.table)[0].type, AIVariable::kTypeObject);
    EXPECT_EQ((*root.table)[0].a, 0u);
    EXPECT_EQ((*root.table)[0].b, 0u);
    const AIVariableHashTable& inner = *(*root.table)[1].hashTable;
    u32 index = 0;
    ASSERT_TRUE(inner.Find(String("r"), &index));
    EXPECT_EQ(inner.GetValueAt(index).b, 0u);
    // The stored scene id is 5 and the object's own is 0, yet the entry clears, because the object
    // id alone decides here.
    root.ClearObjectReference(outside);
    ASSERT_TRUE(inner.Find(String("o"), &index));
    EXPECT_EQ(inner.GetValueAt(index).b, 0u);
    root.SetType(AIVariable::kTypeNil);
}

TEST_F(EngineAIVariable, XMLValues) {
    AIVariable fromTemplate;
    fromTemplate.SetType(AIVariable::kTypeXML);
    ASSERT_TRUE(mXml.CreateFromTemplate(fromTemplate.xml, String("Data/Menu")));
    AIVariable copy;
    copy.CopyFrom(fromTemplate);
    ASSERT_NE(copy.xml, fromTemplate.xml);
    String name;
    // CopyFrom carries the template name over together with the document.
    EXPECT_TRUE(mXml.GetTemplateName(copy.xml, &name));
    EXPECT_STREQ(name.GetText(), "Data/Menu");

    AIXMLLink::Set(nullptr);  // no XML subsystem: no document, nothing leaks
    AIVariable bare;
    bare.SetType(AIVariable::kTypeXML);
    EXPECT_EQ(bare.xml, nullptr);
    bare.SetType(AIVariable::kTypeNil);
    // Goes back in before copy and fromTemplate are released, because their documents came from
    // this link and TearDown expects it to have none left.
    AIXMLLink::Set(&mXml);
    copy.SetType(AIVariable::kTypeNil);
    fromTemplate.SetType(AIVariable::kTypeNil);
}

// A failed open or save is recorded against the running test, and the bytes written so far are
// still returned.
std::string SaveBytes(const AIVariable& v) {
    File file;
    EXPECT_TRUE(OpenMemoryFile(file, ""));
    EXPECT_TRUE(v.Save(file));
    return MemoryFileBytes(file);
}

// The load result is returned and not checked, so that callers can expect a refusal; a file that
// fails to open is reported separately.
bool LoadBytes(AIVariable& v, const std::string& bytes) {
    File file;
    EXPECT_TRUE(OpenMemoryFile(file, bytes));
    return v.Load(file);
}

// Turns two hex digits into one byte, so 0203 becomes the bytes 2 and 3. A lone last digit is
// dropped.
std::string Unhex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return out;
}

TEST_F(EngineAIVariable, SavedTableBytes) {
    AIVariable table;
    table.SetType(AIVariable::kTypeTable);
    AIVariable number;
    number.SetNumber(1.5f);
    table.table->Add(number);
    AIVariable text = Text("ab");
    table.table->Add(text);

    const std::string bytes = SaveBytes(table);
    // Type 4 and count 2 come first, then each item behind its chunk size, with numbers stored
    // lowest byte first. The number takes 5 bytes, one for its type and four for 1.5, which is
    // 3FC00000 as a float. The text takes 7: type, 4-byte length and two characters, without the
    // terminator.
    EXPECT_EQ(UpperHex(bytes),
              "04"
              "02000000"
              "05000000"
              "01"
              "0000C03F"
              "07000000"
              "02"
              "02000000"
              "6162");

    AIVariable loaded;
    ASSERT_TRUE(LoadBytes(loaded, bytes));
    ASSERT_EQ(loaded.type, AIVariable::kTypeTable);
    ASSERT_EQ(loaded.table->GetCount(), 2u);
    EXPECT_EQ((*loaded.table)[0].GetNumber(), 1.5f);
    EXPECT_STREQ((*loaded.table)[1].GetString(), "ab");
    // The file holds 2 characters; loading adds the terminator back, hence 3.
    EXPECT_EQ((*loaded.table)[1].a, 3u);

    // Loading empties the variable first: no items are appended.
    ASSERT_TRUE(LoadBytes(loaded, bytes));
    EXPECT_EQ(loaded.table->GetCount(), 2u);
    for (AIVariable* v : {&table, &loaded}) {
        v->SetType(AIVariable::kTypeNil);
    }
}

TEST_F(EngineAIVariable, NestedValuesRoundTrip) {
    Object* object = mGame.AddObject(5, 1);
    AIVariable root;
    root.SetType(AIVariable::kTypeTable);
    AIVariable inner;
    inner.SetType(AIVariable::kTypeTable);
    AIVariable words[2] = {Text("one"), Text("")};
    inner.table->Add(words[0]);
    inner.table->Add(words[1]);
    root.table->Add(inner);
    AIVariable flag;
    flag.SetBoolean(true);
    root.table->Add(flag);
    root.table->Add(AIVariable());
    AIVariable ref;
    ref.SetObject(object);
    root.table->Add(ref);
    AIVariable hash;
    hash.SetType(AIVariable::kTypeHashTable);
    AIVariable value = Text("dropped");
    hash.hashTable->Add(String("k"), value);
    root.table->Add(hash);
    AIVariable odd;
    // Type 9 matches none of the kinds used elsewhere in this test; its number alone has to come
    // back.
    odd.SetType(9);
    root.table->Add(odd);

    AIVariable loaded;
    ASSERT_TRUE(LoadBytes(loaded, SaveBytes(root)));
    ASSERT_EQ(loaded.table->GetCount(), 6u);
    const AIVariableArray& items = *loaded.table;
    ASSERT_EQ(items[0].type, AIVariable::kTypeTable);
    ASSERT_EQ(items[0].table->GetCount(), 2u);
    EXPECT_STREQ((*items[0].table)[0].GetString(), "one");
    EXPECT_EQ((*items[0].table)[1].a, 0u);
    EXPECT_EQ((*items[0].table)[1].string, nullptr);
    EXPECT_TRUE(items[1].GetBoolean());
    EXPECT_EQ(items[2].type, AIVariable::kTypeNil);
    EXPECT_EQ(items[3].type, AIVariable::kTypeObject);  // references are not saved
    EXPECT_EQ(items[3].b, 0u);
    EXPECT_EQ(items[4].type, AIVariable::kTypeHashTable);
    EXPECT_EQ(items[4].hashTable->GetCount(), 0u);
    EXPECT_EQ(items[5].type, 9);
    // Saving again gives equal bytes although the loaded tree has lost its reference and its hash
    // entry, since neither enters the file: both kinds are saved as the type byte alone.
    EXPECT_EQ(SaveBytes(loaded), SaveBytes(root));
    EXPECT_EQ(UpperHex(SaveBytes(ref)), "05");
    EXPECT_EQ(UpperHex(SaveBytes(hash)), "06");
    for (AIVariable* v : {&root, &loaded}) {
        v->SetType(AIVariable::kTypeNil);
    }
}

TEST_F(EngineAIVariable, ItemChunksBoundTheirItems) {
    // Item 0 is a boolean in a 4-byte chunk: the 3 bytes it leaves are
    // skipped. Item 1 claims more than its chunk holds: refused.
    const std::string skipped = Unhex(
        "04"
        "02000000"
        "04000000"
        "0301"
        "AAAA"
        "05000000"
        "01"
        "0000803F");
    AIVariable v;
    ASSERT_TRUE(LoadBytes(v, skipped));
    ASSERT_EQ(v.table->GetCount(), 2u);
    // Reads 1.0 because item 1 starts where item 0's chunk ends, not right behind the boolean.
    EXPECT_EQ(v.table->GetItems()[1].GetNumber(), 1.0f);

    LogRecorder log;
    // The first item has a 2-byte chunk: type 2, a string, and a single byte where a 4-byte length
    // should start. More bytes follow in the file, so the end of the chunk has to stop the read,
    // not the end of the data.
    const std::string overreach = Unhex(
        "04"
        "02000000"
        "02000000"
        "0203"
        "00000000"
        "05000000"
        "01"
        "0000803F");
    EXPECT_FALSE(LoadBytes(v, overreach));
    EXPECT_EQ(v.type, AIVariable::kTypeTable);
    // The item that failed stays in the table and the one behind it is not read.
    EXPECT_EQ(v.table->GetCount(), 1u);  // valid up to the bad item
    EXPECT_EQ(log.Lines().size(), 1u);
    v.SetType(AIVariable::kTypeNil);
}

TEST_F(EngineAIVariable, HostileInputFailsCleanly) {
    AIVariable table;
    table.SetType(AIVariable::kTypeTable);
    AIVariable item = Text("text");
    table.table->Add(item);
    AIVariable number;
    number.SetNumber(2);
    table.table->Add(number);
    const std::string good = SaveBytes(table);
    table.SetType(AIVariable::kTypeNil);

    LogRecorder log;
    AIVariable v;
    // Type and count take 5 bytes, the text item 4 + 9 and the number item 4 + 5, which makes 27.
    // The loop therefore tries 27 prefixes, from no bytes at all to one byte short.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        EXPECT_FALSE(LoadBytes(v, good.substr(0, cut))) << cut;
    }
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Sizes that promise more than the data holds. The string length FFFFFFFF is a case of its own
    // because adding one for the terminator would wrap to 0 in 32 bits and make the length look
    // small.
    const Case cases[] = {
        {"count beyond the bytes", Unhex("04"
                                         "FFFFFFFF"
                                         "05000000"
                                         "0300000000")},
        {"string longer than the data", Unhex("02"
                                              "10000000"
                                              "6162")},
        {"string length near 4 GiB", Unhex("02"
                                           "FFFFFFFF"
                                           "6162")},
        {"chunk larger than the data", Unhex("04"
                                             "01000000"
                                             "FFFFFF7F"
                                             "01")},
        {"xml text cut short", Unhex("07"
                                     "09000000"
                                     "3C61")},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(LoadBytes(v, c.bytes)) << c.what;
        v.SetType(AIVariable::kTypeNil);
    }
    // 27 cuts and 5 cases call for at least 32 lines, one for each refused load.
    EXPECT_GE(log.Lines().size(), good.size() + 5);
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.level, LogRecorder::kError);
    }
}

TEST_F(EngineAIVariable, NestingStopsAtTheDepthLimit) {
    // Each level adds 9 bytes: the type, a count of 1 and the size of what it wraps. From the
    // single nil byte that gives 10, then 19, and 289 at 32 levels, so the size does not fit in
    // its lowest byte.
    auto nested = [](u32 depth) {
        // Built from the innermost level out, each wrapped in its chunk.
        std::string out = Unhex("00");
        for (u32 i = 0; i < depth; ++i) {
            std::string size(4, '\0');
            const u32 length = static_cast<u32>(out.size());
            for (int b = 0; b < 4; ++b) {
                // Lowest byte first; the cast keeps 8 bits of the shifted length.
                size[b] = static_cast<char>(length >> (8 * b));
            }
            out = Unhex(
                      "04"
                      "01000000") +
                  size + out;
        }
        return out;
    };
    AIVariable v;
    EXPECT_TRUE(LoadBytes(v, nested(AIVariable::kMaxLoadDepth)));
    v.SetType(AIVariable::kTypeNil);
    LogRecorder log;
    // Together with the load above this pins the limit: 32 tables load and 33 do not.
    EXPECT_FALSE(LoadBytes(v, nested(AIVariable::kMaxLoadDepth + 1)));
    EXPECT_EQ(log.CountPrefix("AIVariable: tables nested deeper than 32"), 1);
    v.SetType(AIVariable::kTypeNil);
}

// A document made from a template saves the template's name and a parsed one saves its text, both
// as type, length and characters. No flag tells the two apart, so loading has to judge by the
// characters themselves.
TEST_F(EngineAIVariable, XMLSavedFormAndTemplateNames) {
    AIVariable fromTemplate;
    fromTemplate.SetType(AIVariable::kTypeXML);
    mXml.CreateFromTemplate(fromTemplate.xml, String("ui/Menu"));
    EXPECT_EQ(SaveBytes(fromTemplate), Unhex("07"
                                             "07000000") +
                                           "ui/Menu");
    AIVariable fromText;
    fromText.SetType(AIVariable::kTypeXML);
    mXml.Parse(fromText.xml, "<a/>");
    EXPECT_EQ(SaveBytes(fromText), Unhex("07"
                                         "04000000") +
                                       "<a/>");
    AIVariable empty;
    empty.SetType(AIVariable::kTypeXML);
    EXPECT_EQ(UpperHex(SaveBytes(empty)), "0700000000");

    AIVariable loaded;
    ASSERT_TRUE(LoadBytes(loaded, SaveBytes(fromTemplate)));
    String name;
    EXPECT_TRUE(mXml.GetTemplateName(loaded.xml, &name));
    EXPECT_STREQ(name.GetText(), "ui/Menu");
    ASSERT_TRUE(LoadBytes(loaded, SaveBytes(fromText)));
    EXPECT_EQ(FakeAIXMLLink::TextOf(loaded.xml), "<a/>");
    ASSERT_TRUE(LoadBytes(loaded, SaveBytes(empty)));
    EXPECT_EQ(FakeAIXMLLink::TextOf(loaded.xml), "");
    // 0B is 11, the length of the name. A template that is not found still counts as a successful
    // load.
    ASSERT_TRUE(LoadBytes(loaded, Unhex("07"
                                        "0B000000") +
                                      "missing/Doc"));  // no such template: empty
    EXPECT_EQ(FakeAIXMLLink::TextOf(loaded.xml), "");

    LogRecorder log;
    // An absolute path, two names with parent steps, a backslash, a colon and a NUL in the middle.
    // The last is built with an explicit length, because its NUL would otherwise cut it to one
    // character.
    const std::string refused[] = {"/etc/passwd", "a/../b", "..", "a\\b", "C:x", std::string("a\0b", 3)};
    for (const std::string& bad : refused) {
        std::string bytes = Unhex("07") + std::string(4, '\0') + bad;
        // These names are all far shorter than 128 characters, so the lowest length byte is enough
        // and the other three stay 0.
        bytes[1] = static_cast<char>(bad.size());
        EXPECT_FALSE(LoadBytes(loaded, bytes)) << bad;
        // After a refusal the variable is still xml and has an empty document, so nothing of an
        // earlier load shows through.
        EXPECT_EQ(loaded.type, AIVariable::kTypeXML);
        EXPECT_EQ(FakeAIXMLLink::TextOf(loaded.xml), "") << bad;
    }
    EXPECT_EQ(log.CountPrefix("AIVariable: refused xml template name"), 6);
    for (AIVariable* v : {&fromTemplate, &fromText, &empty, &loaded}) {
        v->SetType(AIVariable::kTypeNil);
    }
}

}  // namespace
