// The HUD template file: Load, Reload, Save and the section reader.
//
// [SECTION] bounded reader
// [SECTION] reading
// [SECTION] writing

#include <cstring>

#include "EngineCore/HighLevel/HUD/HUDTemplate.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

constexpr u32 kLogLoadSave = 3;
constexpr i32 kTypeTexture = 1;
constexpr i32 kTypeFont = 4;
constexpr i32 kTypeMovie = 16;
constexpr i32 kTypeRenderMap = 22;
constexpr i32 kTypePixelMap = 24;

// Smallest entries, for capping counts by the bytes left.
constexpr u32 kMinActionEntry = 6;
// An empty tag's length, the u32 tick and an empty action's length: 4 + 4 + 4.
constexpr u32 kMinTimerEntry = 12;
// An empty string still takes its u32 length.
constexpr u32 kMinString = 4;

// Adds up the fixed bytes of an entry whose strings are all empty: from version 0, tag, parent tag
// and background image take 4 each, the kind 1, the flags 4, six floats 24, four single bytes 4
// and three colours 12, which makes 57. Version 12 reaches 57 + 16 + 4 + 1 + 1 + 18 = 97. The part
// read by ReadKindPart is left out because some kinds have none. A field added to
// ReadComponentEntry needs its bytes here under the same version test; too large a sum would cut
// off valid entries.
u32 MinComponentEntry(u8 version) {
    u32 size = 57;
    size += version >= 2 ? 16 : 0;
    size += version >= 4 ? 4 : 0;
    size += version >= 5 ? 1 : 0;
    size += version >= 7 ? 1 : 0;
    size += version >= 11 ? 18 : 0;
    return size;
}

// [SECTION] bounded reader: little-endian fields up to a limit (the end of
// the open section); a read past it yields 0 and marks the reader failed.
class SectionReader {
public:
    // The data is borrowed, not copied, so it must outlive the reader.
    SectionReader(const u8* data, u32 size) : mData(data), mEnd(size), mLimit(size) {}

    // Tested before subtracting, so that the unsigned difference cannot wrap.
    u32 Left() const { return mPosition < mLimit ? mLimit - mPosition : 0; }
    bool Failed() const { return mFailed; }

    // The section's u32 size, clamped to the data; false when even the
    // size is missing.
    bool BeginSection() {
        // The size itself is read against the whole data, as it lies outside the section it opens.
        mLimit = mEnd;
        mFailed = false;
        if (Left() < 4) {
            mPosition = mEnd;
            return false;
        }
        const u32 size = U32();
        // Left() here counts the bytes after the size field. Comparing with it, instead of adding
        // first, keeps a huge size from overflowing mPosition + size. With 100 bytes of data and a
        // size of 200 at position 0, 96 bytes are left and the limit becomes 100.
        mLimit = size < Left() ? mPosition + size : mEnd;
        return true;
    }
    // Jumps to the section's end whatever was read, so bytes left over are skipped, and clears the
    // failure. A damaged section therefore does not spoil the one after it.
    void EndSection() {
        mPosition = mLimit;
        mLimit = mEnd;
        mFailed = false;
    }

