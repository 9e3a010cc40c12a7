/*
 * Creates, tags and destroys the components, actions and timers of a tree, keeps siblings sorted
 * by z-order, and holds focus, modal stack, viewport and cursor. Each object sits in the set of
 * its kind, which tells whether a pointer may still be read, and optionally in a tag table,
 * searched by text or by address. Destroying a single object takes it out of the lists that name
 * it before freeing it. Reset empties the whole tree and is also what the destructor runs. New
 * components start in mRoots, and mRootsInOrder records whether that list is known to be sorted.
 */
#include "EngineCore/HighLevel/HUD/HUDTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

// [SECTION] life of the tree
// [SECTION] tags
// [SECTION] life of components, actions and timers
// [SECTION] focus, modal stack and z-order
// [SECTION] viewport, cursor and settings

namespace {

constexpr u32 kLogCategory = 0;

}  // namespace

// [SECTION] life of the tree

HUDTree::HUDTree() = default;

// Reset destroys the objects but leaves the scratch lists alone, as DestroyTemplateInstance keeps
// their memory between calls; they are freed here.
HUDTree::~HUDTree() {
    Reset();
    mComponentTags.Clear(true);
    mActionTags.Clear(true);
    mTimerTags.Clear(true);
    mScratchActions.Clear(true);
    mScratchComponents.Clear(true);
    mScratchTimers.Clear(true);
}

// The last release deletes the tree, so a caller must not touch it after giving up its reference.
void HUDTree::Release() {
    if (--mRefCount <= 0) {
        MEM_DELETE(this);
    }
}

// [SECTION] tags

namespace {

// A hash of the bytes a key compares (its length counts the terminator),
// eight at a time: a byte-serial hash cost as much as the bisection.
u32 HashKey(const String& key) {
    // Takes the terminator off. An empty key gives length 0, and then neither step below reads the
    // buffer.
    const u32 length = key.GetLength() > 1 ? key.GetLength() - 1 : 0;
    const char* bytes = key.GetBuffer();
    constexpr u64 kMultiplier = 0x9E3779B97F4A7C15ull;
    // Starting from the length separates keys that differ only in trailing zero bytes, which the
    // zero-filled last word would make equal.
    u64 hash = length * kMultiplier;
    u32 i = 0;
    // "menu.action12" has 13 bytes: one full word here, then 5 bytes filled up with three zeros
    // below. The copy through memcpy allows any alignment.
    for (; i + 8 <= length; i += 8) {
        u64 word = 0;
        std::memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
    }
    if (i < length) {
        u64 word = 0;
        std::memcpy(&word, bytes + i, length - i);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
    }
    return static_cast<u32>(hash ^ (hash >> 32));
}

}  // namespace

