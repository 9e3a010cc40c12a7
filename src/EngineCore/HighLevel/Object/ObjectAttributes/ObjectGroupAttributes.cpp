/*
 * Holds an object's children and keeps three things in agreement: the child list, each child's
 * parent link and the scene the child belongs to. Attaching, loading and copying all go through
 * AddChild, which first takes the child out of its old scene and parent. The parent link holds the
 * reference that keeps a child alive, not the list, so code that creates a child releases its own
 * reference after adding it. Changes to the list end by invalidating the owner's hierarchy, and
 * the collecting and bounding methods pass the request to the children and merge the answers.
 */
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"

#include <cmath>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectSceneLink.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

// Whether the chunk at the position lies before where reading must stop.
bool NextChunkFits(File& file) {
    // Only peeks: the size is read and the position put back, so BeginReadChunk can read it again.
    // With 20 bytes left, a size of up to 16 fits.
    const u32 limit = file.GetReadLimit();
    const u32 at = file.GetPosition();
    if (file.HasOverrun() || at > limit || limit - at < 4) {
        return false;
    }
    const u32 size = file.ReadUInt32();
    file.SetPosition(at);
    return size <= limit - at - 4;
}

bool Malformed(const File& file) {
    Log::ErrorF(3, "Malformed group chunk at byte %u", file.GetPosition());
    return false;
}

}  // namespace

ObjectGroupAttributes::~ObjectGroupAttributes() {
    RemoveAllChildren(true);
}

bool ObjectGroupAttributes::AddChild(Object* child, bool keepGlobal, i32 index) {
    Object* owner = GetOwner();
    if (child == nullptr || child == owner || owner == nullptr) {
        return false;
    }
    // A child already here keeps its place: index is ignored and the call still succeeds.
    if ((child->GetStateFlags() & Object::kStateHasParent) != 0 && child->GetParent() == owner) {
        return true;
    }
    // Adopting an ancestor would close a loop in the hierarchy.
    if (child->IsAncestorOf(owner)) {
        return false;
    }
    // Held across the move: the old parent link or scene may be its only
    // reference.
    child->AddRef();
    // Into the owner's scene (or out of any scene with it).
    // Through the scenes' tables, so that they list exactly their objects.
    if (child->GetScene() != owner->GetScene()) {
        Scene* old = child->GetScene();
        ObjectSceneLink* scenes = ObjectSceneLink::Get();
        // The ID is looked up first because the old scene's table may list another object, or
        // none, under it; removing by ID could then drop the wrong one. In that case, or if the
        // removal fails, only the child's own scene pointer is cleared.
        if (old != nullptr &&
            (scenes->GetObjectByID(old, child->GetID()) != child || !scenes->RemoveObject(old, child, true))) {
            child->SetScene(nullptr);
        }
        if (owner->GetScene() != nullptr) {
            scenes->AddObject(owner->GetScene(), child);
        }
    }
    if ((child->GetStateFlags() & Object::kStateHasParent) != 0) {
        Object* oldParent = child->GetParent();
        ObjectGroupAttributes* oldGroup = oldParent != nullptr ? oldParent->GetGroupAttributes() : nullptr;
        // Going through the old group also takes the child off that group's list. The plain
        // SetParent covers a parent that has no group or does not list the child.
        if (oldGroup == nullptr || !oldGroup->RemoveChild(child, keepGlobal)) {
            child->SetParent(nullptr, keepGlobal);
        }
    }
    child->SetParent(owner, keepGlobal);
    const u32 count = mChildren.GetCount();
    // The count is taken after the detaching above. With 3 children, index 1 inserts before the
    // second, while -1, 3 or 7 all append at 3.
    const u32 at = (index < 0 || static_cast<u32>(index) > count) ? count : static_cast<u32>(index);
    mChildren.InsertAt(at, child);
    Object::InvalidateHierarchy(owner, true, false);
    child->Release();
    return true;
}

bool ObjectGroupAttributes::RemoveChildAt(u32 index, bool keepGlobal) {
    if (index >= mChildren.GetCount()) {
        return false;
    }
    // Unlisted first: a child whose last reference was its parent link is
    // destroyed by SetParent.
    Object* child = mChildren[index];
    mChildren.RemoveAt(index);
    child->SetParent(nullptr, keepGlobal);
    if (GetOwner() != nullptr) {
        Object::InvalidateHierarchy(GetOwner(), true, false);
    }
    return true;
}

// A false result means the child was not listed and its parent link is untouched; AddChild relies
// on this to clear the link itself.
bool ObjectGroupAttributes::RemoveChild(Object* child, bool keepGlobal) {
    for (u32 i = 0; i < mChildren.GetCount(); ++i) {
        if (mChildren[i] == child) {
            return RemoveChildAt(i, keepGlobal);
        }
    }
    return false;
}

void ObjectGroupAttributes::RemoveAllChildren(bool keepGlobal) {
    if (mChildren.GetCount() == 0) {
        return;
    }
    // A child destroyed here has already lost its parent link, so it does
    // not come back to this array.
    const u32 count = mChildren.GetCount();
    // The list stays whole until the loop ends, so the indices hold. Entries already passed may
    // point to destroyed children and must not be read again before the Clear.
    for (u32 i = 0; i < count; ++i) {
        mChildren[i]->SetParent(nullptr, keepGlobal);
    }
    mChildren.Clear(true);
    if (GetOwner() != nullptr) {
        Object::InvalidateHierarchy(GetOwner(), true, false);
    }
}

