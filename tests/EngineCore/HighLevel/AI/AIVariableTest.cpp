#include "EngineCore/HighLevel/AI/AIVariable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/LowLevel/Core/Memory.h"
#include "support/AIFakeLinks.h"

namespace {

class EngineAIVariable : public ::testing::Test {
protected:
    void SetUp() override {
        // Opens the string pools of every size class; they stay until exit.
        for (u32 size : {8u, 24u, 40u, 120u, 250u}) {
            String warm(std::string(size, 'x').c_str());
        }
        blocks_ = Memory::GetAllocationCount();
        AIGameLink::Set(&game_);
        AIXMLLink::Set(&xml_);
    }
    void TearDown() override {
        AIGameLink::Set(nullptr);
        AIXMLLink::Set(nullptr);
        EXPECT_EQ(xml_.LiveDocuments(), 0);
        EXPECT_EQ(Memory::GetAllocationCount(), blocks_) << "content left after setting to nil";
    }

    AIVariable Text(const char* text) {
        AIVariable v;
        v.SetString(String(text));
        return v;
    }

    FakeAIGameLink game_;
    FakeAIXMLLink xml_;
    i32 blocks_ = 0;
};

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
    v.SetType(AIVariable::kTypeXML);
    EXPECT_EQ(xml_.LiveDocuments(), 1);
    v.SetType(AIVariable::kTypeNil);
}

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

    for (AIVariable* v : {&copy, &source, &nested, &tableCopy, &hashCopy}) {
        v->SetType(AIVariable::kTypeNil);
    }
}

TEST_F(EngineAIVariable, ObjectReferences) {
    Object* inScene = game_.AddObject(7, 3);
    Object* dying = game_.AddObject(8, 3);
    game_.SetDying(dying, true);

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
    AIGameLink::Set(&game_);
}

TEST_F(EngineAIVariable, ClearObjectReferenceRecurses) {
    Object* target = game_.AddObject(7, 3);
    Object* sameIdOtherScene = game_.AddObject(7, 4);
    Object* outside = game_.AddObject(0x80000009u, 0);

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
    EXPECT_EQ((*root.table)[0].type, AIVariable::kTypeObject);
    EXPECT_EQ((*root.table)[0].a, 0u);
    EXPECT_EQ((*root.table)[0].b, 0u);
    const AIVariableHashTable& inner = *(*root.table)[1].hashTable;
    u32 index = 0;
    ASSERT_TRUE(inner.Find(String("r"), &index));
    EXPECT_EQ(inner.GetValueAt(index).b, 0u);
    root.ClearObjectReference(outside);
    ASSERT_TRUE(inner.Find(String("o"), &index));
    EXPECT_EQ(inner.GetValueAt(index).b, 0u);
    root.SetType(AIVariable::kTypeNil);
}

TEST_F(EngineAIVariable, XMLValues) {
    AIVariable fromTemplate;
    fromTemplate.SetType(AIVariable::kTypeXML);
    ASSERT_TRUE(xml_.CreateFromTemplate(fromTemplate.xml, String("Data/Menu")));
    AIVariable copy;
    copy.CopyFrom(fromTemplate);
    ASSERT_NE(copy.xml, fromTemplate.xml);
    String name;
    EXPECT_TRUE(xml_.GetTemplateName(copy.xml, &name));
    EXPECT_STREQ(name.GetText(), "Data/Menu");

    AIXMLLink::Set(nullptr);  // no XML subsystem: no document, nothing leaks
    AIVariable bare;
    bare.SetType(AIVariable::kTypeXML);
    EXPECT_EQ(bare.xml, nullptr);
    bare.SetType(AIVariable::kTypeNil);
    AIXMLLink::Set(&xml_);
    copy.SetType(AIVariable::kTypeNil);
    fromTemplate.SetType(AIVariable::kTypeNil);
}

}  // namespace
