// SceneEditTool layers and the settings file.
//
// Sections: [LAYERS] [COLOURS] [SETTINGS FILE]

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Rendering/SceneEditTool.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

// ---- [LAYERS]

u32 SceneEditTool::DefaultLayerColour(u32 index) {
    // Colours are packed as 0xRRGGBBAA. Layers cycle through these four bases, and each full round
    // of four adds 35 to green and 51 to blue, while red and alpha stay as they are. Index 5 takes
    // base 0x57CC57FF with step 1: green 204 + 35 = 239, blue 87 + 51 = 138, which gives
    // 0x57EF8AFF.
    static const u32 kBase[4] = {0x575757FFu, 0x57CC57FFu, 0x5757CCFFu, 0x575700FFu};
    const u32 base = kBase[index % 4];
    const u32 step = (index / 4) % 256;
    // The mask wraps the sum inside its byte, so a large step cannot carry into red. Index 9 has
    // step 2: 204 + 70 = 274 becomes 18.
    const u32 green = (((base >> 16) & 0xFF) + step * 35) & 0xFF;
    const u32 blue = (((base >> 8) & 0xFF) + step * 51) & 0xFF;
    return (base & 0xFF0000FFu) | (green << 16) | (blue << 8);
}

bool SceneEditTool::AddLayer(u16& index) {
    const u32 n = mLayers.GetCount();
    // Layer indices are u16, so the count stops at 65535 and the last index handed out is 65534.
    // The caller's index is written only on success.
    if (n >= 0xFFFF) {
        return false;
    }
    EditToolLayer* layer = mLayers.AddDefault();
    if (layer == nullptr) {
        return false;
    }
    layer->colour = DefaultLayerColour(n);
    index = static_cast<u16>(n);
    return true;
}

void SceneEditTool::RemoveLayer(u16 index) {
    // The current layer cannot be removed, so as long as mCurrentLayer is a valid index, at least
    // one layer remains.
    if (index == mCurrentLayer || index >= mLayers.GetCount()) {
        return;
    }
    mLayers.RemoveAt(index);
    // Removing a layer below the current one moves the current one down a place, and the index has
    // to follow: with current 3, removing 1 leaves current at 2.
    if (index < mCurrentLayer) {
        --mCurrentLayer;
    }
}

void SceneEditTool::RemoveAllLayersButCurrent() {
    while (mLayers.GetCount() > 1) {
        // RemoveLayer refuses the current layer, so the loop picks a neighbour it will accept; a
        // refusal would make the loop endless. With four layers and current 2, it removes 0 twice,
        // which brings current down to 0, and then removes 1.
        RemoveLayer(mCurrentLayer == 0 ? 1 : 0);
    }
    mCurrentLayer = 0;
}

void SceneEditTool::SwapLayers(u16 a, u16 b) {
    // Equal indices stop here, so the moves below work on two distinct layers. mCurrentLayer is
    // left alone: it keeps naming the position, not the layer that was there.
    if (a == b || a >= mLayers.GetCount() || b >= mLayers.GetCount()) {
        return;
    }
    EditToolLayer held = std::move(mLayers[a]);
    mLayers[a] = std::move(mLayers[b]);
    mLayers[b] = std::move(held);
}

void SceneEditTool::SetCurrentLayer(u16 index) {
    if (index < mLayers.GetCount()) {
        mCurrentLayer = index;
    }
}

const String& SceneEditTool::GetLayerName(u16 index) const {
    // Static, because the method returns a reference and needs something that outlives the call
    // when the index is out of range. Otherwise the reference points into the layer itself and is
    // good only while that layer stays in place.
    static const String kEmpty;
    return index < mLayers.GetCount() ? mLayers[index].name : kEmpty;
}

bool SceneEditTool::SetLayerName(u16 index, const String& name) {
    if (index >= mLayers.GetCount()) {
        return false;
    }
    mLayers[index].name.Set(name);
    return true;
}

