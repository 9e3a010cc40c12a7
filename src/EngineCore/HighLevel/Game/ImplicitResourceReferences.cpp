/*
 * Rebuild opens the file of each model the owner references, reads its recorded dependencies and
 * stores them under a key made of type and name, which Contains builds again to look one up. The
 * index is a snapshot: later changes to the owner or its models show only after another Rebuild.
 * The name list is separate; AddName and Load append to it, Save writes it, and none of them
 * touches the index.
 */
#include "EngineCore/HighLevel/Game/ImplicitResourceReferences.h"

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Model/ModelDependencies.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

constexpr u32 kLogGame = 6;
constexpr u8 kSavedVersion = 1;

}  // namespace

ImplicitResourceReferences::~ImplicitResourceReferences() {
    mIndex.Clear(true);
    mNames.Clear(true);
}

void ImplicitResourceReferences::BuildKey(u32 type, const String& name, String& key) {
    // Type 7 with the name wood gives 0x00000007##wood; as in printf, type 0 gets no 0x prefix and
    // gives 00000000##wood.
    key.Format("%#.8x##%s", type, name.GetText());
}

bool ImplicitResourceReferences::Contains(u32 type, const String& name) const {
    String key;
    BuildKey(type, name, key);
    u32 at = 0;
    return mIndex.Find(key, &at);
}

void ImplicitResourceReferences::Rebuild() {
    mIndex.Clear(true);
    if (mOwner == nullptr) {
        return;
    }
    Kernel* kernel = Kernel::GetInstance();
    const ObjectModelFactory* factory = kernel->GetObjectModelFactory();
    const char* folder = factory != nullptr ? factory->GetFolder() : ObjectModelFactory::kFolder;
    ResourceReferenceList list;
    String path;
    String key;
    for (u32 i = 0; i < mOwner->GetModelReferenceCount(); ++i) {
        const String& name = mOwner->GetModelReferenceAt(i);
        // The name becomes part of a file path, so it is checked first; a refused one skips only
        // its own model.
        if (!Resource::IsSafeName(name)) {
            Log::Warning(kLogGame, "Bad model file name");
            continue;
        }
        path.Set(kernel->GetRootFolder());
        path.AppendText(folder);
        path.Append(name);
        path.AppendText(".mdo");
        File file;
        if (!file.OpenForRead(path.GetText(), 1, nullptr, 0, 0, 0)) {
            continue;
        }
        list.Clear(false);
        if (ReadModelDependencies(file, list)) {
            for (u32 r = 0; r < list.GetCount(); ++r) {
                BuildKey(static_cast<u32>(list[r].type), list[r].name, key);
                u32 at = 0;
                // Models may share a resource: the first record found is kept, and later ones with
                // the same type and name are ignored.
                if (!mIndex.Find(key, &at)) {
                    mIndex.Add(key, list[r]);
                }
            }
        }
        file.Close();
    }
    Log::MessageF(kLogGame, "Rebuilt implicit resources references (%d)", static_cast<i32>(mIndex.GetCount()));
}

bool ImplicitResourceReferences::AddName(const String& name) {
    return mNames.Add(name) >= 0;
}

bool ImplicitResourceReferences::Save(File& file) const {
    const u32 count = mNames.GetCount();
    // Checked before anything is written, because the count is narrowed to one byte: 256 would be
    // stored as 0.
    if (count > kMaxSavedNames) {
        Log::WarningF(kLogGame, "Too many implicit resource names to save (%u)", count);
        return false;
    }
    bool written = file.WriteUInt8(kSavedVersion) && file.WriteUInt8(static_cast<u8>(count));
    for (u32 i = 0; written && i < count; ++i) {
        written = file.WriteString(mNames[i]);
    }
    return written;
}

bool ImplicitResourceReferences::Load(File& file) {
    const u32 size = file.GetSize();
    // The position is compared first so that the unsigned subtraction cannot wrap.
    if (!file.IsBinary() || file.GetPosition() > size || size - file.GetPosition() < 2) {
        Log::Error(kLogGame, "Truncated implicit resource names");
        return false;
    }
    file.ReadUInt8();  // version
    const u32 count = file.ReadUInt8();
    Array<String, kMemoryTagObjects> loaded;
    String name;
    for (u32 i = 0; i < count; ++i) {
        // Each name is a u32 length and as many bytes, all within the file.
        const u32 left = size - file.GetPosition();
        if (left < 4) {
            Log::Error(kLogGame, "Truncated implicit resource names");
            return false;
        }
        const u32 at = file.GetPosition();
        const u32 length = file.ReadUInt32();
        // left is at least 4 here, so this subtraction cannot wrap, whereas 4 + length could. With
        // 10 bytes left, a length of 6 passes and 7 is refused.
        if (length > left - 4) {
            Log::Error(kLogGame, "Truncated implicit resource names");
            return false;
        }
        file.SetPosition(at);
        file.ReadString(name, length);
        // Places the next read by the checked length, whatever ReadString consumed: a name at 2
        // with length 5 is followed by one at 11.
        file.SetPosition(at + 4 + length);
        if (file.HasOverrun()) {
            Log::Error(kLogGame, "Truncated implicit resource names");
            return false;
        }
        if (!Resource::IsSafeName(name)) {
            Log::Warning(kLogGame, "Bad implicit resource name");
            continue;
        }
        loaded.Add(name);
    }
    for (u32 i = 0; i < loaded.GetCount(); ++i) {
        mNames.Add(loaded[i]);
    }
    return true;
}
