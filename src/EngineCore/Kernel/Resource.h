#pragma once

// Resource: base of every loadable engine resource. A reference count, a
// type code, a name below the data root, flags and the file format of its
// file; the path of its file; the header that opens every resource file.
//
// Resource file header (little-endian): u32 tag length (3), the tag "NcP",
// "NcI" or "NcX" (file format 1, 2, 3), a u8 class version, then content.

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class File;

// Reference-counted engine object, starting at one reference.
class RefCounted {
public:
    virtual void Release() = 0;
    virtual ~RefCounted() = default;

    void AddRef() { ++mRefCount; }
    i32 GetRefCount() const { return mRefCount; }

protected:
    i32 mRefCount = 1;
};

// A (type, name) pair collected by dependency walks.
struct ResourceReference {
    i32 type = 0;
    String name;
};

using ResourceReferenceList = Array<ResourceReference, kMemoryTagResources>;

// Appends {type, name} unless the list holds the same pair already; true
// when it was appended.
bool AddResourceReference(ResourceReferenceList& list, i32 type, const String& name);

class Resource : public RefCounted {
public:
    enum Flag : u32 {
        kFlagLoaded = 0x1,
        kFlagSavable = 0x2,
        kFlagSelected = 0x4,
        kFlagPersistent = 0x8,
    };
    static constexpr i32 kAllTypes = 0x7FFFFFFF;
    static constexpr const char* kTemporaryName = "Temporary resource";

    explicit Resource(i32 type);
    ~Resource() override;
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    virtual bool TestFlag4() const { return (mFlags & kFlagSelected) != 0; }
    virtual bool CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly, u8 passThrough);
    virtual u32 GetContentMemorySize() const { return 0; }
    virtual u32 GetObjectMemorySize() const { return static_cast<u32>(sizeof(Resource)); }
    virtual bool Load() = 0;
    virtual bool Reload() = 0;
    virtual bool Save() = 0;
    virtual bool HasPendingLoad() const { return false; }
    virtual bool FinishPendingLoad() { return true; }
    virtual bool CanRelease() const { return true; }
    virtual void SetName(const String& name) { mName.Set(name); }
    virtual bool DefaultQuery() { return true; }
    virtual bool CopyTo(const String& newName);

    i32 GetType() const { return mType; }
    const String& GetName() const { return mName; }
    u32 GetFlags() const { return mFlags; }
    bool HasFlag(u32 flag) const { return (mFlags & flag) != 0; }
    void SetFlag(u32 flag) { mFlags |= flag; }
    void ClearFlag(u32 flag) { mFlags &= ~flag; }
    u8 GetFileFormat() const { return mFileFormat; }
    void SetFileFormat(u8 format) { mFileFormat = format; }

    // File helpers for the class loaders and savers.
    bool BeginLoad(File& file, u8* version, u8 currentVersion);
    bool OpenFile(File& file, bool binary, const char* extension, bool skipSecondRoot);
    bool ReadHeader(File& file, u8* version, u8 currentVersion);
    bool BeginSave(File& file, u8 version);
    bool SaveHeader(File& file, bool binary);

    // Notifications for the resource classes; only the modified mark is kept.
    void SetModified(bool modified) { mModified = modified; }
    bool IsModified() const { return mModified; }
    void SetLoading(bool loading) { (void)loading; }
    bool OnLoaded() { return false; }
    bool OnSaved() { return false; }

    // A name usable as a path below the data root: not empty, not absolute,
    // no ".." component, no NUL and no backslash.
    static bool IsSafeName(const String& name);

    // Called with every resource as it is destroyed, so script handles
    // naming it go dead; none installed by default.
    using DestroyHook = void (*)(const void* resource);
    static void SetDestroyHook(DestroyHook hook);

protected:
    // Drops one reference and deletes the object at the last one.
    void DropReference();

private:
    i32 mType;
    String mName;
    u32 mFlags = 0;
    u8 mFileFormat;
    bool mModified = false;
};
