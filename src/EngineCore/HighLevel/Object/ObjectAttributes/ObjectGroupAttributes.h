#pragma once

// ObjectGroupAttributes (kind 0x2): makes its owner the parent of an ordered
// list of child objects. It is the only place that links and unlinks
// parents; the reference keeping a child alive is its parent link's.

#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectAttributes.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"

class ObjectGroupAttributes : public ObjectAttributes {
public:
    ObjectGroupAttributes() = default;
    // Unlinks every child.
    ~ObjectGroupAttributes() override;

    u32 GetChildCount() const { return mChildren.GetCount(); }
    Object* GetChildAt(u32 index) const { return index < mChildren.GetCount() ? mChildren[index] : nullptr; }

    // Parents child to the owner, moving it out of another group and into
    // the owner's scene first. Index -1 or one above the count appends.
    // False for the owner itself, an ancestor of it or a null child; a
    // child already listed keeps its place.
    bool AddChild(Object* child, bool keepGlobal, i32 index);
    // Unlinks and unlists the child; false when it is not listed here.
    bool RemoveChild(Object* child, bool keepGlobal);
    bool RemoveChildAt(u32 index, bool keepGlobal);
    // Unlinks every child, giving back the parent links' references.
    void RemoveAllChildren(bool keepGlobal);

    // One chunk: a count, then one chunk per child holding its object
    // record. Runtime children, children with negative ids and children
    // of another parent are not saved. An empty entry makes no child.
    bool Load(File& file, u32 version) override;
    bool Save(File& file) override;
    // Replaces the children by copies of other's.
    bool CopyFrom(const Object& other) override;
    // The same collections on every child.
    bool CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly, bool skipModels) override;
    bool CollectModels(u32 kindMask, ObjectModelList& models) override;
    // The union of the children's boxes; false (box untouched) when empty.
    bool GetBoundingBox(Box& out) override;

private:
    Array<Object*, kMemoryTagObjects> mChildren;
};
