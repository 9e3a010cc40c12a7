/*
 * Checks how the factory hands out objects, takes them back, numbers them and cleans up when it is
 * destroyed. The tests watch two counters: the pooled count for slots and the Memory allocation
 * count for heap blocks. A created object starts with one reference for its creator; groups and
 * model instances add their own, and the last Release sends the object back. Factories are locals,
 * so a closing scope destroys them with whatever is still in use, and leak checks compare a count
 * taken before that scope with one taken after it.
 */
#include "EngineCore/HighLevel/Object/ObjectFactory.h"

#include <gtest/gtest.h>

#include <vector>

#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/LogRecorder.h"

namespace {

// Describes a newly made object. It is applied to a reused slot, so a field that creation failed
// to reset would show up here.
void ExpectDefaults(const Object& o) {
    EXPECT_EQ(o.GetUpdateFlags(), 0x1u);
    EXPECT_EQ(o.GetStateFlags(), 0u);
    EXPECT_EQ(o.GetAttributeKinds(), 0u);
    EXPECT_EQ(o.GetReferenceCount(), 1);
    EXPECT_EQ(o.GetID(), 0u);
    EXPECT_EQ(o.GetSector(), -1);
    EXPECT_FLOAT_EQ(o.GetActivationDistance(), 100.0f);
    EXPECT_FLOAT_EQ(o.GetDeactivationDistance(), 100.0f);
    EXPECT_FLOAT_EQ(o.GetFadeNearDistance(), 100.0f);
    EXPECT_FLOAT_EQ(o.GetFadeFarDistance(), 125.0f);
    EXPECT_FLOAT_EQ(o.GetFadeTime(), 0.5f);
    EXPECT_EQ(o.GetParentJoint(), -1);
    // Masked, so only the bits within kOptionMask are compared.
    EXPECT_EQ(o.GetTransform().GetFlags() & Transform::kOptionMask, 0x1F0000u);
    EXPECT_EQ(o.GetScene(), nullptr);
    EXPECT_EQ(o.GetParent(), nullptr);
}

// Fills the pool completely, goes one object past it, then recycles a slot from the middle.
TEST(ObjectFactory, PoolThenHeap) {
    ObjectFactory factory;
    ASSERT_EQ(ObjectFactory::GetCurrent(), &factory);
    std::vector<Object*> live;
    for (u32 i = 0; i < ObjectFactory::kPoolSize; ++i) {
        live.push_back(factory.CreateObject(0, 0));
        // ASSERT rather than EXPECT, because later steps index and release these pointers.
        ASSERT_NE(live.back(), nullptr);
        ASSERT_TRUE(factory.IsPooled(live.back()));
    }
    EXPECT_EQ(factory.GetPooledCount(), 1024u);

    // Read once the pool is full, so the difference below belongs to the one extra object.
    const i32 allocationsBefore = Memory::GetAllocationCount();
    Object* extra = factory.CreateObject(0, 7);
    ASSERT_NE(extra, nullptr);
    EXPECT_FALSE(factory.IsPooled(extra));
    EXPECT_EQ(extra->GetID(), 7u);
    EXPECT_EQ(Memory::GetAllocationCount(), allocationsBefore + 1);
    extra->Release();
    EXPECT_EQ(Memory::GetAllocationCount(), allocationsBefore) << "the heap object is freed";
    // The heap object never counted as pooled, so the figure stays at the pool size.
    EXPECT_EQ(factory.GetPooledCount(), 1024u);

    // A pooled slot given back is the next one handed out, fresh.
    Object* middle = live[500];
    // Leaves flags and an id behind in the slot, which the next object made there must not
    // inherit.
    middle->SetStateFlag(Object::kStateVisible, true);
    middle->SetUpdateFlag(Object::kUpdateBoundsDirty, true);
    middle->SetID(99);
    // References go 1, 2, 1 here, so the object must survive the first Release; the second one
    // gives the slot back and the count drops from 1024 to 1023.
    middle->AddRef();
    middle->Release();
    EXPECT_EQ(middle->GetReferenceCount(), 1) << "still held by its creator";
    middle->Release();
    EXPECT_EQ(factory.GetPooledCount(), 1023u);
    // The other 1023 slots are taken, so a pooled object can only land in this one.
    Object* again = factory.CreateObject(0, 0);
    EXPECT_EQ(again, middle);
    ExpectDefaults(*again);
    // live[500] equals again, so the recreated object is released through its old entry and
    // nothing is released twice.
    for (Object* o : live) {
        o->Release();
    }
    EXPECT_EQ(factory.GetPooledCount(), 0u);
}

TEST(ObjectFactory, SteadyStateCycleAllocatesNothing) {
    ObjectFactory factory;
    factory.CreateObject(0, 0)->Release();  // warm the token table
    // The baseline is read after one full cycle, so storage set up on first use is not counted
    // against the loop.
    const i32 count = Memory::GetAllocationCount();
    const u32 bytes = Memory::GetAllocatedBytes();
    // One block kept per cycle would raise the final count by 100.
    for (int i = 0; i < 100; ++i) {
        Object* o = factory.CreateObject(0, 0);
        ASSERT_NE(o, nullptr);
        o->Release();
    }
    EXPECT_EQ(Memory::GetAllocationCount(), count);
    EXPECT_EQ(Memory::GetAllocatedBytes(), bytes);
}

TEST(ObjectFactory, Dump) {
    ObjectFactory factory;
    {
        LogRecorder log;
        factory.Dump();
        // An empty factory still logs a three-line heading, the count line and a closing rule,
        // which puts the count at index 3.
        ASSERT_EQ(log.Lines().size(), 5u);
        EXPECT_EQ(log.Lines()[3].text, "0 Objects :");
        EXPECT_EQ(log.Lines()[4].text, "========================");
    }
    Object* a = factory.CreateObject(0, 0);
    Object* b = factory.CreateObject(0, 0);
    // Gives the two objects different reference counts, so their otherwise equal dump lines show
    // the order: b with 2, then a with 1.
    b->AddRef();
    LogRecorder log;
    factory.Dump();
    std::vector<std::string> texts;
    for (const LogRecorder::Line& line : log.Lines()) {
        texts.push_back(line.text);
        EXPECT_EQ(line.category, 1u);
    }
    const std::vector<std::string> expected = {
        "========================", "Dumping Object Factory :", "========================", "2 Objects :",
        "    -> '' (2)",             "    -> '' (1)",              "========================",
    };
    EXPECT_EQ(texts, expected) << "newest first";
    // Two releases for b: one for the creator's reference, one for the AddRef above.
    b->Release();
    b->Release();
    a->Release();
}

TEST(ObjectFactory, CopyAndNumbering) {
    ObjectFactory factory;
    const u32 used = factory.GetPooledCount();
    // Copying null answers null and takes no slot.
    EXPECT_EQ(factory.CreateObjectCopy(nullptr, 5), nullptr);
    EXPECT_EQ(factory.GetPooledCount(), used);

    Object* group = factory.CreateObject(Object::kAttributeGroup, 0);
    ASSERT_NE(group->GetGroupAttributes(), nullptr);
    Object* a = factory.CreateObject(Object::kAttributeGroup, 0);
    Object* b = factory.CreateObject(0, 0);
    Object* c = factory.CreateObject(0, 0);
    // Builds group over a and c, with b under a. The order of children matters because the
    // numbering follows it.
    ASSERT_TRUE(group->GetGroupAttributes()->AddChild(a, false, -1));
    ASSERT_TRUE(a->GetGroupAttributes()->AddChild(b, false, -1));
    ASSERT_TRUE(group->GetGroupAttributes()->AddChild(c, false, -1));
    // Numbering starts at the root: group 10, a 11, b 12, c 13. The result is the next unused
    // number, 14.
    EXPECT_EQ(ObjectFactory::NumberSubtree(group, 10), 14u);
    EXPECT_EQ(a->GetID(), 11u);
    EXPECT_EQ(b->GetID(), 12u) << "pre-order";
    EXPECT_EQ(c->GetID(), 13u);

    // Children held only by their parent links go with the group.
    for (Object* o : {a, b, c}) {
        // Drops the creator's reference; the parent link still holds one, so four slots stay in
        // use.
        o->Release();
    }
    EXPECT_EQ(factory.GetPooledCount(), used + 4);
    // One release empties the tree: group lets go of a and c, and a in turn lets go of b.
    group->Release();
    EXPECT_EQ(factory.GetPooledCount(), used);
}

// Both objects are left unreleased on purpose: the factory's destructor has to free them along
// with anything they allocated.
TEST(ObjectFactory, DestroyedWithObjectsInUse) {
    const i32 count = Memory::GetAllocationCount();
    {
        ObjectFactory factory;
        factory.CreateObject(Object::kAttributeGroup, 0);
        factory.CreateObject(0, 3);
    }
    EXPECT_EQ(Memory::GetAllocationCount(), count);
}

}  // namespace

