#pragma once

// The plug-in's twenty script packages, made in container order (the order
// of the plug-in's package indexes).

#include <array>
#include <memory>

#include "EngineCore/OVXX/NativePlugin.h"

constexpr u32 kPluginPackageCount = 20;

using PluginPackages = std::array<std::unique_ptr<ScriptPackage>, kPluginPackageCount>;

PluginPackages MakePluginPackages();