u32 SceneEditTool::GetLayerColour(u16 index) const {
    return index < mLayers.GetCount() ? mLayers[index].colour : 0x808080FFu;
}

bool SceneEditTool::SetLayerColour(u16 index, u32 colour) {
    if (index >= mLayers.GetCount()) {
        return false;
    }
    // The stored colour can differ from the one passed in: black, 0x000000FF, is kept as
    // 0x101010FF.
    mLayers[index].colour = AdjustLayerColour(colour);
    return true;
}

namespace {

bool SetLayerFlag(Array<EditToolLayer, kMemoryTagObjects>& layers, u16 index, u32 flag, bool on) {
    if (index >= layers.GetCount()) {
        return false;
    }
    u32& flags = layers[index].flags;
    // Only the bits in flag change; the layer's other flags keep their state.
    flags = on ? (flags | flag) : (flags & ~flag);
    return true;
}

}  // namespace

bool SceneEditTool::SetLayerFlag1(u16 index, bool on) {
    return SetLayerFlag(mLayers, index, EditToolLayer::kFlag1, on);
}

bool SceneEditTool::SetLayerLocked(u16 index, bool on) {
    return SetLayerFlag(mLayers, index, EditToolLayer::kFlagLocked, on);
}

bool SceneEditTool::IsLayerFlag1(u16 index) const {
    // An index out of range reads as a flag that is not set, so callers cannot tell the two apart.
    return index < mLayers.GetCount() && (mLayers[index].flags & EditToolLayer::kFlag1) != 0;
}

bool SceneEditTool::IsLayerLocked(u16 index) const {
    return index < mLayers.GetCount() && (mLayers[index].flags & EditToolLayer::kFlagLocked) != 0;
}

u32 SceneEditTool::GetLayerObjectCount(u16 index) const {
    return index < mLayers.GetCount() ? mLayers[index].objects.GetCount() : 0;
}

Object* SceneEditTool::GetLayerObject(u16 index, u32 i) const {
    if (index >= mLayers.GetCount() || i >= mLayers[index].objects.GetCount()) {
        return nullptr;
    }
    return mLayers[index].objects[i];
}

bool SceneEditTool::AddLayerObject(u16 index, Object* object) {
    // The checks run left to right, so the layer is touched only with a valid index and a real
    // object. Duplicates are not filtered. The layer keeps the pointer, and SaveSettings later
    // follows it to get the ID, so the object must still exist then.
    return index < mLayers.GetCount() && object != nullptr && mLayers[index].objects.Add(object) >= 0;
}

// ---- [COLOURS]

u32 SceneEditTool::AdjustLayerColour(u32 colour) {
    const u32 r = colour >> 24;
    const u32 g = (colour >> 16) & 0xFF;
    const u32 b = (colour >> 8) & 0xFF;
    const u32 a = colour & 0xFF;
    const u32 high = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const u32 low = r < g ? (r < b ? r : b) : (g < b ? g : b);
    // Lightness on a 0-239 scale.
    const u32 lightness = ((high + low) * 240 + 256) / 512;
    // Opaque colours of lightness 15 to 220 pass unchanged. A middle colour that is not opaque
    // keeps its channels and only gets full alpha: 0x57575780 becomes 0x575757FF.
    if (a == 255 && lightness > 14 && lightness <= 220) {
        return colour;
    }
    u32 channels[3] = {r, g, b};
    for (u32& c : channels) {
        // Neither shift can leave the byte range. Lightness 14 or less means high + low is at most
        // 30, so a channel ends at 46 or below; lightness above 220 means the sum is at least 471,
        // so the lowest channel is at least 216 before 16 is taken off.
        if (lightness <= 14) {
            c += 16;
        } else if (lightness > 220) {
            c -= 16;
        }
    }
    return (channels[0] << 24) | (channels[1] << 16) | (channels[2] << 8) | 0xFFu;
}

