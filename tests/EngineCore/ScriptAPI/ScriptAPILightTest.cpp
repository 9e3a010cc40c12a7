/*
 * Calls the light script functions on two real objects, one with the light attribute and one
 * without, and compares the results with the attribute's own state. The fixture creates both
 * objects for each test, and its Call helper puts the object's handle in front, so the tests list
 * only the arguments that follow it. Colour, layer mask and flags are written on one side and read
 * on the other. The object without a light shows the fallback, where writes are dropped and reads
 * give zeros, false or nil.
 */
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

class ScriptAPILight : public ::testing::Test {
protected:
    void SetUp() override {
        lamp = factory.CreateObject(Object::kAttributeLight, 0);
        plain = factory.CreateObject(0, 0);
    }
    // Runs before the members are destroyed, so the factory and the host still exist when the
    // objects are released.
    void TearDown() override {
        lamp->Release();
        plain->Release();
    }
    // The cast holds only because lamp was created with kAttributeLight; plain has no such
    // attribute.
    ObjectLightAttributes* Attr() const {
        return static_cast<ObjectLightAttributes*>(lamp->GetAttributes(Object::kAttributeLight));
    }
    Host::CallResult Call(Slot slot, ::Object* o, std::vector<Value> arguments = {}) {
        arguments.insert(arguments.begin(), host.H(AIModelManager::kHandleObject, o));
        return host.Call(slot, arguments);
    }
    // Checks the type first, so a nil or a number fails the test instead of being read as false.
    bool Boolean(Slot slot, ::Object* o, std::vector<Value> arguments = {}) {
        const Host::CallResult r = Call(slot, o, std::move(arguments));
        EXPECT_EQ(r.results[0].type, Value::kTypeBoolean);
        return r.results[0].GetBoolean();
    }

    ObjectFactory factory;
    Host host;
    ::Object* lamp = nullptr;
    ::Object* plain = nullptr;
};

}  // namespace

TEST_F(ScriptAPILight, ColoursAreTruncatedAndSaturatedWithAlpha255) {
    Host::Scope scope(host);
    // Starts from an alpha of 0x40, so the 0xFF found afterwards must have been written by
    // setColor.
    Attr()->SetColor(0x10203040u);
    Call(Slot::light_setColor, lamp, {Host::N(1), Host::N(0.5f), Host::N(0)});
    // Red is the top byte and alpha the lowest. 0.5 * 255 = 127.5 is cut to 127, which is 0x7F.
    EXPECT_EQ(Attr()->GetColor(), 0xFF7F00FFu);
    const Host::CallResult color = Call(Slot::light_getColor, lamp);
    ASSERT_EQ(color.count, 3);
    EXPECT_EQ(color.results[0].GetNumber(), 1.0f);
    // The stored byte is read back as 127 / 255, about 0.498, so 0.5 does not survive the round
    // trip.
    EXPECT_NEAR(color.results[1].GetNumber(), 0.498f, 1e-3f);
    EXPECT_EQ(color.results[2].GetNumber(), 0.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 200 * 255 = 51000 does not fit a byte, and keeping just its low bits would give 56. The
    // value has to stop at 255 instead, for infinity too.
    for (const float high : {2.0f, 200.0f, 1000.0f, std::numeric_limits<float>::infinity()}) {
        Call(Slot::light_setColor, lamp, {Host::N(high), Host::N(-0.5f), Host::N(-300)});
        EXPECT_EQ(Attr()->GetColor(), 0xFF0000FFu) << high;
    }
    Call(Slot::light_setColor, lamp, {Host::N(nan), Host::N(0.2f), Host::Nil()});
    // NaN and nil both end as 0, and 0.2 * 255 = 51 is 0x33.
    EXPECT_EQ(Attr()->GetColor(), 0x003300FFu);

    // Without a light: nothing stored, zeros read.
    Call(Slot::light_setColor, plain, {Host::N(1), Host::N(1), Host::N(1)});
    const Host::CallResult none = Call(Slot::light_getColor, plain);
    ASSERT_EQ(none.count, 3);
    EXPECT_EQ(none.results[0].GetNumber(), 0.0f);
}

TEST_F(ScriptAPILight, LayersAddressSixteenBits) {
    Host::Scope scope(host);
    Call(Slot::light_setAffectedLayer, lamp, {Host::N(3), Host::B(true)});
    // Only layer 3 was switched on here, so bit 0 of 0x9 was already set when the light was
    // created.
    EXPECT_EQ(Attr()->GetLayerMask(), 0x9);
    // A wrapped shift would turn 40 into bit 8, and 2^32 cut to 32 bits would become layer 0,
    // which is on. Both must read as unaffected.
    for (const float layer : {16.0f, 40.0f, 4294967296.0f}) {
        Call(Slot::light_setAffectedLayer, lamp, {Host::N(layer), Host::B(true)});
        EXPECT_FALSE(Boolean(Slot::light_isLayerAffected, lamp, {Host::N(layer)})) << layer;
    }
    EXPECT_EQ(Attr()->GetLayerMask(), 0x9);
    // -1 is layer 0.
    Call(Slot::light_setAffectedLayer, lamp, {Host::N(-1), Host::Nil()});
    EXPECT_EQ(Attr()->GetLayerMask(), 0x8);
    // The layer number is truncated, so 3.7 asks about layer 3.
    EXPECT_TRUE(Boolean(Slot::light_isLayerAffected, lamp, {Host::N(3.7f)}));
    EXPECT_FALSE(Boolean(Slot::light_isLayerAffected, plain, {Host::N(0)}));
}

TEST_F(ScriptAPILight, SwitchesAndKindFollowTheFlags) {
    Host::Scope scope(host);
    EXPECT_EQ(Call(Slot::light_getType, lamp).results[0].GetNumber(), 0.0f);
    EXPECT_EQ(Call(Slot::light_getType, plain).results[0].type, Value::kTypeNil);
    EXPECT_EQ(host.Call(Slot::light_getType, {Host::N(0)}).results[0].type, Value::kTypeNil);
    Attr()->SetType(2);
    // The extra bit 0x100 lets the loop below show that setActive changes its own flag and leaves
    // the others as they were.
    Attr()->SetFlags(ObjectLightAttributes::kFlagDynamic | 0x100);
    EXPECT_EQ(Call(Slot::light_getType, lamp).results[0].GetNumber(), 2.0f);
    EXPECT_TRUE(Boolean(Slot::light_isDynamic, lamp));
    EXPECT_FALSE(Boolean(Slot::light_isActive, lamp));

    struct Case {
        Value value;
        bool on;
    };
    // Only nil and false switch the light off. The number 0 and the text "off" count as true, as
    // in Lua.
    const Case cases[] = {{host.S("off"), true},
                          {Host::N(0), true},
                          {Host::Nil(), false},
                          {Host::B(true), true},
                          {Host::B(false), false}};
    for (const Case& c : cases) {
        Call(Slot::light_setActive, lamp, {c.value});
        EXPECT_EQ(Boolean(Slot::light_isActive, lamp), c.on);
        EXPECT_EQ(Attr()->GetFlags() & ~static_cast<u32>(ObjectLightAttributes::kFlagActive), 0x101u);
    }
    EXPECT_FALSE(Boolean(Slot::light_isDynamic, plain));
}
