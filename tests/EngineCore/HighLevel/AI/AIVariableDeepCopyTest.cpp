/*
 * Checks that CopyFrom gives nested tables storage of their own, carries status and flags along,
 * and stops at a fixed depth. One helper builds a chain of nested tables and the other counts its
 * levels, so a test builds, copies and then measures. Both tests end by setting their variables to
 * nil, which releases what they hold.
 */
#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "support/LogRecorder.h"

namespace {

// A table holding one number and, below it, depth - 1 more such tables.
void MakeNested(AIVariable& top, u32 depth) {
    AIVariable* level = &top;
    for (u32 i = 0; i < depth; ++i) {
        level->SetType(AIVariable::kTypeTable);
        AIVariable number;
        number.SetNumber(static_cast<float>(i));
        level->table->Add(number);
        if (i + 1 < depth) {
            // The empty item lands at index 1, behind the number, and becomes a table on the next
            // pass. The pointer has to go to the stored item, not to a local one. Depth 3 gives
            // the numbers 0, 1 and 2 from the top down.
            level->table->Add(AIVariable());
            level = &(*level->table)[1];
        }
    }
}

u32 TableDepth(const AIVariable& top) {
    u32 depth = 0;
    const AIVariable* level = &top;
    while (level->type == AIVariable::kTypeTable && level->table != nullptr) {
        ++depth;
        // The innermost table holds its number alone, so it is still counted and then ends the
        // walk.
        if (level->table->GetCount() < 2) {
            break;
        }
        level = &(*level->table)[1];
    }
    return depth;
}

TEST(AIVariableDeepCopy, NestedTablesAreIndependentAndKeepStatusAndFlags) {
    AIVariable source;
    MakeNested(source, 3);
    source.status = 3;
    source.flags = 0x2;
    (*source.table)[1].status = 2;
    (*(*source.table)[1].table)[0].flags = 0x1;
    AIVariable copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.status, 3u);
    EXPECT_EQ(copy.flags, 0x2u);
    EXPECT_EQ((*copy.table)[1].status, 2u);
    EXPECT_EQ((*(*copy.table)[1].table)[0].flags, 0x1u);
    EXPECT_NE((*copy.table)[1].table, (*source.table)[1].table);
    (*(*source.table)[1].table)[0].SetNumber(99.0f);
    // Level two was built with the number 1; the 99 written to the source must not show here.
    EXPECT_EQ((*(*copy.table)[1].table)[0].GetNumber(), 1.0f);
    AIVariable text;
    text.SetString(String("abc"));
    text.status = 1;
    AIVariable textCopy;
    textCopy.CopyFrom(text);
    EXPECT_EQ(textCopy.status, 1u);
    EXPECT_NE(textCopy.string, text.string);
    for (AIVariable* v : {&source, &copy, &text, &textCopy}) {
        v->SetType(AIVariable::kTypeNil);
    }
}

TEST(AIVariableDeepCopy, DeepTablesCopyTheirFirstLevelsOnly) {
    AIVariable source;
    MakeNested(source, 40);
    ASSERT_EQ(TableDepth(source), 40u);
    LogRecorder log;
    AIVariable copy;
    copy.CopyFrom(source);
    EXPECT_EQ(TableDepth(copy), AIVariable::kMaxLoadDepth);
    EXPECT_EQ(log.CountPrefix("AIVariable: tables nested deeper than"), 1);
    // The next copy warns again, once.
    AIVariable again;
    again.CopyFrom(source);
    EXPECT_EQ(log.CountPrefix("AIVariable: tables nested deeper than"), 2);
    AIVariable shallow;
    MakeNested(shallow, AIVariable::kMaxLoadDepth);
    AIVariable shallowCopy;
    shallowCopy.CopyFrom(shallow);
    EXPECT_EQ(TableDepth(shallowCopy), AIVariable::kMaxLoadDepth);
    // A chain of exactly the limit copies whole and adds no warning.
    EXPECT_EQ(log.CountPrefix("AIVariable: tables nested deeper than"), 2);
    for (AIVariable* v : {&source, &copy, &again, &shallow, &shallowCopy}) {
        v->SetType(AIVariable::kTypeNil);
    }
}

}  // namespace
