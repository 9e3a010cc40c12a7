#pragma once

// PluginPackage: a script package over a name and two static tables, each
// ended by an entry without a name. The counts are the entries before it.
//
//   constexpr ScriptPackageFunction kFunctions[] = {
//       {"getValue", &GetValue, "nValue", "", "", 0},
//       {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};
//   MyPackage::MyPackage() : PluginPackage("myPackage", kFunctions, pEngine::kNoConstants) {}

#include "EngineCore/OVXX/NativePlugin.h"

namespace pEngine {

inline constexpr ScriptPackageFunction kNoFunctions[] = {{nullptr, nullptr, nullptr, nullptr, nullptr, 0}};
inline constexpr ScriptPackageConstant kNoConstants[] = {{nullptr, OVXX::AIVariable::MakeNumber(0.0f), nullptr, 0}};

// Entries before the first one without a name.
template <class Entry>
constexpr u32 CountNamedEntries(const Entry* table) {
    u32 count = 0;
    while (table[count].name != nullptr) {
        ++count;
    }
    return count;
}

class PluginPackage : public ScriptPackage {
public:
    // The name and both tables must live as long as the package.
    PluginPackage(const char* name, const ScriptPackageFunction* functions = kNoFunctions,
                  const ScriptPackageConstant* constants = kNoConstants)
        : mName(name),
          mFunctions(functions),
          mConstants(constants),
          mFunctionCount(CountNamedEntries(functions)),
          mConstantCount(CountNamedEntries(constants)) {}

    const char* GetName() const override { return mName; }
    u32 GetFunctionCount() const override { return mFunctionCount; }
    u32 GetConstantCount() const override { return mConstantCount; }
    const ScriptPackageFunction* GetFunctionAt(u32 index) const override { return &mFunctions[index]; }
    const ScriptPackageConstant* GetConstantAt(u32 index) const override { return &mConstants[index]; }

private:
    const char* mName;
    const ScriptPackageFunction* mFunctions;
    const ScriptPackageConstant* mConstants;
    u32 mFunctionCount;
    u32 mConstantCount;
};

}  // namespace pEngine
