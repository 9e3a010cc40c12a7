/*
 * Extracts the resource references stored near the start of a model file without building the
 * model. The tag and version decide whether there is a dependency chunk; its entries are then
 * checked for size and name before they join the caller's list. Both outcomes end in Rewind, which
 * puts the read position back and clears an overrun caused here.
 */
#include "EngineCore/HighLevel/Model/ModelDependencies.h"

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

// The smallest entry: a type byte and an empty name's count.
constexpr u32 kMinimumEntrySize = 1 + 4;

bool ReadEntries(File& file, ResourceReferenceList& list) {
    if (!file.BeginReadChunk()) {
        return false;
    }
    const u32 start = file.GetPosition();
    const u32 size = file.GetSize();
    const u32 left = start < size ? size - start : 0;
    const u32 chunkSize = file.GetChunkSize() < left ? file.GetChunkSize() : left;
    const u32 end = start + chunkSize;
    u32 count = file.ReadUInt32();
    const u32 bodyLeft = chunkSize >= 4 ? chunkSize - 4 : 0;
    // The count comes from the file, so it is capped before memory is reserved for it: a chunk of
    // 24 bytes has 20 left after the count, room for at most 20 / 5 = 4 entries.
    if (count > bodyLeft / kMinimumEntrySize) {
        count = bodyLeft / kMinimumEntrySize;
    }
    list.Reserve(list.GetCount() + count);
    bool appended = false;
    for (u32 i = 0; i < count && !file.HasOverrun(); ++i) {
        const i32 type = file.ReadUInt8();
        // The name's count must fit in what is left of the chunk.
        const u32 at = file.GetPosition();
        const u32 length = file.ReadUInt32();
        if (file.HasOverrun() || at + 4 > end || length > end - (at + 4)) {
            break;
        }
        // Back to the length field, because ReadString reads it again itself.
        file.SetPosition(at);
        String name;
        file.ReadString(name, length);
        if (name.IsEmpty() || !Resource::IsSafeName(name)) {
            continue;
        }
        // The call stands first so that it runs for each entry; with appended first, nothing would
        // be added after the first success.
        appended = AddResourceReference(list, type, name) || appended;
    }
    file.EndReadChunk();
    return appended;
}

void Rewind(File& file, u32 position, bool overran) {
    file.SetPosition(position);
    // An overrun that was already there before the call stays marked.
    if (!overran) {
        file.ClearOverrun();
    }
}

}  // namespace

bool ReadModelDependencies(File& file, ResourceReferenceList& list) {
    // The file is left as found: a list cut short does not fail the reads
    // that follow.
    const u32 saved = file.GetPosition();
    const bool overran = file.HasOverrun();
    file.SetPosition(0);
    String tag;
    file.ReadString(tag, 16);
    if (!tag.EqualsCString("NcX") && !tag.EqualsCString("NcI") && !tag.EqualsCString("NcP")) {
        Log::Warning(3, "Trying to load a model file with a bad magic number");
        Rewind(file, saved, overran);
        return false;
    }
    file.ReadUInt32();
    const u8 version = file.ReadUInt8();
    file.ReadUInt8();
    file.ReadUInt16();
    bool appended = false;
    if (version > 5 && !file.HasOverrun()) {
        appended = ReadEntries(file, list);
    }
    Rewind(file, saved, overran);
    return appended;
}