// An object goes back to the factory that made it, whichever is current:
// given to another, its pool slot would be freed as a heap block and then
// destroyed again with its own pool.
TEST(ObjectFactory, ReleaseReturnsToTheMakingFactory) {
    ObjectFactory first;
    ObjectFactory second;
    // The factory built first stays current while a second one exists.
    ASSERT_EQ(ObjectFactory::GetCurrent(), &first);
    // Made by the factory that is not current, so a release that went to the current one would
    // reach the wrong pool.
    Object* fromSecond = second.CreateObject(0, 0);
    Object* fromFirst = first.CreateObject(0, 0);
    ASSERT_TRUE(second.IsPooled(fromSecond));
    EXPECT_EQ(ObjectFactory::FindOwner(fromSecond), &second);
    EXPECT_EQ(ObjectFactory::FindOwner(fromFirst), &first);

    fromSecond->Release();
    EXPECT_EQ(second.GetPooledCount(), 0u);
    EXPECT_EQ(first.GetPooledCount(), 1u);
    // The object made inside this check has the same address as fromSecond, so the Release below
    // is the one that gives it back.
    EXPECT_EQ(second.CreateObject(0, 0), fromSecond) << "the slot is free again in its own pool";
    fromSecond->Release();
    fromFirst->Release();
    EXPECT_EQ(first.GetPooledCount(), 0u);
}