// The lowest four address bits are dropped, as they tend to be equal for aligned allocations, and
// the upper half of the product is used, where the multiplication has mixed the bits. The mask
// works only with a power of two as capacity.
u32 HUDObjectKeys::Home(const void* object, u32 mask) {
    const u64 bits = static_cast<u64>(reinterpret_cast<uintptr_t>(object)) >> 4;
    return static_cast<u32>((bits * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

i32 HUDObjectKeys::SlotOf(const void* object) const {
    // Also covers a table without slots, where the mask below would wrap. Null marks an empty
    // slot, so it cannot be looked up as an object.
    if (mCount == 0 || object == nullptr) {
        return -1;
    }
    const u32 mask = mSlots.GetCount() - 1;
    // Walks from the home slot, wrapping at the end, until the object or an empty slot turns up.
    // Add leaves at least a quarter of the slots empty, so the walk ends.
    for (u32 i = Home(object, mask);; i = (i + 1) & mask) {
        if (mSlots[i].object == object) {
            return static_cast<i32>(i);
        }
        if (mSlots[i].object == nullptr) {
            return -1;
        }
    }
}

// The capacity must be a power of two with more room than there are entries. Everything is placed
// in a new array that replaces the old one at the end, so failing to get memory loses nothing.
bool HUDObjectKeys::Rehash(u32 capacity) {
    Array<Slot, kMemoryTagHUD> fresh;
    if (!fresh.Reserve(capacity)) {
        return false;  // unchanged
    }
    for (u32 i = 0; i < capacity; ++i) {
        fresh.AddDefault();
    }
    const u32 mask = capacity - 1;
    for (u32 k = 0; k < mSlots.GetCount(); ++k) {
        Slot& from = mSlots[k];
        if (from.object == nullptr) {
            continue;
        }
        // Homes depend on the mask, so each entry is placed anew. The objects are all different,
        // which makes looking for an empty slot enough.
        u32 i = Home(from.object, mask);
        while (fresh[i].object != nullptr) {
            i = (i + 1) & mask;
        }
        fresh[i].object = from.object;
        fresh[i].key = std::move(from.key);
    }
    mSlots = std::move(fresh);
    return true;
}

bool HUDObjectKeys::Add(const void* object, const String& key) {
    if (object == nullptr || SlotOf(object) >= 0) {
        return false;
    }
    // At most three quarters full.
    const u32 capacity = mSlots.GetCount();
    // With 16 slots the 12th entry still fits, as 48 is not above 48; the 13th gives 52 and
    // doubles the table to 32. An empty table fails the test at once and starts with 16.
    if ((mCount + 1) * 4 > capacity * 3) {
        // At 0x40000000 slots doubling stops, because three times 0x80000000 would overflow the
        // u32 in the test above.
        if (capacity >= 0x40000000u || !Rehash(capacity == 0 ? 16 : capacity * 2)) {
            return false;
        }
    }
    // Taken after the possible rehash, which changes the number of slots.
    const u32 mask = mSlots.GetCount() - 1;
    u32 i = Home(object, mask);
    while (mSlots[i].object != nullptr) {
        i = (i + 1) & mask;
    }
    mSlots[i].object = object;
    mSlots[i].key.Set(key);
    ++mCount;
    return true;
}

// The result points into a slot: a later Add, Remove or Clear may move or empty it, so use it at
// once.
const String* HUDObjectKeys::Find(const void* object) const {
    const i32 at = SlotOf(object);
    return at >= 0 ? &mSlots[static_cast<u32>(at)].key : nullptr;
}

void HUDObjectKeys::Remove(const void* object) {
    const i32 at = SlotOf(object);
    if (at < 0) {
        return;
    }
    // Later entries of the run move back into the hole unless their home
    // lies after it, so every entry stays reachable from its home.
    const u32 mask = mSlots.GetCount() - 1;
    u32 hole = static_cast<u32>(at);
    for (u32 j = (hole + 1) & mask; mSlots[j].object != nullptr; j = (j + 1) & mask) {
        const u32 home = Home(mSlots[j].object, mask);
        // The two forms differ by whether the run wraps between hole and j. With 16 slots, hole 14
        // and j 1, an entry with home 15 stays, since its walk does not pass the hole; one with
        // home 14 moves, since its walk would stop there.
        const bool stays = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
        if (!stays) {
            mSlots[hole].object = mSlots[j].object;
            mSlots[hole].key = std::move(mSlots[j].key);
            hole = j;
        }
    }
    // Only the last hole is emptied; the earlier ones were filled by the entries moved back.
    mSlots[hole].object = nullptr;
    mSlots[hole].key.Clear();
    --mCount;
}

// Without freeMemory the slots stay allocated and are emptied one by one, so refilling needs no
// new memory until the table outgrows them.
void HUDObjectKeys::Clear(bool freeMemory) {
    if (freeMemory) {
        mSlots.Clear(true);
    } else {
        for (u32 i = 0; i < mSlots.GetCount(); ++i) {
            mSlots[i].object = nullptr;
            mSlots[i].key.Clear();
        }
    }
    mCount = 0;
}

// Scripts look tags up by text on every call, and tags often share long
// prefixes ("menu.action12"), which makes bisecting the sorted keys a run
// of long compares. The index narrows a lookup to one compare; it is
// sorted again once kLookupsBeforeIndex lookups came without a change, so
// a screen being built (a component made between two lookups) bisects
// instead of sorting the whole index at every lookup.
namespace {
constexpr u32 kLookupsBeforeIndex = 16;
}  // namespace

// Pairs each key's hash with its position in the sorted table and orders the pairs by hash. The
// positions hold only until a key is added or removed, so the index must not be used past such a
// change.
bool HUDTagTable::BuildIndex() const {
    const u32 count = GetCount();
    mIndex.Clear(false);
    if (!mIndex.Reserve(count)) {
        return false;
    }
    for (u32 i = 0; i < count; ++i) {
        mIndex.Add(Slot{HashKey(GetKeyAt(i)), i});
    }
    std::sort(mIndex.GetItems(), mIndex.GetItems() + count,
              [](const Slot& a, const Slot& b) { return a.hash < b.hash; });
    mIndexed = true;
    return true;
}

// Expects a text that is not null, as FindByTag ensures.
bool HUDTagTable::FindText(const char* text, u32* index) const {
    // The key wraps the caller's text instead of copying it. An empty text
    // is the empty key, as a String made of it would be.
    const WrappedString key(text[0] != '\0' ? text : nullptr);
    // Counting from 0, the first 15 lookups bisect and the 16th builds the index. If the memory
    // for it is missing, the lookup bisects as before and the next one tries again.
    if (!mIndexed && (++mLookupsSinceChange < kLookupsBeforeIndex || !BuildIndex())) {
        return Find(key.Get(), index);
    }
    const u32 hash = HashKey(key.Get());
    const Slot* begin = mIndex.GetItems();
    const Slot* end = begin + mIndex.GetCount();
    // Finds the first slot with this hash. Different tags can share a 32-bit hash, so the loop
    // compares the text of each equal one.
    const Slot* at = std::lower_bound(begin, end, hash, [](const Slot& slot, u32 h) { return slot.hash < h; });
    for (; at != end && at->hash == hash; ++at) {
        if (HashTableKey<String>::Compare(GetKeyAt(at->index), key.Get()) == 0) {
            if (index != nullptr) {
                *index = at->index;
            }
            return true;
        }
    }
    return false;
}

// Finds an object's position through its remembered key, and accepts it only if the table really
// holds this object there. Otherwise it falls back to a scan of all values. The index pointer must
// not be null, unlike in FindText.
bool HUDTagTable::FindObject(const void* object, u32* index) const {
    const String* key = mKeyOf.Find(object);
    if (key != nullptr && Find(*key, index) && GetValueAt(*index) == object) {
        return true;
    }
    for (u32 i = 0; i < GetCount(); ++i) {
        if (GetValueAt(i) == object) {
            *index = i;
            return true;
        }
    }
    return false;
}

// No tag at all counts as free: the object is then created untagged.
bool HUDTree::IsTagFree(const TagTable& tags, const char* tag, const char* what) const {
    if (tag == nullptr || !tags.Find(String(tag), nullptr)) {
        return true;
    }
    Log::WarningF(kLogCategory, "Could not create %s : tag '%s' already in use", what, tag);
    return false;
}

// A refused tag only costs the object its name; the object itself stays registered and usable.
void HUDTree::AddTag(TagTable& tags, const char* tag, void* object, const char* what) {
    if (tag != nullptr && !tags.Add(String(tag), object)) {
        Log::WarningF(kLogCategory, "Could not tag %s : tag '%s' already in use", what, tag);
    }
}

void HUDTree::RemoveTag(TagTable& tags, const void* object) {
    u32 index = 0;
    if (tags.FindObject(object, &index)) {
        tags.RemoveAt(index);
    }
}

// The text belongs to the table's key, so it must not be kept beyond the removal of the tag. Null
// means untagged.
const char* HUDTree::FindTag(const TagTable& tags, const void* object) {
    u32 index = 0;
    if (object == nullptr || !tags.FindObject(object, &index)) {
        return nullptr;
    }
    return tags.GetKeyAt(index).GetText();
}

void* HUDTree::FindByTag(const TagTable& tags, const char* tag) {
    u32 index = 0;
    if (tag == nullptr || !tags.FindText(tag, &index)) {
        return nullptr;
    }
    return tags.GetValueAt(index);
}

// The tables store plain void pointers. The cast here and in the next two getters is right because
// each table is filled with objects of one kind by its Create method.
HUDAction* HUDTree::GetActionByTag(const char* tag) const {
    return static_cast<HUDAction*>(FindByTag(mActionTags, tag));
}

HUDElement* HUDTree::GetComponentByTag(const char* tag) const {
    return static_cast<HUDElement*>(FindByTag(mComponentTags, tag));
}

HUDTimer* HUDTree::GetTimerByTag(const char* tag) const {
    return static_cast<HUDTimer*>(FindByTag(mTimerTags, tag));
}

const char* HUDTree::GetComponentTag(const HUDElement* component) const {
    return FindTag(mComponentTags, component);
}

const char* HUDTree::GetActionTag(const HUDAction* action) const {
    return FindTag(mActionTags, action);
}

const char* HUDTree::GetTimerTag(const HUDTimer* timer) const {
    return FindTag(mTimerTags, timer);
}

// [SECTION] life of components, actions and timers

HUDElement* HUDTree::CreateComponent(u32 kind, const char* tag) {
    // Tested before anything is allocated, so a refusal has nothing to undo.
    if (!IsTagFree(mComponentTags, tag, "component")) {
        return nullptr;
    }
    HUDElement* component = MEM_NEW(kMemoryTagHUD, HUDElement);
    if (component == nullptr) {
        Log::Warning(kLogCategory, "Could not create component : no memory left");
        return nullptr;
    }
    component->SetType(static_cast<u8>(kind));
    component->SetTree(this);
    // Must come before the component joins mRoots, as it is compared with the root that is last
    // until then.
    NoteRootAppend(component);
    // Either Add can fail. Remove undoes the first when the second failed, and the tree is
    // detached so the destructor runs without one.
    if (!mComponents.Add(component) || mRoots.Add(component) < 0) {
        mComponents.Remove(component);
        component->SetTree(nullptr);
        MEM_DELETE(component);
        Log::Warning(kLogCategory, "Could not create component : no memory left");
        return nullptr;
    }
    // Moves the new root from the end to its place by z-order; while sorting is suspended it stays
    // at the end.
    SortRootComponents(false);
    AddTag(mComponentTags, tag, component, "component");
    return component;
}

HUDAction* HUDTree::CreateAction(const char* tag) {
    if (!IsTagFree(mActionTags, tag, "action")) {
        return nullptr;
    }
    HUDAction* action = MEM_NEW(kMemoryTagHUD, HUDAction);
    // Registration comes before the tree is set and the tag added, so a failure leaves neither
    // behind.
    if (action == nullptr || !mActions.Add(action)) {
        MEM_DELETE(action);
        Log::Warning(kLogCategory, "Could not create action : no memory left");
        return nullptr;
    }
    action->SetTree(this);
    AddTag(mActionTags, tag, action, "action");
    return action;
}

HUDTimer* HUDTree::CreateTimer(const char* tag) {
    if (!IsTagFree(mTimerTags, tag, "timer")) {
        return nullptr;
    }
    HUDTimer* timer = MEM_NEW(kMemoryTagHUD, HUDTimer);
    if (timer == nullptr || !mTimers.Add(timer)) {
        MEM_DELETE(timer);
        Log::Warning(kLogCategory, "Could not create timer : no memory left");
        return nullptr;
    }
    timer->tree = this;
    AddTag(mTimerTags, tag, timer, "timer");
    return timer;
}

// Adding a root twice changes nothing. The component goes to the end without sorting;
// NoteRootAppend records whether that broke the order.
void HUDTree::AddRootComponent(HUDElement* component) {
    for (u32 i = 0; i < mRoots.GetCount(); ++i) {
        if (mRoots[i] == component) {
            return;
        }
    }
    NoteRootAppend(component);
    mRoots.Add(component);
}

// Comparing with the last root is enough, since it has the highest z-order if the list was sorted.
// After a last root at 5, a component at 3 clears the flag and one at 5 does not. A last root that
// is no longer registered cannot be read and clears it too. The flag is not raised here.
void HUDTree::NoteRootAppend(const HUDElement* component) {
    const u32 count = mRoots.GetCount();
    if (count != 0 &&
        (!mComponents.Contains(mRoots[count - 1]) || mRoots[count - 1]->GetZOrder() > component->GetZOrder())) {
        mRootsInOrder = false;
    }
}

void HUDTree::RemoveRootComponent(const HUDElement* component) {
    for (u32 i = 0; i < mRoots.GetCount(); ++i) {
        if (mRoots[i] == component) {
            mRoots.RemoveAt(i);
            return;
        }
    }
}

// During a full teardown destroyed components stay in mComponents, so their marks decide. Marks
// are matched by position, which means mComponents must not change until the teardown is over.
bool HUDTree::IsComponentRegistered(const HUDElement* component) const {
    if (!mDestroyingAll) {
        return mComponents.Contains(component);
    }
    const i32 at = mComponents.IndexOf(component);
    return at >= 0 && mGoneComponents[static_cast<u32>(at)] == 0;
}

// Takes a component out of everything that could lead back to it. In a full teardown only the mark
// is set, because DestroyAllComponents deals with the shared references and the lists itself.
void HUDTree::ForgetComponent(const HUDElement* component) {
    if (mDestroyingAll) {
        // The lists are emptied once at the end; only mark it gone.
        const i32 at = mComponents.IndexOf(component);
        if (at >= 0) {
            mGoneComponents[static_cast<u32>(at)] = 1;
        }
        return;
    }
    mComponents.Remove(component);
    RemoveRootComponent(component);
    RemoveModalComponent(component);
    RemoveTag(mComponentTags, component);
    HUDElement** references[] = {&input.hovered, &input.previousFocused, &mFocused,
                                 &input.pressed, &input.captured,        &input.underPointer};
    for (HUDElement** reference : references) {
        if (*reference == component) {
            *reference = nullptr;
        }
    }
}

// The pointer is looked up before it is read, so one to a component already destroyed does
// nothing. The offscreen outputs are dealt with while the component is still registered;
// forgetting it comes next and the delete last.
void HUDTree::DestroyComponent(HUDElement* component) {
    if (!IsComponentRegistered(component)) {
        return;
    }
    SetComponentOffscreenOutput(component, String());
    RemoveFromOffscreenOutputs(component);  // one that gained a parent there
    ForgetComponent(component);
    MEM_DELETE(component);
}

void HUDTree::DestroyAction(HUDAction* action) {
    if (!mActions.Contains(action)) {
        return;
    }
    mActions.Remove(action);
    // Takes the action out of both work lists before it is freed, so neither keeps a dangling
    // pointer. Stopping at the first match relies on an action being in each list at most once.
    for (Array<HUDAction*, kMemoryTagHUD>* list : {&mRunning, &mDeferredStops}) {
        for (u32 i = 0; i < list->GetCount(); ++i) {
            if ((*list)[i] == action) {
                list->RemoveAt(i);
                break;
            }
        }
    }
    RemoveTag(mActionTags, action);
    MEM_DELETE(action);
}

// Only the timer goes; the action it starts is not owned and stays.
void HUDTree::DestroyTimer(HUDTimer* timer) {
    if (!mTimers.Contains(timer)) {
        return;
    }
    mTimers.Remove(timer);
    RemoveTag(mTimerTags, timer);
    MEM_DELETE(timer);
}

namespace {

bool StartsWith(const String& text, const String& prefix) {
    // The length test comes first, so the compare does not run past a text shorter than the
    // prefix.
    return text.GetTextLength() >= prefix.GetTextLength() &&
           std::memcmp(text.GetText(), prefix.GetText(), prefix.GetTextLength()) == 0;
}

}  // namespace

void HUDTree::DestroyTemplateInstance(const char* prefix) {
    String start(prefix != nullptr ? prefix : "");
    // The dot keeps similar names apart: "menu" becomes "menu.", which matches "menu.ok" but not
    // "menu2.ok". Objects without a tag are not found this way.
    start.AppendChar('.');
    // The objects are collected first because destroying them removes tags, which would shift the
    // tables while they are being walked.
    mScratchActions.Clear(false);
    mScratchComponents.Clear(false);
    mScratchTimers.Clear(false);
    for (u32 i = 0; i < mComponentTags.GetCount(); ++i) {
        HUDElement* component = static_cast<HUDElement*>(mComponentTags.GetValueAt(i));
        if (StartsWith(mComponentTags.GetKeyAt(i), start) && mComponents.Contains(component)) {
            mScratchComponents.Add(component);
        }
    }
    for (u32 i = 0; i < mActionTags.GetCount(); ++i) {
        HUDAction* action = static_cast<HUDAction*>(mActionTags.GetValueAt(i));
        if (StartsWith(mActionTags.GetKeyAt(i), start) && mActions.Contains(action)) {
            mScratchActions.Add(action);
        }
    }
    for (u32 i = 0; i < mTimerTags.GetCount(); ++i) {
        HUDTimer* timer = static_cast<HUDTimer*>(mTimerTags.GetValueAt(i));
        if (StartsWith(mTimerTags.GetKeyAt(i), start) && mTimers.Contains(timer)) {
            mScratchTimers.Add(timer);
        }
    }
    // A destroyed component may take others of this list with it, so the pointers left here are
    // only looked up again, not read.
    while (mScratchComponents.GetCount() != 0) {
        HUDElement* component = mScratchComponents[mScratchComponents.GetCount() - 1];
        mScratchComponents.RemoveLast();
        DestroyComponent(component);  // nothing for a child already gone
    }
    while (mScratchActions.GetCount() != 0) {
        HUDAction* action = mScratchActions[mScratchActions.GetCount() - 1];
        mScratchActions.RemoveLast();
        DestroyAction(action);
    }
    while (mScratchTimers.GetCount() != 0) {
        HUDTimer* timer = mScratchTimers[mScratchTimers.GetCount() - 1];
        mScratchTimers.RemoveLast();
        DestroyTimer(timer);
    }
}

// Works in order: offscreen outputs, components, actions, timers, then the shared pointers, font
// and sound bank. The tree can be filled again afterwards.
void HUDTree::Reset() {
    while (mOffscreenOutputs.GetCount() != 0) {
        DestroyOffscreenOutputAt(0);
    }
    mOffscreenOutputs.Clear(true);
    DestroyAllComponents();
    mComponents.Clear();
    mComponentTags.Clear(true);
    mRoots.Clear(true);
    mRootsInOrder = true;
    mModalStack.Clear(true);

    // The running actions are told they are no longer listed, and both work lists are emptied
    // while the actions still exist; the loop below frees them.
    for (u32 i = 0; i < mRunning.GetCount(); ++i) {
        mRunning[i]->listedRunning = 0;
    }
    mRunning.Clear(true);
    mDeferredStops.Clear(true);
    while (mActions.GetCount() != 0) {
        HUDAction* action = mActions.GetAt(mActions.GetCount() - 1);
        // Leaves the set before the delete, so the set does not name a freed action. The timers
        // below go the same way.
        mActions.Remove(action);
        MEM_DELETE(action);
    }
    mActions.Clear();
    mActionTags.Clear(true);

    while (mTimers.GetCount() != 0) {
        HUDTimer* timer = mTimers.GetAt(mTimers.GetCount() - 1);
        mTimers.Remove(timer);
        MEM_DELETE(timer);
    }
    mTimers.Clear();
    mTimerTags.Clear(true);

    opacityWaveTime = 0.0f;
    input.hovered = nullptr;
    input.previousFocused = nullptr;
    input.pressed = nullptr;
    input.captured = nullptr;
    input.underPointer = nullptr;
    mFocused = nullptr;
    // Gives back the reference the tree holds on its font.
    SetDefaultFont(nullptr);
    SetSoundBank(nullptr);
}

void HUDTree::DestroyAllComponents() {
    // Taking each component out of every list (scans and shifts of lists as
    // long as the tree) made a teardown quadratic: when all of them go, each
    // is only marked gone and the lists are emptied once. The order of
    // destruction is the same either way.
    mGoneComponents.Clear(false);
    // If the marks cannot be allocated, the flag stays false and each component is taken out of
    // the lists one at a time: slower, with the same result.
    mDestroyingAll = mGoneComponents.Reserve(mComponents.GetCount());
    if (mDestroyingAll) {
        for (u32 i = 0; i < mComponents.GetCount(); ++i) {
            mGoneComponents.Add(0);
        }
        // Cleared here in one go, since ForgetComponent returns early during a full teardown and
        // would leave them set.
        HUDElement** references[] = {&input.hovered, &input.previousFocused, &mFocused,
                                     &input.pressed, &input.captured,        &input.underPointer};
        for (HUDElement** reference : references) {
            *reference = nullptr;
        }
    }
    // Roots first: each takes its children with it.
    while (mRoots.GetCount() != 0) {
        HUDElement* root = mRoots[mRoots.GetCount() - 1];
        DestroyComponent(root);
        // In marking mode the root is still in the list and has to be taken off here; otherwise
        // ForgetComponent has done it. This also removes a root that is not registered, which
        // DestroyComponent ignores, so the loop moves on.
        if (mRoots.GetCount() != 0 && mRoots[mRoots.GetCount() - 1] == root) {
            mRoots.RemoveLast();
        }
    }
    // Components outside the root list (none unless something went wrong).
    if (mDestroyingAll) {
        // Counts down without going below zero: with 3 components it visits 2, 1 and 0. Those
        // already marked gone are passed over by DestroyComponent.
        for (u32 i = mComponents.GetCount(); i-- > 0;) {
            DestroyComponent(mComponents.GetAt(i));
        }
    } else {
        while (mComponents.GetCount() != 0) {
            DestroyComponent(mComponents.GetAt(mComponents.GetCount() - 1));
        }
    }
    if (mDestroyingAll) {
        // Lowered before the set is emptied, so IsComponentRegistered goes back to asking the set
        // and no longer needs the marks.
        mDestroyingAll = false;
        mComponents.Clear();
        mComponentTags.Clear(true);
        mModalStack.Clear(true);
    }
    mGoneComponents.Clear(true);
}

// [SECTION] focus, modal stack and z-order

bool HUDTree::SetFocus(HUDElement* component) {
    // Null or an unregistered component takes the focus away and counts as success.
    if (!mComponents.Contains(component)) {
        mFocused = nullptr;
        return true;
    }
    // A refusal leaves the present focus as it is.
    if (!component->HasFlags(HUDElement::kFlagVisible | HUDElement::kFlagActive | HUDElement::kFlagFocusable)) {
        return false;
    }
    mFocused = component;
    return true;
}

// A component is in the stack at most once; pushing it again fails and does not bring it to the
// top, which is the end of the list.
bool HUDTree::PushModalComponent(HUDElement* component) {
    if (!mComponents.Contains(component)) {
        return false;
    }
    for (u32 i = 0; i < mModalStack.GetCount(); ++i) {
        if (mModalStack[i] == component) {
            return false;
        }
    }
    return mModalStack.Add(component) >= 0;
}

// Returns true even if the component was not in the stack, so callers need not ask first.
bool HUDTree::RemoveModalComponent(const HUDElement* component) {
    for (u32 i = 0; i < mModalStack.GetCount(); ++i) {
        if (mModalStack[i] == component) {
            mModalStack.RemoveAt(i);
            break;
        }
    }
    return true;
}

void HUDTree::SortSiblings(Array<HUDElement*, kMemoryTagHUD>& list) {
    // The stamps record the positions before sorting. Components a, b, c with z-orders 2, 1, 2
    // come out as b, a, c: b passes a, while c stops behind a because its stamp is higher.
    const u32 count = list.GetCount();
    for (u32 i = 0; i < count; ++i) {
        list[i]->sortStamp = i;
    }
    // Insertion sort: the lists are short and mostly sorted, and it
    // allocates nothing. Stamps keep equal z-orders in their order.
    for (u32 i = 1; i < count; ++i) {
        HUDElement* item = list[i];
        u32 j = i;
        while (j > 0) {
            const HUDElement* before = list[j - 1];
            const bool after = before->GetZOrder() > item->GetZOrder() ||
                               (before->GetZOrder() == item->GetZOrder() && before->sortStamp > item->sortStamp);
            if (!after) {
                break;
            }
            list[j] = list[j - 1];
            --j;
        }
        list[j] = item;
    }
}

// While sorting is suspended neither the list nor mRootsInOrder changes, so an unsorted list stays
// marked as such.
void HUDTree::SortRootComponents(bool recursive) {
    if ((mFlags & kFlagSortingSuspended) != 0) {
        return;
    }
    SortSiblings(mRoots);
    mRootsInOrder = true;
    if (recursive) {
        for (u32 i = 0; i < mRoots.GetCount(); ++i) {
            if (mComponents.Contains(mRoots[i])) {
                SortChildComponents(mRoots[i], true);
            }
        }
    }
}

void HUDTree::SortChildComponents(HUDElement* component, bool recursive) {
    // The registry is asked before the component is read, so the order of these tests matters.
    if ((mFlags & kFlagSortingSuspended) != 0 || !mComponents.Contains(component) ||
        !component->IsContainerOrList()) {
        return;
    }
    Array<HUDElement*, kMemoryTagHUD>& children = component->GetChildren();
    for (u32 i = 0; i < children.GetCount(); ++i) {
        if (!mComponents.Contains(children[i])) {
            return;  // a stale child is never read
        }
    }
    SortSiblings(children);
    if (recursive) {
        for (u32 i = 0; i < children.GetCount(); ++i) {
            SortChildComponents(children[i], true);
        }
    }
}

// Moves one component to its place instead of sorting the list again, which gives a sorted result
// only if the other siblings are already in order.
void HUDTree::SortByZOrder(HUDElement* component) {
    // The component's z-order has changed: the roots stay in order only
    // when it is put back in its place below.
    if (!mComponents.Contains(component)) {
        return;  // a stale component is never read
    }
    HUDElement* parent = component->GetParent();
    // Remembered because the flag is lowered for every early return below. The old value comes
    // back at the end, not simply true: moving one component cannot repair roots that were out of
    // order before.
    const bool rootsInOrder = mRootsInOrder;
    if (parent == nullptr) {
        mRootsInOrder = false;
    }
    if ((mFlags & kFlagSortingSuspended) != 0) {
        return;
    }
    Array<HUDElement*, kMemoryTagHUD>& list = parent != nullptr ? parent->GetChildren() : mRoots;
    const u32 count = list.GetCount();
    // The count stands for "not found", as it is no valid position.
    u32 at = count;
    for (u32 i = 0; i < count; ++i) {
        if (list[i] == component) {
            at = i;
        } else if (!mComponents.Contains(list[i])) {
            return;  // a stale sibling is never read
        }
    }
    if (at == count) {
        return;
    }
    const u8 z = component->GetZOrder();
    // When neither neighbour is on the wrong side, the target stays at the current position and
    // nothing moves, so equal z-orders keep their order.
    u32 target = at;
    if (at > 0 && list[at - 1]->GetZOrder() > z) {
        // Toward the front: before the first sibling at or above z.
        target = 0;
        // With z-orders 1, 3, 5 and the component at 2 in last place, the target is 1 and the
        // result is 1, 2, 3, 5.
        while (target < at && list[target]->GetZOrder() < z) {
            ++target;
        }
    } else if (at + 1 < count && list[at + 1]->GetZOrder() < z) {
        // Toward the end: behind the first sibling at z, else before the
        // first one above it.
        target = at + 1;
        while (target < count && list[target]->GetZOrder() < z) {
            ++target;
        }
        // With the component at 4 in front of 1, 2, 4, 4, 6, the search stops at place 3, steps
        // behind that sibling to 4 and ends at 3 once the component's own place is taken off. It
        // then stands between the two others at 4.
        if (target < count && list[target]->GetZOrder() == z) {
            ++target;
        }
        --target;  // places counted without the component itself
    }
    // The siblings in between shift by one place, which keeps their order and frees the target;
    // with target equal to at, neither loop does anything.
    if (target < at) {
        for (u32 i = at; i > target; --i) {
            list[i] = list[i - 1];
        }
    } else {
        for (u32 i = at; i < target; ++i) {
            list[i] = list[i + 1];
        }
    }
    list[target] = component;
    if (parent == nullptr) {
        mRootsInOrder = rootsInOrder;
    }
}

// [SECTION] viewport, cursor and settings

void HUDTree::DeriveAspectRatio(const float* viewport, const HUDDisplay& display, float* ratio, float* inverse) {
    // The third and fourth viewport values scale the display's width and height. A full viewport
    // of 1 by 1 on 1920 x 1080 gives about 1.778 and an inverse of 0.5625.
    float across = viewport[2] * static_cast<float>(display.width);
    float down = viewport[3] * static_cast<float>(display.height);
    // A quarter turn swaps the sides, so the same display gives 0.5625; other rotations leave them
    // as they are.
    if (display.rotation == 90 || display.rotation == -90) {
        const float swap = across;
        across = down;
        down = swap;
    }
    // A height near zero gives 0 for both the ratio and its inverse, so no division by zero
    // reaches the caller.
    float value = std::fabs(down) < 1e-6f ? 0.0f : across / down;
    value *= display.pixelAspect;
    *ratio = value;
    *inverse = std::fabs(value) < 1e-6f ? 0.0f : 1.0f / value;
}

// False while the display has no size, so callers can keep their last ratio. Without an input
// device the rotation counts as 0.
bool HUDTree::ReadDisplay(HUDDisplay* display) {
    INPDevice::GetDisplaySize(&display->width, &display->height);
    const INPDevice* device = Kernel::GetInstance()->GetInputDevice();
    display->rotation = device != nullptr ? device->GetScreenOrientation() : 0;
    // The graphics device does not report a pixel aspect yet: square pixels.
    display->pixelAspect = 1.0f;
    return display->width != 0 && display->height != 0;
}

// Copies four floats, and ignores null. If the display has no size yet, the viewport is stored but
// both ratios keep their old values until the next call.
void HUDTree::SetViewport(const float* viewport) {
    if (viewport == nullptr) {
        return;
    }
    for (u32 i = 0; i < 4; ++i) {
        mViewport[i] = viewport[i];
    }
    HUDDisplay display;
    if (ReadDisplay(&display)) {
        DeriveAspectRatio(mViewport, display, &mAspectRatio, &mInverseAspectRatio);
    }
}

void HUDTree::SetCursorPosition(float x, float y) {
    INPDevice* device = Kernel::GetInstance()->GetInputDevice();
    // The next move is marked for suppression only if the device pointer was really set; the
    // tree's own position changes in either case, so this also works without a device.
    if (device != nullptr && device->IsInitialized()) {
        device->SetPointerPosition(x, y);
        input.suppressNextMove = 1;
    }
    input.pointer = {x, y};
}

void HUDTree::SetDefaultFont(Resource* font) {
    // More than a shortcut: the old font is released before the new one gains a reference, so
    // setting the same font again could free it if the tree held the last reference.
    if (font == mDefaultFont) {
        return;
    }
    if (mDefaultFont != nullptr) {
        mDefaultFont->Release();
    }
    mDefaultFont = font;
    if (font != nullptr) {
        font->AddRef();
    }
}
