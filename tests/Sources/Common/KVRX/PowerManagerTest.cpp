// The registry of bolt renderers: indices, clears and the renderer index
// of argument 0.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/KVRX/PowerManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "Sources/Common/KVRX/BoltFixture.h"
#include "Sources/support/StandInModels.h"

using Value = OVXX::AIVariable;

namespace {

// The program's registry, emptied before and after each test.
class BoltRendererRegistry : public BoltFixture {
protected:
    // The registry is one object for the whole process, so renderers left by an earlier test would
    // shift the indices this one expects.
    BoltRendererRegistry() { PowerManager::GetInstance().Clear(); }
    // This body runs before the BoltFixture destructor, so the renderers are cleared while the
    // base fixture still exists.
    ~BoltRendererRegistry() override { PowerManager::GetInstance().Clear(); }

    // Creates a renderer from the fixture's settings and returns the index that the registry
    // writes to the result. The checks are non-fatal, so a failed creation still returns and the
    // caller's comparison runs too.
    float Create() {
        const std::vector<Value> arguments = Settings();
        Value result;
        EXPECT_EQ(manager.CreateBoltRenderer(static_cast<i32>(arguments.size()), arguments.data(), &result), 1);
        EXPECT_EQ(result.type, Value::kTypeNumber);
        return result.GetNumber();
    }
    // Adds a target through the registry; the renderers whose first
    // sub-bolt is active, as a text of their indices.
    std::string AddTargetThrough(std::vector<Value> arguments) {
        manager.AddNewBoltTarget(static_cast<i32>(arguments.size()), arguments.data());
        // Indices are joined without a separator: "1" means only renderer 1 is active, "01" both,
        // and an empty text none. The flags show current state, so a target from an earlier call
        // would be counted as well.
        std::string addressed;
        for (u32 i = 0; i < manager.GetRendererCount(); ++i) {
            if (manager.GetRenderer(i)->GetBolts()[1].bActive != 0) {
                addressed += std::to_string(i);
            }
        }
        return addressed;
    }

    PowerManager& manager = PowerManager::GetInstance();
};

}  // namespace

TEST_F(BoltRendererRegistry, IndicesCountFromZeroAndStartAgainAfterAClear) {
    manager.Clear();
    EXPECT_EQ(manager.GetRendererCount(), 0u) << "a clear before any creation leaves an empty list";
    EXPECT_EQ(Create(), 0.0f);
    EXPECT_EQ(Create(), 1.0f);
    EXPECT_EQ(Create(), 2.0f);
    EXPECT_EQ(manager.GetRendererCount(), 3u);
    manager.Clear();
    EXPECT_EQ(manager.GetRendererCount(), 0u);
    // After a clear a lookup at index 0 gives null, so callers must not dereference it unchecked.
    EXPECT_EQ(manager.GetRenderer(0), nullptr);
    EXPECT_EQ(Create(), 0.0f);
    EXPECT_EQ(&PowerManager::GetInstance(), &manager);
}

TEST_F(BoltRendererRegistry, ArgumentZeroAddressesTheRenderer) {
    struct Case {
        const char* name;
        std::vector<Value> arguments;
        const char* addressed;
    };
    // Two renderers exist in each case. 1.9 must give 1, since rounding to 2 would pass the end of
    // the list and leave the text empty. Negative, non-numeric and absent indices fall back to
    // renderer 0, unlike an index past the end, which addresses none.
    const Case cases[] = {
        {"the number 1", {N(1), N(1), N(2), N(3)}, "1"},
        {"1.9, truncated", {N(1.9f), N(1), N(2), N(3)}, "1"},
        {"\" 1 \"", {S(" 1 "), N(1), N(2), N(3)}, "1"},
        {"\"1x\", not a number", {S("1x"), N(1), N(2), N(3)}, "0"},
        {"-3, negative", {N(-3), N(1), N(2), N(3)}, "0"},
        {"nil", {Value::MakeNil()}, "0"},
        {"no arguments", {}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting over gives each case indices 0 and 1 again, with no target left from the case
        // before.
        manager.Clear();
        Create();
        Create();
        EXPECT_EQ(AddTargetThrough(c.arguments), c.addressed);
    }
}

TEST_F(BoltRendererRegistry, AnIndexPastTheListWarnsAndDoesNothing) {
    Create();
    Create();
    // Drops what setup logged, so the exact comparison below sees only messages from the calls
    // that follow.
    engine.Host().GetLog().Clear();
    // With two renderers, 2 is the first index out of range.
    EXPECT_EQ(AddTargetThrough({N(2), N(0), N(0), N(0)}), "");
    const std::vector<Value> arguments = Call({LineRenderer(), Camera()});
    std::vector<Value> past = arguments;
    past[0] = N(7);
    manager.StartBoltRenderer(static_cast<i32>(past.size()), past.data());
    manager.UpdateBoltRenderer(static_cast<i32>(past.size()), past.data());
    // An index kept across a clear.
    manager.Clear();
    manager.UpdateBoltRenderer(static_cast<i32>(arguments.size()), arguments.data());
    const auto& lines = engine.Host().GetLog().Lines();
    std::vector<std::string> texts;
    for (const auto& line : lines) {
        EXPECT_EQ(line.level, LogRecorder::kWarning) << line.text;
        texts.push_back(line.text);
    }
    // Comparing whole lists also catches extra, missing or reordered messages. The count in
    // brackets is taken at the time of the call: 2 before the clear, 0 after it.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "PowerManager::AddNewBoltTarget: no bolt renderer at index 2 (2 created)",
                         "PowerManager::StartBoltRenderer: no bolt renderer at index 7 (2 created)",
                         "PowerManager::UpdateBoltRenderer: no bolt renderer at index 7 (2 created)",
                         "PowerManager::UpdateBoltRenderer: no bolt renderer at index 0 (0 created)"}));
}

TEST_F(BoltRendererRegistry, StartAndUpdateReachTheirRendererWithTheArgumentsUnchanged) {
    Object* second = engine.Host().AddObject(9);
    ASSERT_NE(engine.Host().Attach(second, stand_in::kLineRenderer), nullptr);
    Create();
    std::vector<Value> arguments = Settings();
    // On creation argument 0 is the object's handle; in the start and update calls below it is the
    // renderer index, and the handle moves to argument 1.
    arguments[0] = Handle(second);
    Value index;
    manager.CreateBoltRenderer(static_cast<i32>(arguments.size()), arguments.data(), &index);
    // Fatal, because the checks below dereference renderer 1 without a null test.
    ASSERT_EQ(index.GetNumber(), 1.0f);

    const std::vector<Value> call = {N(1), Handle(second), Camera()};
    manager.StartBoltRenderer(static_cast<i32>(call.size()), call.data());
    manager.UpdateBoltRenderer(static_cast<i32>(call.size()), call.data());
    EXPECT_EQ(manager.GetRenderer(0)->GetBolts()[0].bActive, 0);
    EXPECT_EQ(manager.GetRenderer(1)->GetBolts()[0].bActive, 1);
    EXPECT_FALSE(manager.GetRenderer(1)->GetBolts()[0].points.empty());
    EXPECT_FALSE(HasBuffers(0)) << "the first line renderer's mesh is untouched";
    // The renderers go; the meshes they built stay on their objects.
    manager.Clear();
    EXPECT_EQ(SubsetCount(), 7u);
}