namespace {

// A group model with one sub-object, made in the factory.
ObjectModel* MakeGroupModel(ObjectFactory& factory) {
    // The caller owns the model's first reference and must release it.
    ObjectModel* model = MEM_NEW(kMemoryTagObjects, ObjectModel);
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns a pointer.
    EXPECT_TRUE(model->CreateDefaultObject(Object::kAttributeGroup));
    Object* child = factory.CreateObject(0, 0);
    EXPECT_TRUE(model->GetDefaultObject()->GetGroupAttributes()->AddChild(child, false, -1));
    // From here the parent link alone holds the child, so it goes when the default object does.
    child->Release();
    return model;
}

}  // namespace

// Objects still in use when the factory goes: an instance holding the last
// reference on its model frees the model (and its default object) once; a
// model that outlives the factory is left without a default object to
// release again.
TEST(ObjectFactory, DestroyedWithModelInstancesInUse) {
    // The two switches give four cases: who drops the last model reference, and whether the
    // default object is older or newer than the instance.
    struct Case {
        const char* name;
        bool modelOutlives;
        bool defaultNewer;
    };
    for (const Case& c : {Case{"instance holds the last reference", false, false},
                          Case{"instance holds the last reference, default object newer", false, true},
                          Case{"model outlives the factory", true, false},
                          Case{"model outlives the factory, default object newer", true, true}}) {
        SCOPED_TRACE(c.name);
        const i32 count = Memory::GetAllocationCount();
        ObjectModel* model = nullptr;
        // Declared outside the factory's block so that it also records what is logged while the
        // factory is being destroyed.
        LogRecorder log;
        {
            ObjectFactory factory;
            // The default object is made without naming a factory, so this one has to be current
            // for the pooled counts below to hold.
            ASSERT_EQ(ObjectFactory::GetCurrent(), &factory);
            model = MakeGroupModel(factory);
            Object* instance = factory.CreateObjectFromModel(model, 5);
            ASSERT_NE(instance, nullptr);
            // One reference for the creator and one for the instance.
            ASSERT_EQ(model->GetReferenceCount(), 2);
            EXPECT_EQ(factory.GetPooledCount(), 4u) << "default object, instance and their sub-objects";
            if (c.defaultNewer) {
                // A default object made after the instance: the factory
                // reaches it first.
                model->ReleaseDefaultObject();
                // Releasing the old default object and its child took the count from 4 to 2; this
                // one makes 3. It is not released here, because the model takes over the creator's
                // reference.
                Object* newer = factory.CreateObject(Object::kAttributeGroup, 0);
                model->SetDefaultObject(newer);
                newer->SetModel(model);
                // The default object's link back to its model is not counted; otherwise the two
                // would keep each other alive.
                EXPECT_EQ(model->GetReferenceCount(), 2);
                EXPECT_EQ(factory.GetPooledCount(), 3u);
            }
            if (!c.modelOutlives) {
                // Takes the model from 2 references to 1, leaving the instance as its last holder
                // when the factory goes.
                model->Release();
            }
        }
        EXPECT_EQ(log.Count("Object released without an object factory: not destroyed"), 0);
        if (c.modelOutlives) {
            // Destroying the instance with the factory gave back its reference, so only the
            // creator's is left.
            EXPECT_EQ(model->GetReferenceCount(), 1);
            EXPECT_EQ(model->GetDefaultObject(), nullptr) << "it went with the factory";
            model->Release();
        }
        EXPECT_EQ(Memory::GetAllocationCount(), count);
    }
}
