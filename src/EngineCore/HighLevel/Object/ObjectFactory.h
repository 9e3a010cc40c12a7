#pragma once

// ObjectFactory: where objects are made and destroyed. A pool of 1,024
// ready-constructed objects serves creation without allocating; past that,
// objects come from the heap. The factory keeps its own list of the pooled
// objects in use (newest first), which Dump walks.

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/LowLevel/Core/Containers/Pool.h"

class ObjectModel;

class ObjectFactory {
public:
    enum : u32 { kPoolSize = 1024 };

    // The first factory alive becomes the current one (the one that makes
    // objects for the engine's loaders) until it is destroyed.
    ObjectFactory();
    // Destroys every pooled object and frees the block. Objects still in
    // use leave their parents first; a model whose default object goes
    // here is left without one.
    virtual ~ObjectFactory();
    ObjectFactory(const ObjectFactory&) = delete;
    ObjectFactory& operator=(const ObjectFactory&) = delete;

    static ObjectFactory* GetCurrent() { return sCurrent; }
    // The live factory whose pool holds the object, else (a heap object)
    // the current one, else any live one; null when none lives.
    static ObjectFactory* FindOwner(const Object* object);

    // A new object with one reference, the group attribute when kinds asks
    // for it, and with id not 0 its subtree numbered from id; null when out
    // of memory.
    Object* CreateObject(u32 attributeKinds, u32 id);
    // A new instance of the model (a copy of its default object holding one
    // reference on it); a bare object without a model.
    Object* CreateObjectFromModel(ObjectModel* model, u32 id);
    // A new object copied from other; null for a null other.
    Object* CreateObjectCopy(const Object* other, u32 id);
    // Gives object firstId and its group descendants the following ids in
    // pre-order; answers the next free id.
    static u32 NumberSubtree(Object* object, u32 firstId);
    // Destructs the object and recycles its slot or frees it; called by the
    // last Object::Release. Null does nothing.
    void DestroyObject(Object* object);

    u32 GetPooledCount() const { return mPool.GetUsedCount(); }
    bool IsPooled(const Object* object) const;

    // Logs the pooled objects in use.
    virtual void Dump();

private:
    // The payload of a pool slot: the object, then the factory's used-list
    // links. The object comes first, so its address is the slot's.
    struct Slot {
        Object object;
        Slot* next = nullptr;
        Slot* previous = nullptr;
    };
    static Slot* SlotOf(Object* object);

    static ObjectFactory* sCurrent;
    static ObjectFactory* sFirstLive;
    ObjectFactory* mNextLive = nullptr;
    Pool mPool;
    Slot* mUsedHead = nullptr;
};
