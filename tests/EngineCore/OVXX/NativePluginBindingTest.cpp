/*
 * Checks that CallNativePluginBinder passes the plugin to the installed binder and returns its
 * result, or 1 when none is installed.
 */
#include <gtest/gtest.h>

#include "EngineCore/OVXX/NativePluginBinding.h"

namespace {

NativePlugin* gSeen = nullptr;

int Binder(NativePlugin* plugin) {
    gSeen = plugin;
    return 0;
}

}  // namespace

TEST(NativePluginBinding, ForwardsToTheInstalledBinderAndSucceedsWithoutOne) {
    const OVXX::NativePluginBinder saved = OVXX::GetNativePluginBinder();
    OVXX::SetNativePluginBinder(nullptr);
    gSeen = nullptr;
    // Only an address to compare; nothing reads through it.
    NativePlugin* plugin = reinterpret_cast<NativePlugin*>(&gSeen);
    EXPECT_EQ(OVXX::CallNativePluginBinder(plugin), 1);
    EXPECT_EQ(gSeen, nullptr);

    OVXX::SetNativePluginBinder(Binder);
    EXPECT_EQ(OVXX::CallNativePluginBinder(plugin), 0);
    EXPECT_EQ(gSeen, plugin);
    // The binder is global, so the earlier one goes back in.
    OVXX::SetNativePluginBinder(saved);
}