    u8 U8() {
        u8 b[1];
        return Take(b, 1) ? b[0] : 0;
    }
    u16 U16() {
        u8 b[2];
        return Take(b, 2) ? static_cast<u16>(b[0] | (b[1] << 8)) : 0;
    }
    // Reinterprets the 16 bits as signed: 0xFFFF becomes -1.
    i16 I16() { return static_cast<i16>(U16()); }
    u32 U32() {
        u8 b[4];
        // Each byte is widened to u32 before the shift; as an int, a top byte of 0x80 or more
        // would be shifted into the sign bit.
        return Take(b, 4) ? static_cast<u32>(b[0]) | (static_cast<u32>(b[1]) << 8) |
                                (static_cast<u32>(b[2]) << 16) | (static_cast<u32>(b[3]) << 24)
                          : 0;
    }
    float F32() {
        const u32 bits = U32();
        float value = 0.0f;
        // Copies the bit pattern; a cast would convert the number instead.
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    // A u32 byte count, then that many bytes. The output is cleared first, so a failed or empty
    // read leaves an empty string and not the old text.
    void Str(String& out) {
        out.Clear();
        const u32 count = U32();
        if (mFailed || count == 0) {
            return;
        }
        // Checked before the bytes are touched, so a damaged count can neither read past the
        // section nor ask for a huge allocation.
        if (count > Left()) {
            Fail();
            return;
        }
        out.SetBytes(count, mData + mPosition);
        mPosition += count;
    }

private:
    // All field reads go through here. A read either gets all its bytes or none: on failure the
    // output is zeroed and the position does not stop halfway through a field.
    bool Take(u8* out, u32 count) {
        if (mFailed || Left() < count) {
            Fail();
            std::memset(out, 0, count);
            return false;
        }
        std::memcpy(out, mData + mPosition, count);
        mPosition += count;
        return true;
    }
    // Moving to the limit makes Left() 0, so loops that cap their counts by the bytes left also
    // come to an end.
    void Fail() {
        mFailed = true;
        mPosition = mLimit;
    }

    const u8* mData;
    u32 mEnd;
    u32 mLimit;
    u32 mPosition = 0;
    bool mFailed = false;
};

// A resource name, resolved below the current resource folder; null for
// none, with a warning when it does not load.
Resource* ReadResource(SectionReader& in, i32 type) {
    String name;
    in.Str(name);
    // The name has been consumed by now, so the fields after it line up whether or not a resource
    // comes out.
    if (name.IsEmpty() || in.Failed()) {
        return nullptr;
    }
    ResourceFactory* factory = ResourceFactory::GetInstance();
    Resource* resource = nullptr;
    if (factory != nullptr) {
        String full;
        ResourceFactory::ResolveStoredName(name, full);
        resource = factory->GetResource(type, full);
    }
    if (resource == nullptr) {
        const char* what = "texture";
        switch (type) {
            case kTypeFont:
                what = "font";
                break;
            case kTypeMovie:
                what = "movie";
                break;
            case kTypeRenderMap:
                what = "rendermap";
                break;
            case kTypePixelMap:
                what = "pixelmap";
                break;
            default:
                break;
        }
        // Names the resource as the file stores it, not the resolved name. A missing factory ends
        // here too, as the resource is then still null.
        Log::WarningF(kLogLoadSave, "Could not load %s : '%s'", what, name.GetText());
    }
    return resource;
}

// Reads in file order, which WriteTextBlock must match. Fields added by later versions get a fixed
// value when the file is older, for example a line spacing of 0.05 below version 8. The font is
// left to the callers, because its version test differs between kinds.
void ReadTextBlock(SectionReader& in, u8 version, HUDTemplateText& t) {
    in.Str(t.text);
    t.height = in.F32();
    t.letterSpacing = in.F32();
    t.lineSpacing = version >= 8 ? in.F32() : 0.05f;
    t.monospaced = in.U8();
    t.encoding = version >= 11 ? in.U8() : 0;
    t.direction = version >= 12 ? in.U8() : 0;
    t.alignmentH = in.U8();
    t.alignmentV = in.U8();
}

// Reads the fields that belong to d.kind, which must be set beforehand. A kind without a case
// consumes nothing, so the next entry is expected right after the common fields. Each case has a
// twin in WriteKindPart with the same order.
void ReadKindPart(SectionReader& in, u8 version, HUDComponentDescription& d) {
    switch (d.kind) {
        case 2:  // button
            ReadTextBlock(in, version, d.button);
            if (version >= 1) {
                d.button.font = ReadResource(in, kTypeFont);
            }
            // The pressed action came in version 3 but stands before the clicked action of version
            // 1, so the tests cannot be merged: a version 2 file has the font followed directly by
            // the clicked action.
            if (version >= 3) {
                in.Str(d.buttonPressedAction);
            }
            if (version >= 1) {
                in.Str(d.buttonClickedAction);
            }
            break;
        case 3:  // list
            d.listFlags = in.U8();
            d.listTextHeight = in.F32();
            d.listLetterSpacing = in.F32();
            d.listLineSpacing = version >= 8 ? in.F32() : 0.05f;
            d.listMonospaced = in.U8();
            d.listEncoding = version >= 11 ? in.U8() : 0;
            d.listDirection = version >= 12 ? in.U8() : 0;
            d.listLeftPadding = in.F32();
            d.listRightPadding = in.F32();
            d.listFont = ReadResource(in, kTypeFont);
            in.Str(d.listSelectionChangeAction);
            d.listItemHeight = in.F32();
            if (version >= 6) {
                d.listItemImage = ReadResource(in, kTypeTexture);
                d.listSelectedItemImage = ReadResource(in, kTypeTexture);
                d.listOddItemColor = in.U32();
                d.listEvenItemColor = in.U32();
                d.listSelectedItemColor = in.U32();
                d.listSelectedTextColor = in.U32();
                d.listScrollBarColor = in.U32();
                d.listSliderColor = in.U32();
                d.listArrowColor = in.U32();
                // No image count is stored: the length of the array is part of the format, here
                // and in WriteKindPart.
                for (Resource*& image : d.listScrollBarImages) {
                    image = ReadResource(in, kTypeTexture);
                }
            } else {
                // Files below version 6 carry no colours or item images; the colours are set here
                // and the images stay as the new description has them.
                d.listOddItemColor = 0x444444CC;
                d.listEvenItemColor = 0x444444CC;
                d.listSelectedItemColor = 0x444444FF;
                d.listSelectedTextColor = 0xFFFF00FF;
                d.listScrollBarColor = 0x000000FF;
                d.listSliderColor = 0x666666FF;
                d.listArrowColor = 0x555555FF;
            }
            d.listScrollBarWidth = version >= 10 ? in.F32() : 0.05f;
            d.listArrowHeight = version >= 10 ? in.F32() : 0.05f;
            break;
        case 4:  // label
            ReadTextBlock(in, version, d.label);
            if (version >= 1) {
                d.label.font = ReadResource(in, kTypeFont);
            }
            break;
        case 6:  // edit
            if (version >= 12) {
                d.editPasswordMode = in.U8();
            }
            ReadTextBlock(in, version, d.edit);
            if (version >= 1) {
                d.edit.font = ReadResource(in, kTypeFont);
                in.Str(d.editValidateAction);
            }
            break;
        case 7:
            d.movie = ReadResource(in, kTypeMovie);
            break;
        case 8:
            d.progressValue = in.U8();
            d.progressType = in.U8();
            break;
        case 11:
            d.sliderType = in.U8();
            d.sliderMin = in.I16();
            d.sliderMax = in.I16();
            d.sliderValue = in.I16();
            in.Str(d.sliderChangedAction);
            d.sliderThumbImage = ReadResource(in, kTypeTexture);
            break;
        case 12:
            d.renderMap = ReadResource(in, kTypeRenderMap);
            break;
        case 14:
            d.pixelMap = ReadResource(in, kTypePixelMap);
            break;
        case 15:  // check
            if (version >= 12) {
                d.checkReserved = in.U8();
            }
            ReadTextBlock(in, version, d.check);
            // Read without a version test, unlike the fonts of button, label and edit, which need
            // version 1.
            d.check.font = ReadResource(in, kTypeFont);
            in.Str(d.checkCheckedAction);
            in.Str(d.checkUncheckedAction);
            d.checkCheckedImage = ReadResource(in, kTypeTexture);
            d.checkUncheckedImage = ReadResource(in, kTypeTexture);
            break;
        default:
            break;
    }
}

// Everything of a component entry after its tag and kind.
void ReadComponentEntry(SectionReader& in, u8 version, HUDComponentDescription& d) {
    // Every read consumes bytes, so the order of these lines is the file layout. A new field needs
    // a version test here, a value for older files, its place in WriteComponentEntry and its bytes
    // in MinComponentEntry.
    in.Str(d.parentTag);
    d.flags = in.U32();
    d.origin = version >= 5 ? in.U8() : 0;
    d.position[0] = in.F32();
    d.position[1] = in.F32();
    d.size[0] = in.F32();
    d.size[1] = in.F32();
    d.rotation = in.F32();
    // Read and dropped to keep the following fields in place; WriteComponentEntry puts 0.0f there.
    in.F32();  // reserved
    d.opacity = in.U8();
    d.fillMode = in.U8();
    d.blendMode = version >= 7 ? in.U8() : 0;
    d.shapeType = in.U8();
    d.zOrder = in.U8();
    d.cornerRadius = version >= 4 ? in.F32() : 0.05f;
    d.backgroundColor = in.U32();
    d.foregroundColor = in.U32();
    d.borderColor = in.U32();
    d.backgroundImage = ReadResource(in, kTypeTexture);
    if (version >= 11) {
        d.imageUVOffset[0] = in.F32();
        d.imageUVOffset[1] = in.F32();
        d.imageUVScale[0] = in.F32();
        d.imageUVScale[1] = in.F32();
        d.imageAddressingU = in.U8();
        d.imageAddressingV = in.U8();
    } else {
        // Older files get a scale of 1 on both axes; the offset is not touched and stays as the
        // new description has it.
        d.imageUVScale[0] = 1.0f;
        d.imageUVScale[1] = 1.0f;
        d.imageAddressingU = 1;
        d.imageAddressingV = 1;
    }
    if (version >= 2) {
        in.Str(d.focusGainedAction);
        in.Str(d.focusLostAction);
        in.Str(d.pointerEnterAction);
        in.Str(d.pointerLeaveAction);
    }
    ReadKindPart(in, version, d);
}

}  // namespace

