#pragma once

// The native plug-in as the engine and the compiled scripts see it: a set
// of named script packages, each with tables of function and constant
// descriptors, and an optional table of engine functions to fill.

#include "EngineCore/OVXX/AIVariable.h"
#include "EngineCore/OVXX/ScriptAPIFunction.h"

class SNDAudioBackend;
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

// The game asks the SDK version anew before every call it gates by it.
// The defaults suit a plug-in that asks nothing of the engine.
class NativePlugin {
public:
    virtual ~NativePlugin() = default;
    // The SDK version the plug-in was built with; 0 is older than any gate.
    virtual u32 GetSDKVersion() const { return 0; }
    // The plug-in's own data folder, without a trailing "/".
    virtual void SetContentsDirectory(const char* path) { (void)path; }
    virtual u32 GetPackageCount() const = 0;
    // Null when index is not below the package count.
    virtual ScriptPackage* GetPackageAt(u32 index) const = 0;
    // The plug-in's own table of engine functions, or null.
    virtual ScriptAPIRegistry* GetEngineAPI() = 0;
    virtual void SetPlatformHandle(void* handle) { (void)handle; }
    virtual void SetGraphicsHandle(u32 handle) { (void)handle; }
    virtual void SetSoundHandle(u32 handle) { (void)handle; }
    // One of the game's engine events; both arguments are 0.
    virtual void OnEngineEvent(u32 event, u32 first, u32 second) {
        (void)event;
        (void)first;
        (void)second;
    }
    virtual void SetPlatformHandle2(void* handle) { (void)handle; }
    // Audio back-ends the plug-in offers to the sound device.
    virtual u32 GetAudioBackendCount() const { return 0; }
    virtual SNDAudioBackend* GetAudioBackendAt(u32 index) {
        (void)index;
        return nullptr;
    }
};