// ---- [SETTINGS FILE]

namespace {

void WriteColour(File& file, u32 colour) {
    // The lowest byte goes first, so alpha leads: 0x57CC57FF is passed on as FF 57 CC 57.
    // ReadColour puts the bytes back in the same order, and the two must change together.
    const u8 bytes[4] = {static_cast<u8>(colour), static_cast<u8>(colour >> 8), static_cast<u8>(colour >> 16),
                         static_cast<u8>(colour >> 24)};
    file.WriteColor(bytes);
}

u32 ReadColour(File& file) {
    u8 bytes[4] = {0, 0, 0, 0};
    file.ReadColor(bytes);
    return static_cast<u32>(bytes[0]) | (static_cast<u32>(bytes[1]) << 8) | (static_cast<u32>(bytes[2]) << 16) |
           (static_cast<u32>(bytes[3]) << 24);
}

// Reads of the settings file that refuse to run past its end: each read
// first checks the bytes left (binary files; a text file is checked
// after the read through the File's overrun flag).
class SettingsReader {
public:
    explicit SettingsReader(File& file) : mFile(file) {}

    bool Need(u32 bytes) {
        // A failure is final: after the first one every later Need refuses without touching the
        // file.
        if (mFailed) {
            return false;
        }
        if (mFile.IsBinary() ? mFile.GetBytesLeft() < bytes : mFile.HasOverrun()) {
            return Fail("the file ends early");
        }
        return true;
    }
    bool Fail(const char* why) {
        // Only the first reason is logged. The false result lets callers fail and return in one
        // statement.
        if (!mFailed) {
            Log::ErrorF(0, "Edit tool settings: %s", why);
        }
        mFailed = true;
        return false;
    }
    // A count that must fit in the bytes left at unit bytes each.
    bool CheckCount(u32 count, u32 unit, const char* what) {
        // The product is taken in 64 bits, so a huge count from the file cannot wrap to a small
        // number and pass.
        if (static_cast<u64>(count) * unit > mFile.GetBytesLeft()) {
            return Fail(what);
        }
        return true;
    }
    // The read happens while the argument of Done is evaluated, after Need has agreed, and Done
    // then looks at the overrun flag. When Done fails, out has already been overwritten.
    bool U8(u8& out) { return Need(1) && Done(out = mFile.ReadUInt8()); }
    bool U16(u16& out) { return Need(2) && Done(out = mFile.ReadUInt16()); }
    bool U32(u32& out) { return Need(4) && Done(out = mFile.ReadUInt32()); }
    bool Float(float& out) { return Need(4) && Done(out = mFile.ReadFloat()); }
    bool Colour(u32& out) { return Need(4) && Done(out = ReadColour(mFile)); }
    bool Text(String& out) {
        if (!mFile.IsBinary()) {
            mFile.ReadString(out);
            return Done(0);
        }
        u32 length = 0;
        // The length comes from the file and is checked against the bytes left before the buffer
        // is read directly below.
        if (!U32(length) || !CheckCount(length, 1, "a name is longer than the file")) {
            return false;
        }
        out.Clear();
        if (length != 0) {
            out.SetBytes(length, mFile.GetBuffer().GetData() + mFile.GetPosition());
            // Taking bytes straight from the buffer does not move the file position, so it is
            // advanced by hand; otherwise the next read would start inside the name.
            mFile.SetPosition(mFile.GetPosition() + length);
        }
        return true;
    }
    bool Failed() const { return mFailed; }

private:
    template <typename T>
    bool Done(const T&) {
        if (mFile.HasOverrun()) {
            return Fail("the file ends early");
        }
        return true;
    }

    File& mFile;
    bool mFailed = false;
};

// Appends the scene's object of that id to the layer; ids not found are
// skipped.
void AppendObjectByID(Scene* scene, EditToolLayer& layer, u32 id) {
    Object* object = scene != nullptr ? scene->GetObjectByID(id) : nullptr;
    if (object != nullptr) {
        layer.objects.Add(object);
    }
}

// The least bytes a layer takes in a binary file: name length, colour,
// flags and object count.
constexpr u32 kLayerMinimumBytes = 16;

}  // namespace

