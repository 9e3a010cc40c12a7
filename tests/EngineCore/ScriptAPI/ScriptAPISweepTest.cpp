// Generated from the catalogue for every function whose slot no longer
// holds its placeholder: hostile arguments through the table, and the
// setter/getter round trips.

#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/ScriptAPICatalogue.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

namespace {

// This type and word fill each result before a call. A result that still holds both afterwards
// counts as not written, so no function may return this pair as a real value.
constexpr u8 kSentinelType = 0x7F;
constexpr u32 kSentinelWord = 0x7F7F7F7Fu;
// HostileValues walks from the first to the last kind inclusive, which relies on the kinds being
// consecutive numbers.
constexpr u32 kFirstKind = AIModelManager::kHandleObject;
constexpr u32 kLastKind = AIModelManager::kHandleMesh;

// The pointers outlive the loop, so GetScriptAPICatalogue has to hand out lasting storage and not
// a temporary copy.
std::vector<const ScriptAPICatalogueRow*> CatalogueRows() {
    std::vector<const ScriptAPICatalogueRow*> rows;
    for (const ScriptAPICatalogueRow& row : GetScriptAPICatalogue()) {
        rows.push_back(&row);
    }
    return rows;
}

// A usable value of the kind.
Value Good(ScriptTestHost& host, const ScriptAPIArgumentKind& kind) {
    // Any letter without a case of its own gets the number 1, so a new kind that needs something
    // else has to be added here.
    switch (kind.letter) {
        case 's':
            return host.S("a");
        case 'b':
            return ScriptTestHost::B(true);
        case 'h':
            return host.AnyOfKind(kind.handleKind);
        default:
            return ScriptTestHost::N(1.0f);
    }
}

// A missing argument differs from a nil one: nil is passed and counted, while a missing one lies
// at or beyond argc.
struct Hostile {
    std::string what;
    Value value;
    bool missing = false;  // argc stops before the position
};

// Builds the values to try in one position. None of them is a live handle of an accepted kind, so
// for a handle argument each one must lead to the failure results. For other kinds some are
// acceptable, such as true for a boolean, and only the shape of the result can be checked.
std::vector<Hostile> HostileValues(ScriptTestHost& host, const ScriptAPIArgumentKind& kind) {
    // Static, so the character pointers given to MakeString stay good after this function returns.
    static const std::string kLong(600, 'x');
    static const std::string kHuge(1 << 20, 'y');
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<Hostile> values = {
        {"missing", Value(), true},
        {"nil", Value::MakeNil()},
        {"0", Value::MakeNumber(0.0f)},
        {"-1", Value::MakeNumber(-1.0f)},
        {"NaN", Value::MakeNumber(std::numeric_limits<float>::quiet_NaN())},
        {"+inf", Value::MakeNumber(inf)},
        {"-inf", Value::MakeNumber(-inf)},
        {"1e38", Value::MakeNumber(1e38f)},
        {"2^32", Value::MakeNumber(4294967296.0f)},
        {"\"\"", Value::MakeString("")},
        {"600 characters", Value::MakeString(kLong.c_str())},
        {"1 MB", Value::MakeString(kHuge.c_str())},
        {"null text", Value::MakeString(nullptr)},
        {"true", Value::MakeBoolean(true)},
        {"handle 0", Value::MakeHandle(0)},
        {"count + 1", Value::MakeHandle(host.GetManager()->GetHandleCount() + 1000)},
        {"unknown type byte", Value::Make(0x42, 1, nullptr)},
    };
    // The int only lends its address to a user handle. ForgetHandles has to run before the
    // function returns, because the address means nothing afterwards and the handle must no longer
    // lead to it.
    int dead = 0;
    Value nulled = host.H(AIModelManager::kHandleUser, &dead);
    AIModelManager::ForgetHandles(&dead);
    values.push_back({"dead handle", nulled});
    // Adds a live handle of each kind that the argument does not accept. Accepted kinds are left
    // out, as a call with one may succeed and would then fail the check for failure results.
    for (u32 k = kFirstKind; k <= kLastKind; ++k) {
        if (!kind.Accepts(k)) {
            values.push_back({"kind " + std::to_string(k), host.AnyOfKind(k)});
        }
    }
    return values;
}

struct Outcome {
    i32 count = 0;
    Value results[32];
};

// argc is passed apart from the vector so that it can be smaller than the vector or negative.
Outcome CallWithSentinels(ScriptTestHost& host, const ScriptAPICatalogueRow& row, i32 argc,
                          const std::vector<Value>& arguments) {
    Outcome outcome;
    for (Value& r : outcome.results) {
        r = Value::Make(kSentinelType, kSentinelWord, nullptr);
    }
    outcome.count = host.CallInto(static_cast<Slot>(row.slot), argc, arguments.data(), outcome.results);
    return outcome;
}

// The count, and nothing written past it.
void CheckShape(const ScriptAPICatalogueRow& row, const Outcome& outcome, const std::string& what) {
    // A negative row.results means that the catalogue fixes no count, and then only the range from
    // 0 to 32 is checked. With noResult set, the function may also return 0 results instead of the
    // listed number.
    if (row.results >= 0) {
        if (row.noResult) {
            EXPECT_TRUE(outcome.count == 0 || outcome.count == row.results) << row.function << " " << what;
        } else {
            EXPECT_EQ(outcome.count, row.results) << row.function << " " << what;
        }
    }
    // These two stop the function before the loop below, which would index outside the array for a
    // count under 0. They leave only CheckShape, so the sweep goes on with the next call.
    ASSERT_GE(outcome.count, 0) << row.function << " " << what;
    ASSERT_LE(outcome.count, 32) << row.function << " " << what;
    for (i32 i = outcome.count; i < 32; ++i) {
        EXPECT_TRUE(outcome.results[i].type == kSentinelType && outcome.results[i].word == kSentinelWord)
            << row.function << " " << what << ": result " << i << " written past the count";
    }
}

}  // namespace

