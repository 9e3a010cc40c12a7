#pragma once

// ObjectModelFactory: the registry of object models, in creation order.
// The list holds no references: a model leaves it at its last Release.
// Model files live under root + folder part of the name + "Models/" +
// file part + ".mdo".

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class ObjectModel;

class ObjectModelFactory {
public:
    static constexpr const char* kFolder = "Models/";
    static constexpr const char* kExtension = "mdo";

    // The first factory alive becomes the current one (the one a model's
    // last Release leaves) until it is destroyed.
    ObjectModelFactory();
    // Frees the list; the models themselves are not released.
    virtual ~ObjectModelFactory();
    ObjectModelFactory(const ObjectModelFactory&) = delete;
    ObjectModelFactory& operator=(const ObjectModelFactory&) = delete;

    static ObjectModelFactory* GetCurrent() { return sCurrent; }

    virtual const char* GetFolder() const { return kFolder; }

    // Exact (case-sensitive) match; no reference taken.
    ObjectModel* FindModel(const String& name) const;
    // One reference for the caller: a loaded model, or the file loaded now.
    // Null for an empty name or a model that cannot be loaded.
    ObjectModel* GetModel(const String& name);
    // Reads the model's file into a new registered model (the creation
    // reference). Null when shutting down, for an empty or unsafe name, or
    // when the file cannot be opened; a file that fails to parse still
    // yields a registered model.
    ObjectModel* LoadModel(const String& name);
    // A new registered model with a default object of these kinds.
    ObjectModel* CreateModel(u32 attributeKinds);
    // Root + folder part of name + "Models/" + file part + ".mdo".
    static void BuildLoadPath(const String& name, String& path);

    u32 GetModelCount() const { return mModels.GetCount(); }
    ObjectModel* GetModelAt(u32 index) const { return index < mModels.GetCount() ? mModels[index] : nullptr; }
    // Called by ObjectModel at its last Release.
    void RemoveModel(const ObjectModel* model);

    // Logs the loaded models.
    virtual void Dump();

private:
    static ObjectModelFactory* sCurrent;
    Array<ObjectModel*> mModels;
};
