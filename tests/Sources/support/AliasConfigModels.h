#pragma once

// MainAI as the resource aliases meet it: a user model with the XML
// variables "xDefaultConfig" and "xPlatformConfig" (and
// "xUserSettingsXmlHandle", so that it serves the user settings too) and no
// handlers. plugin_tests never links the game's scripts.
//
//   alias_stand_in::RegisterMainAI();
//   host.Attach(host.AddUser(1), alias_stand_in::kMainAI);

namespace alias_stand_in {

constexpr const char* kMainAI = "MainAI";
constexpr const char* kDefaultConfig = "xDefaultConfig";
constexpr const char* kPlatformConfig = "xPlatformConfig";

// Registers the model unless a compiled model of its name is registered.
void RegisterMainAI();

}  // namespace alias_stand_in
