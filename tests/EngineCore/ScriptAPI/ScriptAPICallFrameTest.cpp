/*
 * Checks how an argument frame reads a script value as number, integer, boolean, native buffer,
 * object token or handle, and what a string result becomes when the string pool is full. The
 * conversion and native value tests build a frame directly over one value, while the pool test
 * makes whole script calls through the host. Buffers and tokens travel under the handle type, so
 * much of the work here is telling them from real handles.
 */
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/LogRecorder.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

namespace {

// The arguments of an object.getIDString call over the one value.
ScriptAPIArguments IDStringFrame(const Value& value) {
    // The frame is given a pointer to the value, so the value must outlive this function. There is
    // one shared copy: the next call overwrites it, so finish with one frame before building
    // another.
    static Value stored;
    stored = value;
    return ScriptAPIArguments(Slot::object_getIDString, 1, &stored);
}

}  // namespace

TEST(ScriptAPICallFrame, ValuesConvertByOneTable) {
    struct Case {
        const char* what;
        Value value;
        float number;
        u32 unsignedValue;
        i32 signedValue;
        bool truth;
    };
    // Blanks around a number are skipped, but "2.5x" gives 0 as a whole. Integers drop the
    // fraction and stop at their limits: 5e9 becomes 4294967295 or 2147483647, and 2^32 does not
    // wrap to 0. Only nil is false; the number 0 is true. The lowest i32 is written as a
    // subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        {"\" 2.5 \"", Value::MakeString(" 2.5 "), 2.5f, 2, 2, true},
        {"\"\\t2.5\\n\"", Value::MakeString("\t2.5\n"), 2.5f, 2, 2, true},
        {"\"2.5x\"", Value::MakeString("2.5x"), 0.0f, 0, 0, true},
        {"\"\"", Value::MakeString(""), 0.0f, 0, 0, true},
        {"\"abc\"", Value::MakeString("abc"), 0.0f, 0, 0, true},
        {"true", Value::MakeBoolean(true), 0.0f, 0, 0, true},
        {"0", Value::MakeNumber(0.0f), 0.0f, 0, 0, true},
        {"nil", Value::MakeNil(), 0.0f, 0, 0, false},
        {"5e9", Value::MakeNumber(5e9f), 5e9f, 4294967295u, 2147483647, true},
        {"-1", Value::MakeNumber(-1.0f), -1.0f, 0, -1, true},
        {"1.9", Value::MakeNumber(1.9f), 1.9f, 1, 1, true},
        {"-3e9", Value::MakeNumber(-3e9f), -3e9f, 0, -2147483647 - 1, true},
        {"2^32", Value::MakeNumber(4294967296.0f), 4294967296.0f, 4294967295u, 2147483647, true},
    };
    for (const Case& c : cases) {
        const ScriptAPIArguments args = IDStringFrame(c.value);
        EXPECT_EQ(args.Number(0), c.number) << c.what;
        EXPECT_EQ(args.Unsigned(0), c.unsignedValue) << c.what;
        EXPECT_EQ(args.Signed(0), c.signedValue) << c.what;
        EXPECT_EQ(args.Boolean(0), c.truth) << c.what;
    }
    // NaN stays out of the table because it never equals itself, so the table's check of Number
    // would fail.
    EXPECT_EQ(IDStringFrame(Value::MakeNumber(kNaN)).Unsigned(0), 0u);
    EXPECT_EQ(IDStringFrame(Value::MakeNumber(kNaN)).Signed(0), 0);
}

TEST(ScriptAPICallFrame, AStringResultFromAFullPoolReadsEmptyAndLogsOncePerRequest) {
    ScriptTestHost host;
    Object* object = host.AddObject(255);
    ScriptTestHost::Scope scope(host);
    const Value h = host.H(AIModelManager::kHandleObject, object);
    // Takes exactly the bytes still free, so the next request cannot fit. The non-null result
    // shows that the pool really was filled.
    ASSERT_NE(Value::StringPool(Value::GetStringPoolCapacity() - Value::GetStringPoolUsed()), nullptr);
    LogRecorder log;
    // Two calls, so that a message logged only the first time would be noticed.
    for (int i = 0; i < 2; ++i) {
        const ScriptTestHost::CallResult r = host.Call(Slot::object_getIDString, {h});
        ASSERT_EQ(r.count, 1);
        // The result keeps its string type, so a script does not have to expect nil.
        EXPECT_EQ(r.results[0].type, Value::kTypeString);
        EXPECT_STREQ(r.results[0].ToString(), "");
    }
    int overflows = 0;
    for (const LogRecorder::Line& line : log.Lines()) {
        // rfind with position 0 matches only at the start of the line, so the rest of the message
        // may vary.
        overflows += line.text.rfind("OVXX::AIVariable::StringPool overflow: 9 bytes requested", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(overflows, 2);
}

TEST(ScriptAPICallFrame, NativeValuesAreNeverReadAsHandlesOrAddresses) {
    ScriptTestHost host;
    Object* object = host.AddObject(3);
    ScriptTestHost::Scope scope(host);
    char buffer[8] = {};
    const Value bufferValue = Value::Make(Value::kTypeHandle, sizeof buffer, buffer);
    // Same type as the buffer; only the pointer, here the mark, makes it a token. Its word is the
    // object's token number, not a handle number.
    const Value token = Value::Make(Value::kTypeHandle, AIObjectTokens::Find(object), ScriptAPI::kObjectTokenMark);
    const Value plain = host.H(AIModelManager::kHandleObject, object);

    void* data = nullptr;
    u32 bytes = 0;
    EXPECT_TRUE(IDStringFrame(bufferValue).NativeBuffer(0, &data, &bytes));
    EXPECT_EQ(data, buffer);
    EXPECT_EQ(bytes, 8u);
    for (const Value& other : {token, plain, Value::MakeNumber(1.0f), Value::MakeNil()}) {
        EXPECT_FALSE(IDStringFrame(other).NativeBuffer(0, &data, &bytes));
    }
    EXPECT_EQ(IDStringFrame(token).ObjectToken(0), object);
    EXPECT_EQ(IDStringFrame(plain).ObjectToken(0), nullptr);
    EXPECT_EQ(IDStringFrame(bufferValue).ObjectToken(0), nullptr);
    // Neither names a handle entry, even where its word is a live number.
    for (int i = 0; i < 8; ++i) {
        // The buffer's word is its length, 8. More entries make 8 a live handle number, so the
        // refusal below cannot come from a number that is out of range.
        host.H(AIModelManager::kHandleObject, object);
    }
    ASSERT_GE(host.GetManager()->GetHandleCount(), bytes);
    EXPECT_EQ(IDStringFrame(bufferValue).Object(0, ScriptAPI::KindBit(AIModelManager::kHandleObject)), nullptr);
    // Joins the word of a valid handle to the token mark. The frame must go by the mark and refuse
    // it, although the same word without the mark resolves to the object in the last check.
    const Value forged = Value::Make(Value::kTypeHandle, plain.word, ScriptAPI::kObjectTokenMark);
    EXPECT_EQ(IDStringFrame(forged).Object(0, ScriptAPI::KindBit(AIModelManager::kHandleObject)), nullptr);
    EXPECT_EQ(IDStringFrame(plain).Object(0, ScriptAPI::KindBit(AIModelManager::kHandleObject)), object);
}
