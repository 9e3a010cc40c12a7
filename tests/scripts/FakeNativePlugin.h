/*
 * Builds native packages and a plug-in from whatever a test adds, including null entries. A
 * package is filled with the Add methods, sealed once, and then given to the plug-in, which only
 * keeps a pointer to it. The Add methods return the object itself, so calls can be chained.
 */
#pragma once

// A native plug-in made of test packages; a null entry stands for a null
// package or descriptor.

#include <string>
#include <vector>

#include "EngineCore/OVXX/NativePlugin.h"

class FakePackage : public ScriptPackage {
public:
    explicit FakePackage(std::string name) : mName(std::move(name)) {}

    const char* GetName() const override { return mName.c_str(); }
    u32 GetFunctionCount() const override { return static_cast<u32>(mFunctions.size()); }
    u32 GetConstantCount() const override { return static_cast<u32>(mConstants.size()); }
    // The index is not checked here, so callers must stay below GetFunctionCount. Until Seal has
    // run the entry is null.
    const ScriptPackageFunction* GetFunctionAt(u32 index) const override { return mFunctions[index]; }
    const ScriptPackageConstant* GetConstantAt(u32 index) const override { return mConstants[index]; }

    FakePackage& AddFunction(const char* name, OVXX::PluginFunction function) {
        mFunctionStore.push_back(ScriptPackageFunction{name, function, "", "", "", 0});
        // A placeholder: the address cannot be taken yet, because a later push_back may move the
        // descriptors to new memory.
        mFunctions.push_back(nullptr);
        return *this;
    }
    FakePackage& AddConstant(const char* name, const OVXX::AIVariable& value) {
        mConstantStore.push_back(ScriptPackageConstant{name, value, "", 0});
        mConstants.push_back(nullptr);
        return *this;
    }
    FakePackage& AddNullFunction() {
        mFunctions.push_back(nullptr);
        // The unused descriptor keeps both lists in step. After a function, a null and another
        // function, index 1 is noted in mNulls and index 2 still matches mFunctionStore[2].
        mFunctionStore.emplace_back();
        mNulls.push_back(mFunctions.size() - 1);
        return *this;
    }
    // Fixes the descriptor addresses once the package is complete.
    FakePackage& Seal() {
        for (size_t i = 0; i < mFunctions.size(); ++i) {
            mFunctions[i] = &mFunctionStore[i];
        }
        // Must follow the loop above, which gives every entry an address, the null ones included.
        for (size_t i : mNulls) {
            mFunctions[i] = nullptr;
        }
        for (size_t i = 0; i < mConstants.size(); ++i) {
            mConstants[i] = &mConstantStore[i];
        }
        return *this;
    }

private:
    std::string mName;
    std::vector<ScriptPackageFunction> mFunctionStore;
    std::vector<ScriptPackageConstant> mConstantStore;
    std::vector<const ScriptPackageFunction*> mFunctions;
    std::vector<const ScriptPackageConstant*> mConstants;
    std::vector<size_t> mNulls;
};

class FakePlugin : public NativePlugin {
public:
    u32 GetPackageCount() const override { return static_cast<u32>(mPackages.size()); }
    // Null means either an index past the end or an entry that was added as null.
    ScriptPackage* GetPackageAt(u32 index) const override {
        return index < mPackages.size() ? mPackages[index] : nullptr;
    }
    ScriptAPIRegistry* GetEngineAPI() override { return nullptr; }

    // The package stays the caller's and must outlive the plug-in.
    FakePlugin& Add(FakePackage* package) {
        mPackages.push_back(package);
        return *this;
    }

private:
    std::vector<ScriptPackage*> mPackages;
};