// For each function, first the argument count is wrong, then one argument at a time is. The other
// arguments stay usable, so a failure can be traced to a single position.
TEST(ScriptAPISweep, HostileArgumentsGiveTheCataloguedShapeAndFailureResults) {
    u32 swept = 0;
    for (const ScriptAPICatalogueRow* rowPointer : CatalogueRows()) {
        const ScriptAPICatalogueRow& row = *rowPointer;
        SCOPED_TRACE(row.function);
        // A new host for each function, so the log read at the end holds only lines from its own
        // calls.
        ScriptTestHost host;
        // The record of what has been reported is kept outside the host. Without this call,
        // reports made earlier could silence the ones counted below.
        ScriptAPI::ClearBadArgumentReports();
        const u32 declared = static_cast<u32>(row.arguments.size());
        {
            ScriptTestHost::Scope scope(host);
            std::vector<Value> good;
            for (const ScriptAPIArgumentKind& kind : row.arguments) {
                good.push_back(Good(host, kind));
            }
            // argc 0, the declared count plus three, no result array.
            CheckShape(row, CallWithSentinels(host, row, 0, good), "argc 0");
            std::vector<Value> extra = good;
            extra.insert(extra.end(), {ScriptTestHost::N(-1.0f), host.S(""), Value::Make(0x42, 7, nullptr)});
            CheckShape(row, CallWithSentinels(host, row, static_cast<i32>(extra.size()), extra), "argc + 3");
            // With a null result array there is nothing to compare; the call just has to return.
            host.CallInto(static_cast<Slot>(row.slot), static_cast<i32>(good.size()), good.data(), nullptr);
            CheckShape(row, CallWithSentinels(host, row, -4, good), "argc -4");
        }
        // A function without arguments still gets one round. Its argc stays 0, so the hostile
        // value lies beyond the count and has to be ignored.
        for (u32 position = 0; position < std::max(declared, 1u); ++position) {
            const ScriptAPIArgumentKind kind = position < declared ? row.arguments[position] : ScriptAPIArgumentKind{};
            if (kind.IsHandle() && kind.handleKind == 0) {
                continue;  // an address is used as it is
            }
            ScriptTestHost::Scope scope(host);
            std::vector<Value> arguments;
            for (const ScriptAPIArgumentKind& k : row.arguments) {
                arguments.push_back(Good(host, k));
            }
            if (arguments.empty()) {
                arguments.push_back(Value());
            }
            for (const Hostile& hostile : HostileValues(host, kind)) {
                std::vector<Value> call = arguments;
                call[position] = hostile.value;
                // A missing argument ends the list just before it: for the third argument,
                // position is 2 and argc is 2, so only the first two are passed.
                const i32 argc = hostile.missing ? static_cast<i32>(position) : static_cast<i32>(declared);
                const std::string what = "argument " + std::to_string(position + 1) + " " + hostile.what;
                const Outcome outcome = CallWithSentinels(host, row, argc, call);
                CheckShape(row, outcome, what);
                // Failure results are compared only if the full number came back, since a function
                // marked noResult may return none.
                if (kind.IsHandle() && !row.failure.empty() && outcome.count == row.results) {
                    for (size_t i = 0; i < row.failure.size(); ++i) {
                        EXPECT_TRUE(MatchesCatalogueValue(row.failure[i], outcome.results[i]))
                            << what << ": result " << i << " is not " << row.failure[i];
                    }
                }
                ++swept;
            }
        }
        // A scene's settings report a number that is not finite once per
        // scene (the sweep passes one), apart from the function's other
        // reports.
        const bool perScene = row.function.rfind("scene.", 0) == 0;
        const std::string notFinite = "(not finite)";
        int reports = 0;
        int sceneReports = 0;
        for (const std::string& line : host.LogTexts()) {
            if (line.rfind(row.function + " : invalid argument ", 0) != 0) {
                continue;
            }
            // The length is tested first, because the subtraction below would wrap around for a
            // shorter line.
            const bool ofTheScene = perScene && line.size() >= notFinite.size() &&
                                    line.compare(line.size() - notFinite.size(), notFinite.size(), notFinite) == 0;
            ++(ofTheScene ? sceneReports : reports);
        }
        EXPECT_LE(reports, 1) << "bad arguments are reported once per function";
        EXPECT_LE(sceneReports, 1) << "a scene's bad settings are reported once per function and scene";
    }
    // Keeps the test from passing with an empty catalogue.
    EXPECT_GT(swept, 0u);
}