i32 SceneEditTool::SaveSettings(File& file) const {
    // The order of the writes is the file format and must match LoadSettings field by field. In
    // the lines below the write stands left of "&& ok", so it still runs after an earlier one has
    // failed.
    bool ok = file.WriteUInt8(kSettingsVersion);
    // Face mode is not kept in the file; it is stored as mode 0.
    ok = file.WriteUInt32(mEditMode == kEditModeFaces ? 0 : mEditMode) && ok;
    ok = file.WriteUInt32(mFlags) && ok;
    ok = file.WriteUInt32(mGridCellCount) && ok;
    ok = file.WriteFloat(mGridCellSize) && ok;
    const EditToolSettings& s = mSettings;
    ok = file.WriteFloat(s.option1) && ok;
    WriteColour(file, s.option2);
    ok = file.WriteUInt8(s.option4) && ok;
    ok = file.WriteUInt16(s.option5) && ok;
    ok = file.WriteFloat(s.option6) && ok;
    ok = file.WriteFloat(s.option8) && ok;
    for (u8 value : {s.option9, s.option11, s.option12, s.option13, s.option14, s.option15, s.option16}) {
        ok = file.WriteUInt8(value) && ok;
    }
    ok = file.WriteFloat(s.option17) && ok;
    ok = file.WriteFloat(s.option7) && ok;
    ok = file.WriteFloat(s.option18) && ok;
    ok = file.WriteFloat(s.option19) && ok;
    ok = file.WriteUInt16(mCurrentLayer) && ok;
    ok = file.WriteUInt16(GetLayerCount()) && ok;
    for (u32 i = 0; i < GetLayerCount(); ++i) {
        const EditToolLayer& layer = mLayers[i];
        ok = file.WriteString(layer.name) && ok;
        WriteColour(file, layer.colour);
        ok = file.WriteUInt32(layer.flags) && ok;
        ok = file.WriteUInt32(layer.objects.GetCount()) && ok;
        for (u32 o = 0; o < layer.objects.GetCount(); ++o) {
            ok = file.WriteUInt32(layer.objects[o]->GetID()) && ok;
        }
    }
    // These two stand after the layers because LoadSettings reads option3 only from version 8 and
    // option10 only from version 9. Placing them with the other options would shift every field
    // behind them.
    ok = file.WriteUInt8(s.option3) && ok;
    ok = file.WriteUInt8(s.option10) && ok;
    if (!ok) {
        Log::Error(0, "Edit tool settings: the file cannot be written");
    }
    return 1;
}

