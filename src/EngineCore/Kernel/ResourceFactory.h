#pragma once

// ResourceFactory: owner of the registries of engine resources. It knows
// the 24 type codes with their folders and extensions, creates resources,
// finds them by name, loads them on first use, holds resources whose
// content is decoded in the background, and maps extensions to types.
//
// Sections: type table; creation and lookup; pending and deferred lists;
// extensions; dump.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/Kernel/ResourceNameIndex.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class ResourceFactory {
public:
    static constexpr i32 kTypeMovie = 16;
    static constexpr i32 kTypeCount = 24;
    static constexpr i32 kTypeAIModel = 8;

    using Hook = void (*)(i32 type, const String& name, void* user);
    // Builds an empty resource of one class (count 1), or null.
    using CreateFunction = Resource* (*)();

    ResourceFactory();
    virtual ~ResourceFactory();
    ResourceFactory(const ResourceFactory&) = delete;
    ResourceFactory& operator=(const ResourceFactory&) = delete;

    // The factory in use: the latest one constructed and still alive.
    static ResourceFactory* GetInstance();
    // Resource classes register how to build their type; null unregisters.
    static void RegisterClass(i32 type, CreateFunction create);

    // ---- type table
    static const char* GetTypeFolderOf(i32 type);
    static const char* GetDefaultExtensionOf(i32 type);
    // How many file extensions a type has (0 outside 1-24).
    static u32 GetExtensionCountOf(i32 type);
    static bool TypeHasDependencies(i32 type);
    static u32 GetTypeOrder(i32 type);
    static bool IsStreamedType(i32 type) { return type == kTypeMovie; }
    static bool IsKnownType(i32 type) { return type >= 1 && type <= kTypeCount; }
    // Extension number index of a type (the first is the default); null
    // past the last or for an unknown type.
    static const char* GetExtensionOf(i32 type, u32 index);

    // ---- paths and names
    // The one file path of a resource, read or written: root + the name's
    // folder part + "Resources/" + the type's folder + the name's file part
    // + "." + extension (the type's default extension when null).
    static void BuildFilePath(const String& root, i32 type, const String& name, const char* extension, String& out);
    // The resource a name stored in a file stands for: the kernel's current
    // resource folder in front of it, unless the name already begins with
    // that folder (files keep a resource's whole name).
    static void ResolveStoredName(const String& stored, String& out);
    static void ResolveStoredName(const char* stored, String& out);

    // ---- creation and lookup
    Resource* GetResource(i32 type, const String& name);
    Resource* FindResource(i32 type, const String& name) const;
    Resource* LoadResource(i32 type, const String& name);
    Resource* NewResource(i32 type, const String& name) { return CreateResource(type, name, true); }
    Resource* CreateResource(i32 type, const String& name, bool registerIt);
    Resource* CreateTemporaryResource(i32 type);
    // A temporary resource of class T made for `type`, or null. Another
    // class registered for the type (tests register doubles) is released.
    template <typename T>
    T* CreateTemporaryResourceOf(i32 type) {
        Resource* made = CreateTemporaryResource(type);
        T* resource = dynamic_cast<T*>(made);
        if (resource == nullptr && made != nullptr) {
            made->Release();
        }
        return resource;
    }
    Resource* AllocateResource(i32 type);
    void RegisterResource(Resource* resource);
    void UnregisterResource(Resource* resource);
    void RemoveTemporaryResource(Resource* resource);
    Resource* CopyResourceFile(i32 type, const String& source, const String& destination);
    u32 CountPersistentResources() const;
    u32 CountTemporaryResources() const;
    // Registered resources of one type; 0 for an unknown type.
    u32 GetResourceCount(i32 type) const { return IsKnownType(type) ? mPersistent[type].GetCount() : 0; }

    // ---- pending and deferred lists
    void AddPendingResource(Resource* resource);
    // Finishes at most one background load; true while loads are pending.
    virtual bool ProcessPendingResources();
    u32 GetPendingCount() const { return mPending.GetCount(); }
    void AddDeferredRelease(Resource* resource);
    virtual void ProcessDeferredReleases();

    // ---- extensions
    // Type code (1-24) of a lower-case extension, 0 when unknown.
    virtual i32 GetTypeFromExtension(const char* extension) const;
    i32 GetTypeFromFileName(const String& fileName) const;
    // Folder of a type, ending in "/"; the unknown-type folder outside 1-24.
    virtual const char* GetTypeFolder(i32 type) const { return GetTypeFolderOf(type); }

    void SetLoadHook(Hook hook, void* user) {
        mLoadHook = hook;
        mLoadHookUser = user;
    }
    void SetUnregisterHook(Hook hook, void* user) {
        mUnregisterHook = hook;
        mUnregisterHookUser = user;
    }

    // ---- dump: writes the content to the log.
    virtual void Dump();

private:
    using ResourceList = Array<Resource*, kMemoryTagResources>;
    using ResourceTable = SortedHashTable<String, Resource*, kMemoryTagResources>;

    ResourceList mTemporary[kTypeCount + 1];
    ResourceTable mPersistent[kTypeCount + 1];
    // Hash index of each persistent table: the same names, the same values.
    ResourceNameIndex mPersistentIndex[kTypeCount + 1];
    ResourceList mPending;
    ResourceList mDeferred;
    Hook mLoadHook = nullptr;
    void* mLoadHookUser = nullptr;
    Hook mUnregisterHook = nullptr;
    void* mUnregisterHookUser = nullptr;
    ResourceFactory* mPrevious = nullptr;
};
