#pragma once

// The native plug-in as the engine and the compiled scripts see it: a set
// of named script packages, each with tables of function and constant
// descriptors, and an optional table of engine functions to fill.

#include "EngineCore/HighLevel/AI/ScriptAPIFunction.h"
#include "EngineCore/OVXX/AIVariable.h"

class ScriptAPIRegistry;

namespace OVXX {

// Same calling shape as a script API function; the result count is ignored.
using PluginFunction = ScriptAPIFunction;

}  // namespace OVXX

struct ScriptPackageFunction {
    const char* name;
    OVXX::PluginFunction function;
    const char* results;    // result names, comma-separated
    const char* arguments;  // argument names, comma-separated
    const char* description;
    u32 reserved;
};

struct ScriptPackageConstant {
    const char* name;
    OVXX::AIVariable value;
    const char* description;
    u32 reserved;
};

class ScriptPackage {
public:
    virtual ~ScriptPackage() = default;
    // NUL-terminated, owned by the package, constant for the program's life.
    virtual const char* GetName() const = 0;
    virtual u32 GetFunctionCount() const = 0;
    virtual u32 GetConstantCount() const = 0;
    // No range check: callers keep index below the matching count.
    virtual const ScriptPackageFunction* GetFunctionAt(u32 index) const = 0;
    virtual const ScriptPackageConstant* GetConstantAt(u32 index) const = 0;
};

class NativePlugin {
public:
    virtual ~NativePlugin() = default;
    virtual u32 GetPackageCount() const = 0;
    // Null when index is not below the package count.
    virtual ScriptPackage* GetPackageAt(u32 index) const = 0;
    // The plug-in's own table of engine functions, or null.
    virtual ScriptAPIRegistry* GetEngineAPI() = 0;
};