// Adds to the children already present rather than replacing them. If an entry fails, reading
// stops with false, but the children added before it stay.
bool ObjectGroupAttributes::Load(File& file, u32 version) {
    // Each child record carries its own version.
    (void)version;
    if (!NextChunkFits(file)) {
        return Malformed(file);
    }
    file.BeginReadChunk();
    const u32 limit = file.GetReadLimit();
    if (limit - file.GetPosition() < 4) {
        file.EndReadChunk();
        return Malformed(file);
    }
    u32 count = file.ReadUInt32();
    // Every entry holds at least its chunk's size.
    if (count > (limit - file.GetPosition()) / 4) {
        count = (limit - file.GetPosition()) / 4;
    }
    ObjectFactory* factory = ObjectFactory::GetCurrent();
    bool ok = true;
    for (u32 i = 0; i < count && ok; ++i) {
        if (!NextChunkFits(file)) {
            ok = Malformed(file);
            break;
        }
        file.BeginReadChunk();
        // An empty entry, or any entry when there is no factory, is stepped over without counting
        // as an error. A failed allocation likewise loses only that child.
        if (file.GetChunkSize() != 0 && factory != nullptr) {
            Object* child = factory->CreateObject(0, 0);
            if (child == nullptr) {
                Log::Error(3, "Cannot allocate a group child");
            } else {
                ok = child->Load(file);
                if (ok) {
                    AddChild(child, false, -1);
                }
                // Gives up the creation reference. After a successful AddChild the parent link
                // keeps the child; after a failed load this lets it go.
                child->Release();
            }
        }
        file.EndReadChunk();
    }
    file.EndReadChunk();
    return ok;
}

bool ObjectGroupAttributes::Save(File& file) {
    if (!file.BeginWriteChunk()) {
        return false;
    }
    // Leaves out runtime objects, IDs with the top bit set and children whose parent link does not
    // lead back here. Both passes below must use this same test, or the count would not match the
    // entries: of 5 children, one runtime and one with ID 0x80000001, 3 are counted and 3 written.
    const auto saved = [this](const Object* child) {
        return (child->GetStateFlags() & Object::kStateRuntime) == 0 && (child->GetID() & 0x80000000u) == 0 &&
               (child->GetStateFlags() & Object::kStateHasParent) != 0 && child->GetParent() == GetOwner();
    };
    u32 count = 0;
    for (u32 i = 0; i < mChildren.GetCount(); ++i) {
        count += saved(mChildren[i]) ? 1 : 0;
    }
    bool ok = file.WriteUInt32(count);
    for (u32 i = 0; i < mChildren.GetCount() && ok; ++i) {
        if (saved(mChildren[i])) {
            ok = file.BeginWriteChunk() && mChildren[i]->Save(file) && file.EndWriteChunk();
        }
    }
    return file.EndWriteChunk() && ok;
}

bool ObjectGroupAttributes::CopyFrom(const Object& other) {
    // The old children go even when there is nothing to copy, so a source without a group leaves
    // this one empty and the result is still true.
    RemoveAllChildren(true);
    const ObjectGroupAttributes* from = other.GetGroupAttributes();
    ObjectFactory* factory = ObjectFactory::GetCurrent();
    if (from == nullptr || from == this || factory == nullptr) {
        return true;
    }
    for (u32 i = 0; i < from->GetChildCount(); ++i) {
        Object* copy = factory->CreateObjectCopy(from->GetChildAt(i), 0);
        // A child that cannot be copied is skipped, and the others keep their order because each
        // is appended.
        if (copy != nullptr) {
            AddChild(copy, false, -1);
            copy->Release();
        }
    }
    return true;
}

bool ObjectGroupAttributes::CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly,
                                             bool skipModels) {
    bool added = false;
    for (u32 i = 0; i < mChildren.GetCount(); ++i) {
        // The call stands left of the || so that it runs for each child; the other way round, the
        // first success would stop the collecting.
        added = mChildren[i]->CollectResources(typeFilter, list, flaggedOnly, skipModels) || added;
    }
    return added;
}

bool ObjectGroupAttributes::CollectModels(u32 kindMask, ObjectModelList& models) {
    bool added = false;
    for (u32 i = 0; i < mChildren.GetCount(); ++i) {
        added = mChildren[i]->CollectModels(kindMask, models) || added;
    }
    return added;
}

bool ObjectGroupAttributes::GetBoundingBox(Box& out) {
    const u32 count = mChildren.GetCount();
    if (count == 0) {
        // An empty group has no box: out is left as it was and the caller must check the result.
        return false;
    }
    // Starts from a copy of the first child's box, not from zeros, which would pull the origin in:
    // children spanning x 5 to 6 and 8 to 9 give 5 to 9, not 0 to 9.
    Box box = mChildren[0]->GetBoundingBox();
    for (u32 i = 1; i < count; ++i) {
        const Box& child = mChildren[i]->GetBoundingBox();
        box.min = {std::fmin(box.min.x, child.min.x), std::fmin(box.min.y, child.min.y),
                   std::fmin(box.min.z, child.min.z)};
        box.max = {std::fmax(box.max.x, child.max.x), std::fmax(box.max.y, child.max.y),
                   std::fmax(box.max.z, child.max.z)};
    }
    out = box;
    return true;
}
