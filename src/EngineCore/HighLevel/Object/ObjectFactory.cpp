/*
 * Hands out objects from a fixed pool, or from the heap when the pool has no free slot, and takes
 * both kinds back through DestroyObject. A free slot holds a constructed object, so creation only
 * links the slot into the used list, while destruction unlinks it, destructs the object and builds
 * a new one in place. Live factories are chained in a static list, which lets FindOwner go from an
 * object to the pool that holds it. The destructor empties the used list before it leaves that
 * chain, and frees the block last.
 */
#include "EngineCore/HighLevel/Object/ObjectFactory.h"

#include <new>

#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

// Destroying the current factory leaves this null, without promoting another live one; the next
// factory constructed takes the place.
ObjectFactory* ObjectFactory::sCurrent = nullptr;
ObjectFactory* ObjectFactory::sFirstLive = nullptr;

namespace {
const char kBanner[] = "========================";
}

ObjectFactory::ObjectFactory() {
    if (mPool.Create(kPoolSize, static_cast<u32>(sizeof(Slot)), kMemoryTagObjects)) {
        // Every free slot holds a constructed object. Slots are taken in
        // block order and given back last first, so the free list runs in
        // block order again.
        Slot* slots[kPoolSize];
        for (u32 i = 0; i < kPoolSize; ++i) {
            slots[i] = new (mPool.Take()) Slot;
        }
        for (u32 i = kPoolSize; i > 0; --i) {
            mPool.Give(slots[i - 1]);
        }
    }
    if (sCurrent == nullptr) {
        sCurrent = this;
    }
    mNextLive = sFirstLive;
    sFirstLive = this;
}

ObjectFactory::~ObjectFactory() {
    if (mPool.GetBlock() != nullptr) {
        // Objects still in use go while the factory is live, so that what
        // their destruction releases (a model freed with its last instance
        // releases its default object, a group its children) comes back
        // through DestroyObject and leaves the used list once.
        while (mUsedHead != nullptr) {
            // The head is read afresh each round, because destroying one object can remove others
            // from the list and a remembered next slot might be gone. DestroyObject unlinks the
            // object, so the loop ends.
            Object* object = &mUsedHead->object;
            // Held while it leaves its parent, whose link may be its only
            // reference.
            object->AddRef();
            Object* parent = object->GetParent();
            if (parent != nullptr && parent->GetGroupAttributes() != nullptr) {
                parent->GetGroupAttributes()->RemoveChild(object, false);
            }
            ObjectModel* model = object->GetModel();
            if (model != nullptr && model->GetDefaultObject() == object) {
                // A model that outlives the factory must not release its
                // default object again.
                object->SetModel(nullptr);
                model->SetDefaultObject(nullptr);
            }
            DestroyObject(object);
        }
    }
    if (sCurrent == this) {
        sCurrent = nullptr;
    }
    // Walking the links themselves, not the factories, lets the first and a later entry be removed
    // by the same code.
    for (ObjectFactory** link = &sFirstLive; *link != nullptr; link = &(*link)->mNextLive) {
        if (*link == this) {
            *link = mNextLive;
            break;
        }
    }
    if (mPool.GetBlock() == nullptr) {
        return;
    }
    // Every slot is free now and holds a constructed object.
    while (mPool.HasFreeSlot()) {
        // The objects were built by placement new, so their destructors are run by hand before the
        // block goes. Slots are not given back, which is what ends the loop.
        static_cast<Slot*>(mPool.Take())->~Slot();
    }
    mPool.Destroy();
}

// Valid only for an object in a pool: a heap object has no links behind it.
ObjectFactory::Slot* ObjectFactory::SlotOf(Object* object) {
    return reinterpret_cast<Slot*>(object);
}

ObjectFactory* ObjectFactory::FindOwner(const Object* object) {
    for (ObjectFactory* factory = sFirstLive; factory != nullptr; factory = factory->mNextLive) {
        if (factory->mPool.Contains(object)) {
            return factory;
        }
    }
    // A heap object is in no pool, and any factory can free it, since DestroyObject then uses
    // MEM_DELETE.
    return sCurrent != nullptr ? sCurrent : sFirstLive;
}

