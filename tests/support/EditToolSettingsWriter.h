#pragma once

// Writes scene editing tool settings files of any version 0-9 byte by
// byte, independently of the tool, with the items present for that
// version; counts can be overridden to build bad files.

#include <optional>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Rendering/SceneEditTool.h"

namespace edit_tool_settings {

struct Layer {
    std::string name;
    u32 colour = 0x575757FF;
    u32 flags = 0;
    std::vector<u32> ids;
    // Written in place of the real name length or id count.
    std::optional<u32> nameLengthOverride;
    std::optional<u32> idCountOverride;
};

struct Contents {
    u8 version = 9;
    u32 editMode = 0;
    u32 flags = 0;
    u32 gridCellCount = 20;
    float gridCellSize = 1.0f;
    EditToolSettings settings;
    u16 currentLayer = 0;
    std::vector<Layer> layers;
    std::optional<u16> layerCountOverride;
};

// Every value differs from a new tool's.
Contents Distinct(u8 version);
std::string Write(const Contents& contents);

// The tool's LoadSettings over the bytes (-1 when no File opens on them)
// and its SaveSettings as bytes.
i32 Load(SceneEditTool& tool, const std::string& bytes);
std::string Save(const SceneEditTool& tool);

}  // namespace edit_tool_settings