// [SECTION] reading

bool HUDTemplate::Load() {
    // The loading state spans the whole read and is taken back on both ways out.
    SetLoading(true);
    File file;
    u8 version = 0;
    if (!BeginLoad(file, &version, kVersion)) {
        SetLoading(false);
        return false;
    }
    const Buffer& contents = file.GetBuffer();
    const u32 at = file.GetPosition();
    // Guards the subtraction below against wrapping. A file that ends after its header still
    // counts as loaded, just without content.
    if (at < contents.GetSize()) {
        ReadContent(contents.GetData() + at, contents.GetSize() - at, version);
    }
    file.Close();
    SetLoading(false);
    // Comes after the read, so nothing done while adding descriptions can leave the template
    // marked as modified.
    SetModified(false);
    return true;
}

// Load only adds to what is there, so the old descriptions go first; otherwise each component
// would meet its own tag and come back with a "0" appended. When Load fails the template stays
// empty.
bool HUDTemplate::Reload() {
    RemoveAllComponentDescriptions();
    RemoveAllActionDescriptions();
    RemoveAllTimerDescriptions();
    mStartAction.Clear();
    return Load();
}

// Reads four sections in a fixed order: start action, components, actions, timers. Content that
// ends before a section's size stops the reading, and what was read until then is kept. Damage
// within a section costs only the rest of that section.
void HUDTemplate::ReadContent(const u8* bytes, u32 size, u8 version) {
    if (version > kVersion) {
        version = kVersion;
    }
    SectionReader in(bytes, size);

    if (!in.BeginSection()) {
        return;
    }
    in.Str(mStartAction);
    in.EndSection();

    if (!in.BeginSection()) {
        return;
    }
    const u32 minEntry = MinComponentEntry(version);
    u32 count = in.U32();
    // Limits the loop to what the remaining bytes could hold. At version 12, with 97 bytes as the
    // smallest entry, 970 bytes left allow at most 10 entries, whatever the stored count says.
    if (count > in.Left() / minEntry) {
        count = in.Left() / minEntry;
    }
    for (u32 i = 0; i < count; ++i) {
        String tag;
        in.Str(tag);
        const u8 kind = in.U8();
        HUDComponentDescription* d = MEM_NEW(kMemoryTagHUD, HUDComponentDescription);
        if (d == nullptr) {
            break;
        }
        d->kind = kind;
        ReadComponentEntry(in, version, *d);
        // A cut-off entry is dropped as a whole. The reader already stands at the section's end,
        // so there is nothing more to read in it.
        if (in.Failed()) {
            FreeComponentDescription(d);
            break;
        }
        // An empty or used tag gets "0" appended until it is free.
        bool added = false;
        // Attempt 0 tries the tag as read. With "ok" taken, "ok0" and then "ok00" follow, up to
        // kMaxTagExtensions appended characters; an empty tag starts with "0". Once added, the
        // description belongs to the table and must not be freed here.
        for (u32 attempt = 0; attempt <= kMaxTagExtensions && !added; ++attempt) {
            if (attempt != 0) {
                tag.AppendChar('0');
            }
            added = !tag.IsEmpty() && !mComponents.Find(tag, nullptr) && mComponents.Add(tag, d);
        }
        if (!added) {
            Log::WarningF(kLogLoadSave, "HUD template : component '%s' repeated too often, ignored", tag.GetText());
            FreeComponentDescription(d);
        }
    }
    in.EndSection();
    // Waits until the table is complete: parent tags were stored as plain text, so a child may
    // come before its parent in the file.
    RemoveParentRings();

    if (!in.BeginSection()) {
        return;
    }
    count = in.U16();
    if (count > in.Left() / kMinActionEntry) {
        count = in.Left() / kMinActionEntry;
    }
    for (u32 i = 0; i < count; ++i) {
        String tag;
        in.Str(tag);
        u32 commandCount = in.U16();
        // The same cap as for the entries, with the 4 length bytes of an empty string as the
        // smallest command.
        if (commandCount > in.Left() / kMinString) {
            commandCount = in.Left() / kMinString;
        }
        HUDActionDescription* d = MEM_NEW(kMemoryTagHUD, HUDActionDescription);
        if (d == nullptr) {
            break;
        }
        for (u32 c = 0; c < commandCount && !in.Failed(); ++c) {
            String command;
            in.Str(command);
            // Empty commands are dropped, so an action can end up with fewer commands than its
            // stored count.
            if (!command.IsEmpty()) {
                d->commands.Add(command);
            }
        }
        if (version >= 9) {
            in.Str(d->extraText);
        }
        if (in.Failed()) {
            MEM_DELETE(d);
            break;
        }
        // Unlike components, a repeated action is not renamed: the first one wins. The tests run
        // left to right, so Add is tried only for a new, non-empty tag, and the description is
        // deleted whenever the table has not taken it.
        if (tag.IsEmpty() || mActions.Find(tag, nullptr) || !mActions.Add(tag, d)) {
            Log::WarningF(kLogLoadSave, "HUD template : action '%s' empty or repeated, ignored", tag.GetText());
            MEM_DELETE(d);
        }
    }
    in.EndSection();

    if (!in.BeginSection()) {
        return;
    }
    count = in.U16();
    if (count > in.Left() / kMinTimerEntry) {
        count = in.Left() / kMinTimerEntry;
    }
    for (u32 i = 0; i < count; ++i) {
        String tag;
        in.Str(tag);
        const u32 tick = in.U32();
        String action;
        in.Str(action);
        // Tested before the description is made, so a cut-off timer leaves no half-filled entry.
        if (in.Failed()) {
            break;
        }
        HUDTimerDescription* d = AddTimerDescription(tag);
        if (d == nullptr) {
            Log::WarningF(kLogLoadSave, "HUD template : timer '%s' empty or repeated, ignored", tag.GetText());
            continue;
        }
        d->tickTime = tick;
        d->actionTag.Set(action);
    }
    in.EndSection();
}