bool ObjectFactory::IsPooled(const Object* object) const {
    return mPool.Contains(object);
}

Object* ObjectFactory::CreateObject(u32 attributeKinds, u32 id) {
    Object* object = nullptr;
    if (mPool.HasFreeSlot()) {
        Slot* slot = static_cast<Slot*>(mPool.Take());
        // A null previous marks the head of the used list; DestroyObject relies on it to know when
        // to move mUsedHead.
        slot->previous = nullptr;
        slot->next = mUsedHead;
        if (mUsedHead != nullptr) {
            mUsedHead->previous = slot;
        }
        mUsedHead = slot;
        object = &slot->object;
    } else {
        object = MEM_NEW(kMemoryTagObjects, Object);
        if (object == nullptr) {
            Log::Error(0, "ObjectFactory: out of memory for an object");
            return nullptr;
        }
    }
    object->CreateAttributes(attributeKinds, true);
    // Numbering follows the attributes, since NumberSubtree looks for the group one. An id of 0
    // skips it.
    if (id != 0) {
        NumberSubtree(object, id);
    }
    return object;
}

Object* ObjectFactory::CreateObjectCopy(const Object* other, u32 id) {
    if (other == nullptr) {
        return nullptr;
    }
    Object* object = CreateObject(other->GetAttributeKinds(), id);
    if (object != nullptr) {
        object->CopyFrom(*other, true);
    }
    return object;
}

Object* ObjectFactory::CreateObjectFromModel(ObjectModel* model, u32 id) {
    Object* object = CreateObject(0, id);
    // A model without a default object gives a bare object, just as a null model does.
    if (object != nullptr && model != nullptr && model->GetDefaultObject() != nullptr) {
        object->CopyFrom(*model->GetDefaultObject(), true);
    }
    return object;
}

// Each call numbers its object, then passes the running id through its children. From 10, a root
// with child A, which has one child, and child B get 10, 11, 12 and 13, and the answer is 14.
u32 ObjectFactory::NumberSubtree(Object* object, u32 firstId) {
    object->SetID(firstId);
    u32 next = firstId + 1;
    const ObjectGroupAttributes* group = object->GetGroupAttributes();
    if ((object->GetAttributeKinds() & Object::kAttributeGroup) != 0 && group != nullptr) {
        for (u32 i = 0; i < group->GetChildCount(); ++i) {
            next = NumberSubtree(group->GetChildAt(i), next);
        }
    }
    return next;
}

void ObjectFactory::DestroyObject(Object* object) {
    if (object == nullptr) {
        return;
    }
    // A pooled object must be in use when it comes here: Contains tells where it lies, not whether
    // its slot is taken.
    if (mPool.GetUsedCount() > 0 && mPool.Contains(object)) {
        Slot* slot = SlotOf(object);
        // Unlinked before it is destructed, while its links can still be read and so that the list
        // is whole if the destruction leads back here for other objects.
        if (slot->previous != nullptr) {
            slot->previous->next = slot->next;
        } else {
            mUsedHead = slot->next;
        }
        if (slot->next != nullptr) {
            slot->next->previous = slot->previous;
        }
        slot->~Slot();
        // The slot is rebuilt before it is given back, so that the next CreateObject finds a ready
        // object with null links.
        mPool.Give(new (slot) Slot);
        return;
    }
    MEM_DELETE(object);
}

void ObjectFactory::Dump() {
    Log::Message(1, kBanner);
    Log::Message(1, "Dumping Object Factory :");
    Log::Message(1, kBanner);
    Log::MessageF(1, "%d Objects :", static_cast<i32>(mPool.GetUsedCount()));
    // Heap objects do not appear, as only slots are linked into this list.
    for (const Slot* slot = mUsedHead; slot != nullptr; slot = slot->next) {
        Log::MessageF(1, "    -> '%s' (%d)", "", slot->object.GetReferenceCount());
    }
    Log::Message(1, kBanner);
}
