#pragma once

// ObjectModel: a named model objects are made from, reference counted, with
// the default object its instances copy. Models are made and registered by
// the ObjectModelFactory; the last Release unregisters and deletes the model
// (defined with the factory, in Model/ObjectModel.cpp).

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class File;
class Object;
class ObjectModel;

// Models collected by Object::CollectModels, each once.
using ObjectModelList = Array<ObjectModel*, kMemoryTagObjects>;

// True when the list holds the model.
inline bool IsModelListed(const ObjectModelList& models, const ObjectModel* model) {
    for (u32 i = 0; i < models.GetCount(); ++i) {
        if (models[i] == model) {
            return true;
        }
    }
    return false;
}

class ObjectModel {
public:
    enum : u8 { kFormatNcP = 1, kFormatNcI = 2, kFormatNcX = 3 };

    // No name, the kernel's default file format, one reference.
    ObjectModel();
    // Releases the default object.
    virtual ~ObjectModel();
    ObjectModel(const ObjectModel&) = delete;
    ObjectModel& operator=(const ObjectModel&) = delete;

    void AddRef() { ++mReferenceCount; }
    // With the last reference: leaves the current factory's list and is
    // deleted (it must come from MEM_NEW).
    void Release();
    i32 GetReferenceCount() const { return mReferenceCount; }

    const String& GetName() const { return mName; }
    void SetName(const String& name) { mName = name; }
    u8 GetFormat() const { return mFormat; }
    void SetFormat(u8 format) { mFormat = format; }
    u32 GetFlags() const { return mFlags; }
    void SetFlags(u32 flags) { mFlags = flags; }

    // Null until set; the model's default object holds no reference on it.
    Object* GetDefaultObject() const { return mDefaultObject; }
    // Takes over the caller's reference on object.
    void SetDefaultObject(Object* object) { mDefaultObject = object; }
    // Nothing when one exists; else a new object of these kinds, id 0,
    // linked to this model. False when no object could be made.
    bool CreateDefaultObject(u32 attributeKinds);
    void ReleaseDefaultObject();
    // Copies source (without its model link) into the default object, then
    // puts it at the origin, unrotated, not runtime, id 0.
    bool SetFromObject(const Object* source);

    // The model a loading object record names (one reference for the
    // caller): the current factory's, loaded when needed. In run mode 1 a
    // model that cannot be loaded becomes an empty one of that name, so
    // the name survives a later save; else null.
    static ObjectModel* GetForRecord(const String& name);
    // A new unnamed model of the current factory whose default object has
    // these kinds (one reference for the caller); null without a factory.
    static ObjectModel* CreateUnnamed(u32 attributeKinds);

    // The same collections on the default object; false without one.
    bool CollectModels(u32 kindMask, ObjectModelList& models) const;
    bool CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly, bool skipModels) const;

    // Looks for group descendants of the default object that use this very
    // model. With fix, unlinks each (one warning apiece) and answers true;
    // without, false at the first.
    bool CheckIntegrity(bool fix);

    // Reads a model file with the folder part of the name as the current
    // resource folder: header, then body.
    bool LoadFromFile(File& file);
    // Reads the model's own file again (the path the factory loads it
    // from); false when the name is unsafe or the file cannot be opened.
    bool Reload();
    // The header: the tag picks the format. Version out.
    bool ReadHeader(File& file, u8* version);
    // Writes the header of a version-6 file with the format's tag ("NcX"
    // for an unknown format).
    bool WriteHeader(File& file) const;
    // The body of a file of this version (0 is refused; 6 and later share
    // one layout). Versions 1 and 2 are written back at once when the save
    // path is the one they were read from (a name without a folder part).
    bool ReadBody(File& file, u8 version);
    // Writes the model file to root + "Models/" + name + ".mdo". False for
    // an unsafe name, a file that cannot be opened or a body not written.
    bool Save();
    // The body of a version-6 file: dependency chunk, flags, default-object
    // chunk. False (the chunk still closed) without a default object.
    bool WriteBody(File& file);

private:
    // The chunk holding the default object's record; false when it
    // overruns the file or the record is malformed.
    bool ReadDefaultObject(File& file);
    bool CheckGroupIntegrity(Object* object, bool fix, u32 depth);

    String mName;
    Object* mDefaultObject = nullptr;
    i32 mReferenceCount = 1;
    u32 mFlags = 0;
    u8 mFormat = kFormatNcX;
};
