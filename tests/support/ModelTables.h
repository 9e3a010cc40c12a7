#pragma once

// ExpectModelTables<M>: the shared check of a compiled model's three
// descriptor tables: each ordered by name length, then bytes; each ended by
// an entry named "" whose other fields are null or 0; the counts given;
// every state with its three functions, every handler with its function,
// every variable with a type code 1 to 7.
//
//   ExpectModelTables<MainAI>({12, 46, 90});

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "EngineCore/OVXX/AIModel.h"

struct ModelTableCounts {
    u32 states;
    u32 handlers;
    u32 variables;
};

namespace model_tables {

// Name order of the runtime's sorted tables: shorter first, then bytes.
inline bool InOrder(const char* before, const char* after) {
    const size_t a = std::strlen(before);
    const size_t b = std::strlen(after);
    return a != b ? a < b : std::memcmp(before, after, a) < 0;
}

// Checks the order of a table's names up to its terminator; the count of
// named entries.
template <class Entry>
u32 CheckNames(const Entry* table, const char* what) {
    u32 count = 0;
    for (; table[count].name != nullptr && table[count].name[0] != '\0'; ++count) {
        if (count > 0) {
            EXPECT_TRUE(InOrder(table[count - 1].name, table[count].name))
                << what << ": \"" << table[count - 1].name << "\" before \"" << table[count].name << "\"";
        }
    }
    EXPECT_NE(table[count].name, nullptr) << what << ": the terminator has a null name";
    return count;
}

}  // namespace model_tables

template <class M>
void ExpectModelTables(const ModelTableCounts& counts) {
    const OVXX::StateDescriptor* states = M::GetStates();
    const OVXX::HandlerDescriptor* handlers = M::GetHandlers();
    const OVXX::VariableDescriptor* variables = M::GetVariables();
    ASSERT_NE(states, nullptr);
    ASSERT_NE(handlers, nullptr);
    ASSERT_NE(variables, nullptr);

    const u32 stateCount = model_tables::CheckNames(states, "states");
    EXPECT_EQ(stateCount, counts.states);
    for (u32 i = 0; i < stateCount; ++i) {
        EXPECT_NE(states[i].onEnter, nullptr) << states[i].name;
        EXPECT_NE(states[i].onLoop, nullptr) << states[i].name;
        EXPECT_NE(states[i].onLeave, nullptr) << states[i].name;
    }
    EXPECT_EQ(states[stateCount].onEnter, nullptr);
    EXPECT_EQ(states[stateCount].onLoop, nullptr);
    EXPECT_EQ(states[stateCount].onLeave, nullptr);

    const u32 handlerCount = model_tables::CheckNames(handlers, "handlers");
    EXPECT_EQ(handlerCount, counts.handlers);
    for (u32 i = 0; i < handlerCount; ++i) {
        EXPECT_NE(handlers[i].handler, nullptr) << handlers[i].name;
        EXPECT_EQ(std::string(handlers[i].name).rfind("on", 0), 0u) << handlers[i].name;
    }
    EXPECT_EQ(handlers[handlerCount].handler, nullptr);

    const u32 variableCount = model_tables::CheckNames(variables, "variables");
    EXPECT_EQ(variableCount, counts.variables);
    for (u32 i = 0; i < variableCount; ++i) {
        EXPECT_GE(variables[i].type, 1u) << variables[i].name;
        EXPECT_LE(variables[i].type, 7u) << variables[i].name;
    }
    EXPECT_EQ(variables[variableCount].type, 0u);
}
