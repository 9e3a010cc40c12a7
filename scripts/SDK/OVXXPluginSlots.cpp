/*
 * Defines the plug-in binding slots from the package list and resets them. The slots are
 * constant-initialised, so no later start-up initialiser can overwrite what a binder has already
 * stored in them.
 */
#include "SDK/OVXXPluginSlots.h"

#define KORVA_PKG_BEGIN(package) namespace package {
#define KORVA_PKG_FN(package, name) constinit OVXX::PluginFunction name##Fn = nullptr;
#define KORVA_PKG_CONST(package, name) constinit OVXX::AIVariable name{};
#define KORVA_PKG_END(package) }
#include "SDK/PluginPackageList.inl"
#undef KORVA_PKG_BEGIN
#undef KORVA_PKG_FN
#undef KORVA_PKG_CONST
#undef KORVA_PKG_END

// Stubs read the slots on each call, so their next call finds them empty.
void OVXX::ClearPluginSlots() {
#define KORVA_PKG_BEGIN(package)
#define KORVA_PKG_FN(package, name) package::name##Fn = nullptr;
#define KORVA_PKG_CONST(package, name) package::name = AIVariable::MakeNil();
#define KORVA_PKG_END(package)
#include "SDK/PluginPackageList.inl"
#undef KORVA_PKG_BEGIN
#undef KORVA_PKG_FN
#undef KORVA_PKG_CONST
#undef KORVA_PKG_END
}
