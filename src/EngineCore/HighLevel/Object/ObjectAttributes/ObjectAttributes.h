#pragma once

// ObjectAttributes: the base of the attribute kinds that give an Object its
// abilities. An object holds at most one attribute per kind bit, creates and
// deletes them, and calls them in kind-bit order (0x1 first).

#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"

class File;
class Object;
class Scene;

class ObjectAttributes {
public:
    ObjectAttributes() = default;
    virtual ~ObjectAttributes() = default;
    ObjectAttributes(const ObjectAttributes&) = delete;
    ObjectAttributes& operator=(const ObjectAttributes&) = delete;

    // Set once by Object::CreateAttributes before OnAttach.
    Object* GetOwner() const { return mOwner; }
    void SetOwner(Object* owner) { mOwner = owner; }

    // The kind's chunk of an object record; version is the record's. A
    // kind that saves nothing reads nothing.
    virtual bool Load(File& file, u32 version) {
        (void)file;
        (void)version;
        return true;
    }
    virtual bool Save(File& file) {
        (void)file;
        return true;
    }
    // Copies the kind's content from other's attribute of the same kind.
    virtual bool CopyFrom(const Object& other) {
        (void)other;
        return true;
    }
    // True when something was added to the list.
    virtual bool CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly, bool skipModels) {
        (void)typeFilter;
        (void)list;
        (void)flaggedOnly;
        (void)skipModels;
        return false;
    }
    // True when a model was added to the list.
    virtual bool CollectModels(u32 kindMask, ObjectModelList& models) {
        (void)kindMask;
        (void)models;
        return false;
    }
    virtual void OnModelChanged() {}
    virtual void OnParentChanged() {}
    virtual void OnSceneChanging(Scene* newScene) { (void)newScene; }
    virtual void OnSceneChanged() {}
    virtual void OnTransformChanged() {}
    virtual void Reset() {}
    // Called each frame for the effects kind only.
    virtual void Update(float dt) { (void)dt; }
    virtual void OnAttach() {}
    // Called for the collider kind only.
    virtual void Activate() {}
    virtual void Deactivate() {}
    // Writes the world-space box and answers true; an attribute without
    // extent answers false (six zeros or the box left alone).
    virtual bool GetBoundingBox(Box& out) = 0;

private:
    Object* mOwner = nullptr;
};