// [SECTION] writing

namespace {

// A missing resource is written as an empty name, which ReadResource turns back into null without
// a warning.
bool WriteName(File& file, const Resource* resource) {
    return file.WriteString(resource != nullptr ? resource->GetName() : String());
}

// Writes each field without a version test, since WriteFile stamps the file with kVersion. The
// chain stops at the first failed write.
bool WriteTextBlock(File& f, const HUDTemplateText& t) {
    return f.WriteString(t.text) && f.WriteFloat(t.height) && f.WriteFloat(t.letterSpacing) &&
           f.WriteFloat(t.lineSpacing) && f.WriteUInt8(t.monospaced) && f.WriteUInt8(t.encoding) &&
           f.WriteUInt8(t.direction) && f.WriteUInt8(t.alignmentH) && f.WriteUInt8(t.alignmentV);
}

// Must keep the field order of ReadKindPart at the newest version. A kind without a case writes
// nothing and succeeds, just as it reads nothing.
bool WriteKindPart(File& f, const HUDComponentDescription& d) {
    switch (d.kind) {
        case 2:
            return WriteTextBlock(f, d.button) && WriteName(f, d.button.font) &&
                   f.WriteString(d.buttonPressedAction) && f.WriteString(d.buttonClickedAction);
        case 3: {
            bool ok = f.WriteUInt8(d.listFlags) && f.WriteFloat(d.listTextHeight) &&
                      f.WriteFloat(d.listLetterSpacing) && f.WriteFloat(d.listLineSpacing) &&
                      f.WriteUInt8(d.listMonospaced) && f.WriteUInt8(d.listEncoding) &&
                      f.WriteUInt8(d.listDirection) && f.WriteFloat(d.listLeftPadding) &&
                      f.WriteFloat(d.listRightPadding) && WriteName(f, d.listFont) &&
                      f.WriteString(d.listSelectionChangeAction) && f.WriteFloat(d.listItemHeight) &&
                      WriteName(f, d.listItemImage) && WriteName(f, d.listSelectedItemImage) &&
                      f.WriteUInt32(d.listOddItemColor) && f.WriteUInt32(d.listEvenItemColor) &&
                      f.WriteUInt32(d.listSelectedItemColor) && f.WriteUInt32(d.listSelectedTextColor) &&
                      f.WriteUInt32(d.listScrollBarColor) && f.WriteUInt32(d.listSliderColor) &&
                      f.WriteUInt32(d.listArrowColor);
            for (const Resource* image : d.listScrollBarImages) {
                ok = ok && WriteName(f, image);
            }
            return ok && f.WriteFloat(d.listScrollBarWidth) && f.WriteFloat(d.listArrowHeight);
        }
        case 4:
            return WriteTextBlock(f, d.label) && WriteName(f, d.label.font);
        case 6:
            return f.WriteUInt8(d.editPasswordMode) && WriteTextBlock(f, d.edit) && WriteName(f, d.edit.font) &&
                   f.WriteString(d.editValidateAction);
        case 7:
            return WriteName(f, d.movie);
        case 8:
            return f.WriteUInt8(d.progressValue) && f.WriteUInt8(d.progressType);
        case 11:
            return f.WriteUInt8(d.sliderType) && f.WriteInt16(d.sliderMin) && f.WriteInt16(d.sliderMax) &&
                   f.WriteInt16(d.sliderValue) && f.WriteString(d.sliderChangedAction) &&
                   WriteName(f, d.sliderThumbImage);
        case 12:
            return WriteName(f, d.renderMap);
        case 14:
            return WriteName(f, d.pixelMap);
        case 15:
            return f.WriteUInt8(d.checkReserved) && WriteTextBlock(f, d.check) && WriteName(f, d.check.font) &&
                   f.WriteString(d.checkCheckedAction) && f.WriteString(d.checkUncheckedAction) &&
                   WriteName(f, d.checkCheckedImage) && WriteName(f, d.checkUncheckedImage);
        default:
            return true;
    }
}

// Tag and kind lead because ReadContent takes them itself before it hands the rest to
// ReadComponentEntry.
bool WriteComponentEntry(File& f, const String& tag, const HUDComponentDescription& d) {
    return f.WriteString(tag) && f.WriteUInt8(d.kind) && f.WriteString(d.parentTag) && f.WriteUInt32(d.flags) &&
           f.WriteUInt8(d.origin) && f.WriteFloat(d.position[0]) && f.WriteFloat(d.position[1]) &&
           f.WriteFloat(d.size[0]) && f.WriteFloat(d.size[1]) && f.WriteFloat(d.rotation) && f.WriteFloat(0.0f) &&
           f.WriteUInt8(d.opacity) && f.WriteUInt8(d.fillMode) && f.WriteUInt8(d.blendMode) &&
           f.WriteUInt8(d.shapeType) && f.WriteUInt8(d.zOrder) && f.WriteFloat(d.cornerRadius) &&
           f.WriteUInt32(d.backgroundColor) && f.WriteUInt32(d.foregroundColor) && f.WriteUInt32(d.borderColor) &&
           WriteName(f, d.backgroundImage) && f.WriteFloat(d.imageUVOffset[0]) &&
           f.WriteFloat(d.imageUVOffset[1]) && f.WriteFloat(d.imageUVScale[0]) && f.WriteFloat(d.imageUVScale[1]) &&
           f.WriteUInt8(d.imageAddressingU) && f.WriteUInt8(d.imageAddressingV) &&
           f.WriteString(d.focusGainedAction) && f.WriteString(d.focusLostAction) &&
           f.WriteString(d.pointerEnterAction) && f.WriteString(d.pointerLeaveAction) && WriteKindPart(f, d);
}

const char* TagOfFormat(u8 format) {
    switch (format) {
        case 1:
            return "NcP";
        case 2:
            return "NcI";
        default:
            return "NcX";
    }
}

}  // namespace