// Calls a setter and then its getter on the same object and compares what comes back with the
// expected value of the catalogue.
TEST(ScriptAPISweep, SettersAndGettersRoundTrip) {
    u32 checked = 0;
    for (const ScriptAPICatalogueRow* rowPointer : CatalogueRows()) {
        const ScriptAPICatalogueRow& row = *rowPointer;
        const ScriptAPICatalogueRow* getter = nullptr;
        for (const ScriptAPICatalogueRow& other : GetScriptAPICatalogue()) {
            // Finds the getter by name. If none matches, the pointer stays null and the row is
            // skipped.
            getter = other.function == row.getter ? &other : getter;
        }
        if (row.cases.empty() || getter == nullptr) {
            continue;
        }
        ScriptTestHost host;
        for (const ScriptAPIRoundTrip& roundTrip : row.cases) {
            ScriptTestHost::Scope scope(host);
            host.AnyOfKind(AIModelManager::kHandleUser);  // the current user
            // A deque does not move its elements when it grows at the end, so pointers into texts
            // stored earlier stay good.
            std::deque<std::string> texts;
            std::vector<Value> set;
            std::vector<Value> get;
            // The setter and the getter get the same handle; with two separate objects the getter
            // would read one that was never set.
            if (!row.arguments.empty() && row.arguments[0].IsHandle()) {
                set.push_back(host.AnyOfKind(row.arguments[0].handleKind));
                get.push_back(set.back());
            }
            // These settings belong to a body, so the object gets a sphere of radius 1 first. This
            // relies on set[0] being the handle added just above.
            if (row.body) {
                host.Call(Slot::dynamics_createSphereBody, {set[0], ScriptTestHost::N(1.0f)});
            }
            // The last value is the one being set, and those before it choose what is set. With
            // the values 2 and 5 the setter gets both and the getter gets only 2.
            for (size_t i = 0; i < roundTrip.values.size(); ++i) {
                set.push_back(CatalogueValue(roundTrip.values[i], texts));
                if (i + 1 < roundTrip.values.size()) {
                    get.push_back(set.back());
                }
            }
            host.Call(static_cast<Slot>(row.slot), set);
            const ScriptTestHost::CallResult read = host.Call(static_cast<Slot>(getter->slot), get);
            ASSERT_GE(read.count, 1) << row.function;
            EXPECT_TRUE(MatchesCatalogueValue(roundTrip.expected, read.results[0]))
                << row.function << " " << testing::PrintToString(roundTrip.values) << " then " << row.getter
                << " gives " << read.results[0].ToNumber() << ", not " << roundTrip.expected;
            ++checked;
        }
    }
    // Without this the test would also pass if no setter had been paired with a getter.
    EXPECT_GT(checked, 0u);
}
