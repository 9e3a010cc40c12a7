/*
 * Checks the script function catalogue against the engine's name table, against itself and against
 * the function table that the engine fills. The slot number ties the three together: a catalogue
 * row names a slot, and that slot indexes both the names and the registered functions. Rows are
 * filtered by family, so the family set and the expected total of 1490 have to change together.
 */
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "EngineCore/HighLevel/AI/ScriptAPITable.h"
#include "support/ScriptAPICatalogue.h"

namespace {

// The reverse pass skips a slot whose family is absent here, while a catalogue row of such a
// family fails the forward pass.
const std::set<std::string> kFamilies = {
    "animation", "application", "cache",     "camera", "collider", "debug",      "dynamics", "group",      "hashtable",
    "input",     "light",       "log",       "math",   "mesh",     "microphone", "music",    "navigation", "network",
    "object",    "pixelmap",    "projector", "scene",  "sensor",   "server",     "session",  "sfx",        "sound",
    "string",    "system",      "table",     "user",   "video",    "xml",        "shape",      "hud"};

bool InWholeFamily(const ScriptAPICatalogueRow& row) {
    return kFamilies.count(row.Family()) == 1;
}

}  // namespace

TEST(ScriptAPICatalogue, EverySlotOfTheFamiliesIsListedOnceUnderItsName) {
    const auto& rows = GetScriptAPICatalogue();
    std::map<u32, int> listed;
    for (const ScriptAPICatalogueRow& row : rows) {
        // Both bounds are asserted, not just expected, because the slot indexes kNames a few lines
        // further down.
        ASSERT_GT(row.slot, 0u) << "line " << row.line;
        ASSERT_LT(row.slot, ScriptAPI::kTableSize) << "line " << row.line;
        ++listed[row.slot];
        const char* name = ScriptAPI::kNames[row.slot];
        ASSERT_NE(name, nullptr) << "line " << row.line << ": slot " << row.slot << " is reserved";
        EXPECT_EQ(row.function, name) << "line " << row.line;
        EXPECT_EQ(kFamilies.count(row.Family()), 1u) << row.function;
    }
    u32 expected = 0;
    // Looks from the table back to the catalogue, since the first loop can't notice a slot that no
    // row mentions. For such a slot listed[slot] creates a 0 and fails against 1; a slot listed
    // twice reads 2.
    for (u32 slot = 1; slot < ScriptAPI::kTableSize; ++slot) {
        if (ScriptAPI::kNames[slot] == nullptr || kFamilies.count(std::string(ScriptAPI::kFamilies[slot])) == 0) {
            continue;
        }
        ++expected;
        EXPECT_EQ(listed[slot], 1) << ScriptAPI::kNames[slot];
    }
    EXPECT_EQ(expected, 1490u);
    u32 whole = 0;
    for (const ScriptAPICatalogueRow& row : rows) {
        whole += InWholeFamily(row) ? 1 : 0;
    }
    EXPECT_EQ(whole, 1490u);
}

TEST(ScriptAPICatalogue, RowsAgreeWithThemselves) {
    std::set<std::string> names;
    for (const ScriptAPICatalogueRow& row : GetScriptAPICatalogue()) {
        names.insert(row.function);
    }
    for (const ScriptAPICatalogueRow& row : GetScriptAPICatalogue()) {
        // A fixed count has one failure value per result, or none at all.
        if (row.results >= 0 && !row.failure.empty()) {
            EXPECT_EQ(row.failure.size(), static_cast<size_t>(row.results)) << row.function;
        }
        if (row.results == 0) {
            EXPECT_TRUE(row.failure.empty()) << row.function;
        }
        if (!row.getter.empty()) {
            EXPECT_EQ(names.count(row.getter), 1u) << row.function << " pairs with " << row.getter;
        }
        if (!row.cases.empty()) {
            EXPECT_FALSE(row.getter.empty()) << row.function;
        }
        // A row needs its fixture flag exactly when some argument is a handle of nonzero kind. A
        // handle of kind 0 doesn't count.
        bool handles = false;
        for (const ScriptAPIArgumentKind& kind : row.arguments) {
            handles |= kind.IsHandle() && kind.handleKind != 0;
        }
        EXPECT_EQ(row.fixture, handles) << row.function;
        for (const std::string& value : row.failure) {
            // The length test keeps a lone quote character from passing as both the opening and
            // the closing one.
            const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
            const bool known = value == "nil" || value == "false" || value == "true" || quoted ||
                               value.find_first_not_of("-0123456789.") == std::string::npos;
            EXPECT_TRUE(known) << row.function << ": " << value;
        }
    }
}

TEST(ScriptAPICatalogue, EverySlotHoldsAWrittenFunction) {
    ScriptAPITable table;
    ScriptAPIRegistry::RegisterEngineFunctions(table);
    u32 written = 0;
    for (const ScriptAPICatalogueRow& row : GetScriptAPICatalogue()) {
        if (InWholeFamily(row)) {
            // An expectation rather than an assertion, so one run names each empty slot.
            EXPECT_NE(table.GetFunctionAt(row.slot), nullptr) << row.function;
            written += table.GetFunctionAt(row.slot) != nullptr ? 1 : 0;
        }
    }
    EXPECT_EQ(written, 1490u);
    // A shared slot holds the function it shares.
    EXPECT_NE(table.GetFunction(ScriptAPI::Slot::hud_setEditTextMipmapped), nullptr);
    EXPECT_EQ(table.GetFunctionAt(281), nullptr);  // reserved
    // kTableSize is one past the last slot, so the lookup has to answer null instead of reading
    // beyond the table.
    EXPECT_EQ(table.GetFunctionAt(ScriptAPI::kTableSize), nullptr);
}