// The modified mark is cleared only after writing and closing have both succeeded, so a failed
// save still counts as unsaved. The counts are tested first, which refuses an oversized template
// before SaveHeader is called.
bool HUDTemplate::Save() {
    File file;
    if (!CountsFitFile() || !SaveHeader(file, true)) {
        return false;
    }
    if (!WriteFile(file)) {
        file.Abandon();
        return false;
    }
    if (!file.Close()) {
        return false;
    }
    SetModified(false);
    return true;
}

// Actions, timers and the commands of each action are stored with u16 counts; a count of 65536
// would be written as 0. The component count is a u32 and needs no test.
bool HUDTemplate::CountsFitFile() const {
    bool tooMany = mActions.GetCount() > kMaxSavedCount || mTimers.GetCount() > kMaxSavedCount;
    for (u32 i = 0; i < mActions.GetCount() && !tooMany; ++i) {
        tooMany = mActions.GetValueAt(i)->commands.GetCount() > kMaxSavedCount;
    }
    if (tooMany) {
        Log::ErrorF(kLogLoadSave, "Could not save HUD template '%s' : more than %u actions, timers or commands",
                    GetName().GetText(), kMaxSavedCount);
    }
    return !tooMany;
}

bool HUDTemplate::WriteFile(File& file) {
    // Repeated here because the casts to u16 below depend on it, whoever the caller is.
    if (!CountsFitFile()) {
        return false;
    }
    // Clears parent tags that name no component in the table. This changes the template in memory
    // too, and stays so even if a later write fails.
    for (u32 i = 0; i < mComponents.GetCount(); ++i) {
        HUDComponentDescription* d = mComponents.GetValueAt(i);
        if (!d->parentTag.IsEmpty() && !mComponents.Find(d->parentTag, nullptr)) {
            d->parentTag.Clear();
        }
    }

    bool ok = file.WriteString(String(TagOfFormat(GetFileFormat()))) && file.WriteUInt8(kVersion);
    // Each chunk corresponds to one BeginSection and EndSection pair in ReadContent, so their
    // order must not change. Once ok is false, nothing further is written.
    ok = ok && file.BeginWriteChunk() && file.WriteString(mStartAction) && file.EndWriteChunk();

    ok = ok && file.BeginWriteChunk() && file.WriteUInt32(mComponents.GetCount());
    for (u32 i = 0; i < mComponents.GetCount() && ok; ++i) {
        ok = WriteComponentEntry(file, mComponents.GetKeyAt(i), *mComponents.GetValueAt(i));
    }
    ok = ok && file.EndWriteChunk();

    ok = ok && file.BeginWriteChunk() && file.WriteUInt16(static_cast<u16>(mActions.GetCount()));
    for (u32 i = 0; i < mActions.GetCount() && ok; ++i) {
        const HUDActionDescription& d = *mActions.GetValueAt(i);
        ok = file.WriteString(mActions.GetKeyAt(i)) && file.WriteUInt16(static_cast<u16>(d.commands.GetCount()));
        for (u32 c = 0; c < d.commands.GetCount() && ok; ++c) {
            ok = file.WriteString(d.commands[c]);
        }
        // Written even when empty, as the reader expects it from version 9 on.
        ok = ok && file.WriteString(d.extraText);
    }
    ok = ok && file.EndWriteChunk();

    ok = ok && file.BeginWriteChunk() && file.WriteUInt16(static_cast<u16>(mTimers.GetCount()));
    for (u32 i = 0; i < mTimers.GetCount() && ok; ++i) {
        const HUDTimerDescription& d = *mTimers.GetValueAt(i);
        ok = file.WriteString(mTimers.GetKeyAt(i)) && file.WriteUInt32(d.tickTime) && file.WriteString(d.actionTag);
    }
    return ok && file.EndWriteChunk();
}
