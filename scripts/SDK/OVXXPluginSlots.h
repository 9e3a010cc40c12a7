#pragma once

// Binding slots of the plug-in's script packages: package::nameFn for each
// function and package::name for each constant. Null and nil until a
// plug-in is bound; only BindNativePlugin writes them.

#include "EngineCore/OVXX/NativePlugin.h"

#define KORVA_PKG_BEGIN(package) namespace package {
#define KORVA_PKG_FN(package, name) extern OVXX::PluginFunction name##Fn;
#define KORVA_PKG_CONST(package, name) extern OVXX::AIVariable name;
#define KORVA_PKG_END(package) }
#include "SDK/PluginPackageList.inl"
#undef KORVA_PKG_BEGIN
#undef KORVA_PKG_FN
#undef KORVA_PKG_CONST
#undef KORVA_PKG_END

namespace OVXX {

constexpr u32 kPluginPackageCount = 20;
constexpr u32 kPluginFunctionSlotCount = 228;
constexpr u32 kPluginConstantSlotCount = 356;

// Sets every function slot to null and every constant slot to nil.
void ClearPluginSlots();

}  // namespace OVXX