i32 SceneEditTool::LoadSettings(File& file) {
    SettingsReader in(file);
    u8 version = 0;
    u32 mode = 0;
    u32 flags = 0;
    if (!in.U8(version) || !in.U32(mode) || !in.U32(flags)) {
        return 0;
    }
    // Values are stored as they are read, so a later return of 0 leaves the tool with a mix of
    // loaded and previous settings.
    mEditMode = mode;
    // Bit 25 is set on every load, whatever the file holds.
    mFlags = flags | (1u << 25);
    // Each version check ends the load successfully where files of that age end; fields not
    // reached keep their present values.
    if (version == 0) {
        return 1;
    }
    if (!in.U32(mGridCellCount) || !in.Float(mGridCellSize)) {
        return 0;
    }
    if (version < 2) {
        return 1;
    }
    EditToolSettings& s = mSettings;
    if (!in.Float(s.option1) || !in.Colour(s.option2) || !in.U8(s.option4) || !in.U16(s.option5) ||
        !in.Float(s.option6) || !in.Float(s.option8)) {
        return 0;
    }
    for (u8* value : {&s.option9, &s.option11, &s.option12, &s.option13, &s.option14, &s.option15, &s.option16}) {
        if (!in.U8(*value)) {
            return 0;
        }
    }
    if (version < 3) {
        return 1;
    }
    if (!in.Float(s.option17)) {
        return 0;
    }
    if (version < 4) {
        return 1;
    }
    if (!in.Float(s.option7)) {
        return 0;
    }
    // This pair sits before the layers but arrived with version 7, so files of version 5 and 6 go
    // straight on to the layer block.
    if (version >= 7 && (!in.Float(s.option18) || !in.Float(s.option19))) {
        return 0;
    }
    if (version < 5) {
        return 1;
    }
    u16 current = 0;
    u16 count = 0;
    if (!in.U16(current) || !in.U16(count)) {
        return 0;
    }
    // Rejects an absurd count before any layer is added: three layers in a binary file need at
    // least 48 bytes left.
    if (!in.CheckCount(count, file.IsBinary() ? kLayerMinimumBytes : 1, "the layer count is larger than the file")) {
        return 0;
    }
    for (u32 i = 0; i < count; ++i) {
        u16 index = 0;
        // The first layer in the file goes into the existing layer 0; only later ones are added.
        // AddLayer appends after whatever is there, so file and tool indices agree only if the
        // tool starts with a single layer.
        if (i != 0 && !AddLayer(index)) {
            Log::Error(0, "Edit tool settings: no room for another layer");
            return 0;  // the rest of the file is not read
        }
        EditToolLayer& layer = mLayers[index];
        u32 colour = 0;
        u32 objects = 0;
        if (!in.Text(layer.name) || !in.Colour(colour) || !in.U32(layer.flags) || !in.U32(objects)) {
            return 0;
        }
        layer.colour = AdjustLayerColour(colour);
        if (!in.CheckCount(objects, file.IsBinary() ? 4 : 1, "an object count is larger than the file")) {
            return 0;
        }
        for (u32 o = 0; o < objects; ++o) {
            u32 id = 0;
            if (!in.U32(id)) {
                return 0;
            }
            // The id has been read even if the scene has no such object, so the file position
            // stays right for the next one.
            AppendObjectByID(mScene, layer, id);
        }
    }
    // Checked only once the layers are in; on failure mCurrentLayer keeps its old value.
    if (current >= mLayers.GetCount()) {
        in.Fail("the current layer is not a layer");
        return 0;
    }
    mCurrentLayer = current;
    if (version < 8) {
        return 1;
    }
    if (!in.U8(s.option3)) {
        return 0;
    }
    if (version < 9) {
        return 1;
    }
    return in.U8(s.option10) ? 1 : 0;
}

i32 SceneEditTool::CopySettingsFrom(const SceneEditTool& other) {
    // Without this test the loop below would append to the very list it is walking.
    if (&other == this) {
        return 1;
    }
    mEditMode = other.mEditMode;
    mFlags = other.mFlags;
    mGridCellCount = other.mGridCellCount;
    mGridCellSize = other.mGridCellSize;
    mSettings = other.mSettings;
    for (u32 i = 0; i < other.mLayers.GetCount(); ++i) {
        u16 index = 0;
        if (i != 0 && !AddLayer(index)) {
            break;
        }
        const EditToolLayer& from = other.mLayers[i];
        EditToolLayer& layer = mLayers[index];
        layer.name.Set(from.name);
        layer.colour = from.colour;
        layer.flags = from.flags;
        for (u32 o = 0; o < from.objects.GetCount(); ++o) {
            // Objects are looked up by ID in this tool's own scene, so pointers from the other
            // tool's scene are not carried over.
            AppendObjectByID(mScene, layer, from.objects[o]->GetID());
        }
    }
    // If the loop stopped early and this index has no layer, SetCurrentLayer ignores it and the
    // current layer stays.
    SetCurrentLayer(other.mCurrentLayer);
    return 1;
}
