/*
 * Copies function pointers and constant values from a plug-in's packages into the scripts' slots,
 * matching by name. Tables of names and slot addresses are generated by including the package list
 * with different macros each time, so all of them follow one source. BindNativePlugin walks the
 * plug-in's packages, picks the known ones and hands each to BindPackage, which looks up every
 * descriptor with FindBinding. A static initialiser registers this entry point with the engine.
 */
#include "SDK/OVXXPluginBinder.h"

#include <cstring>
#include <iterator>

#include "EngineCore/OVXX/NativePluginBinding.h"
#include "SDK/OVXXPluginSlots.h"

namespace {

// A function's name in the plug-in and the address of the pointer that the call stubs read.
struct FunctionBinding {
    const char* name;
    OVXX::PluginFunction* slot;
};

struct ConstantBinding {
    const char* name;
    OVXX::AIVariable* slot;
};

// Each list ends with an entry whose name is null.
#define KORVA_PKG_BEGIN(package) const FunctionBinding k_##package##_functions[] = {
// The name text and the slot come from the same list entry, so renaming an entry also changes the
// name looked for in the plug-in.
#define KORVA_PKG_FN(package, name) {#name, &package::name##Fn},
#define KORVA_PKG_CONST(package, name)
#define KORVA_PKG_END(package) \
    { nullptr, nullptr }       \
    }                          \
    ;
#include "SDK/PluginPackageList.inl"
#undef KORVA_PKG_BEGIN
#undef KORVA_PKG_FN
#undef KORVA_PKG_CONST
#undef KORVA_PKG_END

#define KORVA_PKG_BEGIN(package) const ConstantBinding k_##package##_constants[] = {
#define KORVA_PKG_FN(package, name)
#define KORVA_PKG_CONST(package, name) {#name, &package::name},
#define KORVA_PKG_END(package) \
    { nullptr, nullptr }       \
    }                          \
    ;
#include "SDK/PluginPackageList.inl"
#undef KORVA_PKG_BEGIN
#undef KORVA_PKG_FN
#undef KORVA_PKG_CONST
#undef KORVA_PKG_END

struct PackageBinding {
    const char* name;
    const FunctionBinding* functions;
    const ConstantBinding* constants;
};

const PackageBinding kPackages[] = {
#define KORVA_PKG_BEGIN(package) {#package, k_##package##_functions, k_##package##_constants},
#define KORVA_PKG_FN(package, name)
#define KORVA_PKG_CONST(package, name)
#define KORVA_PKG_END(package)
#include "SDK/PluginPackageList.inl"
#undef KORVA_PKG_BEGIN
#undef KORVA_PKG_FN
#undef KORVA_PKG_CONST
#undef KORVA_PKG_END
};

// Breaks the build when a package is added to the list without raising the count in the slots
// header.
static_assert(std::size(kPackages) == OVXX::kPluginPackageCount);

// A null name matches nothing, not even another null, so neither the end entry nor a nameless
// descriptor can bind.
bool SameName(const char* a, const char* b) {
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// The binding of that name in a list ending with a null name, or null. The
// descriptors mostly come in the list's order: the search starts at *next,
// wraps around, and leaves *next after the match.
template <typename Binding>
const Binding* FindBinding(const Binding* list, u32 count, const char* name, u32* next) {
    for (u32 n = 0; n < count; ++n) {
        // With four entries and *next at 3 the order is 3, 0, 1, 2. A *next equal to count wraps
        // to 0, and an empty list never reaches the division.
        const u32 at = (*next + n) % count;
        if (SameName(name, list[at].name)) {
            *next = at + 1;
            return &list[at];
        }
    }
    return nullptr;
}

template <typename Binding>
u32 CountBindings(const Binding* list) {
    u32 count = 0;
    while (list[count].name != nullptr) {
        ++count;
    }
    return count;
}

// A name that occurs twice in the package is written twice, and the later descriptor wins. Slots
// without a descriptor keep their earlier value.
void BindPackage(const ScriptPackage& package, const PackageBinding& known) {
    const u32 functionCount = CountBindings(known.functions);
    u32 next = 0;
    for (u32 i = 0; i < package.GetFunctionCount(); ++i) {
        const ScriptPackageFunction* descriptor = package.GetFunctionAt(i);
        if (descriptor == nullptr) {
            continue;
        }
        if (const FunctionBinding* binding = FindBinding(known.functions, functionCount, descriptor->name, &next)) {
            *binding->slot = descriptor->function;
        }
    }
    const u32 constantCount = CountBindings(known.constants);
    // The constants are a separate list, so their search starts again at the front.
    next = 0;
    for (u32 i = 0; i < package.GetConstantCount(); ++i) {
        const ScriptPackageConstant* descriptor = package.GetConstantAt(i);
        if (descriptor == nullptr) {
            continue;
        }
        if (const ConstantBinding* binding = FindBinding(known.constants, constantCount, descriptor->name, &next)) {
            *binding->slot = descriptor->value;
        }
    }
}

// Installs the binder for the engine's plug-in manager before main.
const bool kBinderInstalled = [] {
    OVXX::SetNativePluginBinder(&OVXX::BindNativePlugin);
    return true;
}();

}  // namespace

int OVXX::BindNativePlugin(NativePlugin* plugin) {
    if (plugin == nullptr) {
        return 1;
    }
    for (u32 i = 0; i < plugin->GetPackageCount(); ++i) {
        const ScriptPackage* package = plugin->GetPackageAt(i);
        if (package == nullptr) {
            continue;
        }
        // Every known name is compared, without stopping at a match.
        for (const PackageBinding& known : kPackages) {
            if (SameName(package->GetName(), known.name)) {
                BindPackage(*package, known);
            }
        }
    }
    return 1;
}
