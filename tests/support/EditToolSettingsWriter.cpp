/*
 * Builds settings files in memory and passes them through the tool's own load and save. Write
 * turns a Contents into bytes using the little-endian helpers, with the version deciding which
 * items appear. Load and Save wrap the tool's calls in a memory file, so callers handle plain byte
 * strings.
 */
#include "support/EditToolSettingsWriter.h"

#include <cstring>

#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/MemoryFile.h"

namespace edit_tool_settings {

namespace {

void U8(std::string& out, u8 v) { out.push_back(static_cast<char>(v)); }
// Low byte first: 0x1234 becomes 34 12. U32 builds on this, so it has the same order.
void U16(std::string& out, u16 v) {
    U8(out, static_cast<u8>(v));
    U8(out, static_cast<u8>(v >> 8));
}
void U32(std::string& out, u32 v) {
    U16(out, static_cast<u16>(v));
    U16(out, static_cast<u16>(v >> 16));
}
// Writes the float's bit pattern, not a converted value: 2.5f is 0x40200000 and becomes 00 00 20
// 40.
void F32(std::string& out, float v) {
    u32 bits = 0;
    std::memcpy(&bits, &v, 4);
    U32(out, bits);
}

}  // namespace

// Fills every item whatever the version; Write leaves out those the version lacks.
Contents Distinct(u8 version) {
    Contents c;
    c.version = version;
    c.editMode = 5;
    c.flags = 0x12345;
    c.gridCellCount = 33;
    c.gridCellSize = 2.5f;
    EditToolSettings& s = c.settings;
    s.option1 = 11.0f;
    s.option2 = 0x11223344;
    s.option3 = 0;
    s.option4 = 1;
    s.option5 = 77;
    s.option6 = 0.25f;
    s.option7 = 0.75f;
    s.option8 = 12.0f;
    s.option9 = 1;
    s.option10 = 0;
    s.option11 = 9;
    s.option12 = 8;
    s.option13 = 7;
    s.option14 = 0;
    s.option15 = 6;
    s.option16 = 1;
    s.option17 = 0.5f;
    s.option18 = 4.0f;
    s.option19 = 20.0f;
    c.currentLayer = 1;
    c.layers.resize(2);
    c.layers[0].name = "base";
    c.layers[0].colour = 0x336699FF;
    c.layers[0].flags = 0x2;
    c.layers[0].ids = {1};
    c.layers[1].name = "second";
    c.layers[1].colour = 0x446688FF;
    c.layers[1].flags = 0x1;
    c.layers[1].ids = {2, 99};
    return c;
}

// Blocks follow file order, not version order: the version 7 floats come before the version 5
// layers, and moving them would shift every later byte. Version 6 adds nothing to version 5 but
// its version byte. Without layers, version 0 takes 9 bytes and version 9 takes 65.
std::string Write(const Contents& c) {
    std::string out;
    const u8 v = c.version;
    const EditToolSettings& s = c.settings;
    U8(out, v);
    U32(out, c.editMode);
    U32(out, c.flags);
    if (v >= 1) {
        U32(out, c.gridCellCount);
        F32(out, c.gridCellSize);
    }
    if (v >= 2) {
        F32(out, s.option1);
        U32(out, s.option2);  // a colour: its lowest byte first
        U8(out, s.option4);
        U16(out, s.option5);
        F32(out, s.option6);
        F32(out, s.option8);
        for (u8 b : {s.option9, s.option11, s.option12, s.option13, s.option14, s.option15, s.option16}) {
            U8(out, b);
        }
    }
    if (v >= 3) {
        F32(out, s.option17);
    }
    if (v >= 4) {
        F32(out, s.option7);
    }
    if (v >= 7) {
        F32(out, s.option18);
        F32(out, s.option19);
    }
    if (v >= 5) {
        U16(out, c.currentLayer);
        // An override changes only the stored count; the real layers still follow, so count and
        // data can disagree on purpose.
        U16(out, c.layerCountOverride.value_or(static_cast<u16>(c.layers.size())));
        for (const Layer& layer : c.layers) {
            U32(out, layer.nameLengthOverride.value_or(static_cast<u32>(layer.name.size())));
            out += layer.name;
            U32(out, layer.colour);
            U32(out, layer.flags);
            U32(out, layer.idCountOverride.value_or(static_cast<u32>(layer.ids.size())));
            for (u32 id : layer.ids) {
                U32(out, id);
            }
        }
    }
    if (v >= 8) {
        U8(out, s.option3);
    }
    if (v >= 9) {
        U8(out, s.option10);
    }
    return out;
}

i32 Load(SceneEditTool& tool, const std::string& bytes) {
    File file;
    if (!OpenMemoryFile(file, bytes)) {
        return -1;
    }
    return tool.LoadSettings(file);
}

// An empty string means that the file did not open or SaveSettings did not return 1.
std::string Save(const SceneEditTool& tool) {
    File file;
    if (!OpenMemoryFile(file, "") || tool.SaveSettings(file) != 1) {
        return std::string();
    }
    return MemoryFileBytes(file);
}

}  // namespace edit_tool_settings
