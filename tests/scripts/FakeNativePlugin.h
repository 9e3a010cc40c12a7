#pragma once

// A native plug-in made of test packages; a null entry stands for a null
// package or descriptor.

#include <string>
#include <vector>

#include "EngineCore/OVXX/NativePlugin.h"

class FakePackage : public ScriptPackage {
public:
    explicit FakePackage(std::string name) : name_(std::move(name)) {}

    const char* GetName() const override { return name_.c_str(); }
    u32 GetFunctionCount() const override { return static_cast<u32>(functions_.size()); }
    u32 GetConstantCount() const override { return static_cast<u32>(constants_.size()); }
    const ScriptPackageFunction* GetFunctionAt(u32 index) const override { return functions_[index]; }
    const ScriptPackageConstant* GetConstantAt(u32 index) const override { return constants_[index]; }

    FakePackage& AddFunction(const char* name, OVXX::PluginFunction function) {
        functionStore_.push_back(ScriptPackageFunction{name, function, "", "", "", 0});
        functions_.push_back(nullptr);
        return *this;
    }
    FakePackage& AddConstant(const char* name, const OVXX::AIVariable& value) {
        constantStore_.push_back(ScriptPackageConstant{name, value, "", 0});
        constants_.push_back(nullptr);
        return *this;
    }
    FakePackage& AddNullFunction() {
        functions_.push_back(nullptr);
        functionStore_.emplace_back();
        nulls_.push_back(functions_.size() - 1);
        return *this;
    }
    // Fixes the descriptor addresses once the package is complete.
    FakePackage& Seal() {
        for (size_t i = 0; i < functions_.size(); ++i) {
            functions_[i] = &functionStore_[i];
        }
        for (size_t i : nulls_) {
            functions_[i] = nullptr;
        }
        for (size_t i = 0; i < constants_.size(); ++i) {
            constants_[i] = &constantStore_[i];
        }
        return *this;
    }

private:
    std::string name_;
    std::vector<ScriptPackageFunction> functionStore_;
    std::vector<ScriptPackageConstant> constantStore_;
    std::vector<const ScriptPackageFunction*> functions_;
    std::vector<const ScriptPackageConstant*> constants_;
    std::vector<size_t> nulls_;
};

class FakePlugin : public NativePlugin {
public:
    u32 GetPackageCount() const override { return static_cast<u32>(packages_.size()); }
    ScriptPackage* GetPackageAt(u32 index) const override {
        return index < packages_.size() ? packages_[index] : nullptr;
    }
    ScriptAPIRegistry* GetEngineAPI() override { return nullptr; }

    FakePlugin& Add(FakePackage* package) {
        packages_.push_back(package);
        return *this;
    }

private:
    std::vector<ScriptPackage*> packages_;
};
