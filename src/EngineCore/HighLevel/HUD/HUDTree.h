#pragma once

// HUDTree: a user's 2D interface. It owns the user's components, actions
// and timers, tags them, keeps the root components in z-order, holds the
// focus, the modal stack and the cursor, and runs its actions and timers
// once per frame.
//
// [SECTION] life of components, actions and timers
// [SECTION] enumeration and membership
// [SECTION] scheduling (HUDTreeUpdate.cpp)
// [SECTION] input (HUDInput*.cpp, HUDTreePointer*.cpp, HUDTreeKeys.cpp)
// [SECTION] focus, modal stack and z-order
// [SECTION] viewport, cursor and settings
// [SECTION] sounds (HUDTreeSound.cpp)
// [SECTION] offscreen outputs (HUDTreeOffscreen.cpp)
// [SECTION] integrity check (HUDTreeIntegrity.cpp)
//
// Every operation given a component, action or timer first checks that it
// is registered in this tree (a search by address), so stale or foreign
// pointers do nothing. Main thread only.

#include "EngineCore/HighLevel/HUD/HUDAction.h"
#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDOffscreenOutput.h"
#include "EngineCore/HighLevel/HUD/HUDTimer.h"
#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class GamePlayer;
class HUDTemplate;
class SNDDevice;
class SoundBank;

// The display the viewport's aspect ratio is measured on.
struct HUDDisplay {
    u16 width = 0;  // pixels; 0 and 0: no display
    u16 height = 0;
    i16 rotation = 0;  // degrees: 0, 90, -90 or 180
    float pixelAspect = 1.0f;
};

// Each tagged object's key, by the object's address: open addressing with
// linear probing and removal by backward shift, so that tagging and
// untagging cost the same however many objects are tagged (HUDTree.cpp).
class HUDObjectKeys {
public:
    // False when the object has a key already (the first stays) or when
    // the table cannot grow.
    bool Add(const void* object, const String& key);
    // The object's key, or null.
    const String* Find(const void* object) const;
    void Remove(const void* object);
    void Clear(bool freeMemory);
    u32 GetCount() const { return mCount; }

private:
    struct Slot {
        const void* object = nullptr;
        String key;
    };
    static u32 Home(const void* object, u32 mask);
    // The slot holding the object, or -1.
    i32 SlotOf(const void* object) const;
    bool Rehash(u32 capacity);

    Array<Slot, kMemoryTagHUD> mSlots;  // a power of two long, or empty
    u32 mCount = 0;
};

// Tags of one kind of object, sorted, with an index by hash for lookups
// by a caller's text (HUDTree.cpp).
class HUDTagTable : public SortedHashTable<String, void*, kMemoryTagHUD> {
    using Base = SortedHashTable<String, void*, kMemoryTagHUD>;

public:
    bool Add(const String& key, void* const& value) override {
        Changed();
        if (!Base::Add(key, value)) {
            return false;
        }
        mKeyOf.Add(value, key);
        return true;
    }
    void RemoveAt(u32 index) override {
        Changed();
        const String* key = index < GetCount() ? mKeyOf.Find(GetValueAt(index)) : nullptr;
        if (key != nullptr && HashTableKey<String>::Compare(*key, GetKeyAt(index)) == 0) {
            mKeyOf.Remove(GetValueAt(index));
        }
        Base::RemoveAt(index);
    }
    void Clear(bool freeMemory) override {
        Changed();
        mIndex.Clear(freeMemory);
        mKeyOf.Clear(freeMemory);
        Base::Clear(freeMemory);
    }
    bool Copy(const HashTable& other) override {
        Changed();
        mKeyOf.Clear(false);
        if (!Base::Copy(other)) {
            return false;
        }
        for (u32 i = 0; i < GetCount(); ++i) {
            mKeyOf.Add(GetValueAt(i), GetKeyAt(i));
        }
        return true;
    }
    // Find for a text: an empty one is the empty key.
    bool FindText(const char* text, u32* index) const;
    // The entry whose value is the object: its key looked up by object,
    // then by key; an object tagged twice falls back to a scan.
    bool FindObject(const void* object, u32* index) const;

private:
    struct Slot {
        u32 hash;
        u32 index;
    };
    bool BuildIndex() const;

    mutable Array<Slot, kMemoryTagHUD> mIndex;
    mutable bool mIndexed = false;
    // Lookups since the last change: the index is sorted again only once
    // the table has stopped changing for a while.
    mutable u32 mLookupsSinceChange = 0;
    void Changed() {
        mIndexed = false;
        mLookupsSinceChange = 0;
    }
    // Each tagged object's key (its first, when tagged twice), so that an
    // object's tag goes without a scan of every tag.
    HUDObjectKeys mKeyOf;
};

// Objects a set holds: creation order for enumeration, and the same
// pointers sorted by address for membership.
template <typename T>
class HUDObjectSet {
public:
    u32 GetCount() const { return mOrder.GetCount(); }
    T* GetAt(u32 index) const { return index < mOrder.GetCount() ? mOrder[index] : nullptr; }
    bool Contains(const T* object) const;
    // Place of the object in address order, or -1.
    i32 IndexOf(const T* object) const;
    bool Add(T* object);
    void Remove(const T* object);
    void Clear() {
        mOrder.Clear(true);
        mSorted.Clear(true);
    }

private:
    // First place whose address is at or above the object's.
    u32 LowerBound(const T* object) const;

    Array<T*, kMemoryTagHUD> mOrder;
    Array<T*, kMemoryTagHUD> mSorted;
};

class INPDevice;

class HUDTree : public RefCounted {
public:
    static constexpr u32 kFlagSortingSuspended = 0x1;
    static constexpr u32 kPointerButtonCount = 8;

    // Input state that input processing reads and writes; the tree clears
    // the component references when they name a destroyed component.
    struct InputState {
        HUDElement* hovered = nullptr;
        HUDElement* previousFocused = nullptr;
        HUDElement* pressed = nullptr;
        HUDElement* captured = nullptr;
        HUDElement* underPointer = nullptr;
        float pressPositions[kPointerButtonCount][2] = {};
        Vector2 pointer = {0.0f, 0.0f};  // the cursor position, -1..1
        Vector2 previousPointer = {0.0f, 0.0f};
        u8 cursorShape = 1;  // 1: chosen by the input
        u8 cursorVisible = 1;
        u8 suppressNextMove = 1;

        // Frame snapshot of the input device (HUDInput.cpp). Flags are
        // bytes; sets of keys are 256 bits, of buttons 8.
        static constexpr u32 kTouchCount = 8;
        static constexpr u32 kJoypadCount = 8;
        static constexpr u32 kJoypadChangeFlagCount = 7;
        struct Touch {
            u8 state = 0;  // non-zero while touching
            u8 unused = 0;
            float x = 0.0f;
            float y = 0.0f;
        };
        struct KeyEvent {
            u16 character = 0;
            u8 keyCode = 0;
            u8 down = 0;
        };
        struct Joypad {
            Vector2 sticks[3] = {};
            Vector2 previousSticks[3] = {};
            Vector3 motions[2] = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};
            Vector3 previousMotions[2] = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};
            Vector3 irPoints[4] = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};
            Vector3 previousIRPoints[4] = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};
            Vector2 irPointer = {0.0f, 0.0f};
            Vector2 previousIRPointer = {0.0f, 0.0f};
            Vector3 irRayOrigin = {0.0f, 0.0f, 0.0f};
            Vector3 irRayEnd = {0.0f, 0.0f, 0.0f};
            u32 buttons = 0;
            u32 previousButtons = 0;
            float pressures[32] = {};
            float previousPressures[32] = {};
            // Sticks 0-2, motions 0-1, infrared points, infrared pointer.
            u8 changed[kJoypadChangeFlagCount] = {};
        };

        u8 keyboardAvailable = 0;
        u32 keysDown[8] = {};
        u32 keysPressed[8] = {};
        u32 keysReleased[8] = {};
        Array<KeyEvent, kMemoryTagHUD> keyEvents;
        u8 pointerAvailable = 0;
        u8 pointerMoved = 0;
        u8 pointerInside = 0;
        i8 wheel = 0;
        u8 buttonsDown = 0;
        u8 buttonsPressed = 0;
        u8 buttonsReleased = 0;
        Vector3 rayOrigin = {0.0f, 0.0f, 0.0f};
        Vector3 rayEnd = {0.0f, 0.0f, 0.0f};
        Touch touches[kTouchCount];
        Touch previousTouches[kTouchCount];
        u8 touchBegins = 0;
        u8 touchChanged = 0;
        u8 touchEnds = 0;
        u8 joypadsAvailable = 0;
        Joypad joypads[kJoypadCount];
        u8 frameCursorShape = 0;
        u8 deviceWarned = 0;  // the missing-device warning was logged

        // Pointer interaction (HUDTreePointer.cpp).
        i32 partUnderPointer = 0;
        i32 rowUnderPointer = -1;
        i32 pressedPart = 0;
        i32 pressedRow = -1;
        u8 pressFrames = 0;
        u8 tapArmed = 0;
        float dragValue = 0.0f;
        float dragSpeed = 0.0f;
        Array<HUDAction*, kMemoryTagHUD> actionsToStart;

        bool IsKeyIn(const u32* set, u32 key) const { return (set[(key & 255u) >> 5] >> (key & 31u) & 1u) != 0; }
    };

    // [SECTION] input (HUDInput*.cpp, HUDTreePointer*.cpp, HUDTreeKeys.cpp)
    // Once a frame: the focus check, the snapshot, keys and pointer on the
    // components, the focus actions, then the scripts' input events.
    // pointerBlocked: no component is under the pointer (a full-screen
    // movie plays).
    virtual void UpdateFromInput(bool pointerBlocked);
    void ReadInputState(INPDevice* device);
    // The eight joypads' part of the snapshot, read while any is there.
    void ReadJoypadState(INPDevice* device);
    // The pointer's world ray through the owner's camera; kept without one.
    void UpdatePointerRay();
    // The focused component takes the frame's keys (HUDTreeKeys.cpp).
    void ApplyKeysToFocus();
    // Pointer button 0 on the components (HUDTreePointer.cpp).
    void ApplyPointer(bool pointerBlocked);
    // Keys on the focused component, the pointer ray, the pointer on the
    // components, then the collected actions start.
    void UpdateComponentsFromInput(bool pointerBlocked);
    void PostInputEvents();
    // Hit testing: points in HUD space (-1..1 across the viewport).
    HUDElement* GetComponentAtPoint(Vector2 point);
    // part and row are written only for a result that is not a container.
    HUDElement* PickComponent(Vector2 point, i32* part, i32* row);
    i32 GetComponentPartAtPoint(Vector2 point, const HUDElement* component, float aspect) const;
    i32 GetListRowAtPoint(Vector2 point, const HUDElement* list) const;
    // aspect: 1 on entry; multiplied by each level's height over width.
    Vector2 PointToComponentSpace(Vector2 point, const HUDElement* component, float* aspect) const;
    void UpdateListDragScroll(HUDElement* list);
    // A registered, visible, opaque component not ignored by the pointer
    // whose box (and ellipse) holds the point; children need a size.
    bool IsPickCandidate(const HUDElement* component, Vector2 point, float aspect, bool root) const;
    HUDElement* PickInside(HUDElement* container, Vector2 point, float aspect, i32* part, i32* row, u32 depth);

    HUDTree();
    // Resets the tree, then frees its lists.
    ~HUDTree() override;
    HUDTree(const HUDTree&) = delete;
    HUDTree& operator=(const HUDTree&) = delete;

    // Drops one reference; the last one destroys a tree made with MEM_NEW.
    void Release() override;

    // The user the tree belongs to (not counted).
    GamePlayer* GetOwner() const { return mOwner; }
    void SetOwner(GamePlayer* owner) { mOwner = owner; }

    // [SECTION] life of components, actions and timers
    // A tag (null for none; "" is a tag) already in use of that kind gives
    // null and a warning.
    HUDElement* CreateComponent(u32 kind, const char* tag);
    HUDAction* CreateAction(const char* tag);
    HUDTimer* CreateTimer(const char* tag);
    // Destroys the component and its children.
    void DestroyComponent(HUDElement* component);
    void DestroyAction(HUDAction* action);
    void DestroyTimer(HUDTimer* timer);
    // Destroys every component, action and timer tagged prefix + "...".
    void DestroyTemplateInstance(const char* prefix);
    // Creates the template's components, actions and timers under
    // prefix + "." + their tags (HUDTreeTemplate.cpp) and starts its start
    // action; false only for a null template or prefix. No rollback: a
    // refused item leaves the others.
    bool InstantiateTemplate(const HUDTemplate* source, const char* prefix);
    // Destroys everything but the viewport, aspect ratio, cursor and
    // text-shadow colour.
    void Reset();

    HUDAction* GetActionByTag(const char* tag) const;
    HUDElement* GetComponentByTag(const char* tag) const;
    HUDTimer* GetTimerByTag(const char* tag) const;
    // The object's tag ("" for the empty tag), or null when untagged.
    const char* GetComponentTag(const HUDElement* component) const;
    const char* GetActionTag(const HUDAction* action) const;
    const char* GetTimerTag(const HUDTimer* timer) const;

    // [SECTION] enumeration and membership (creation order)
    u32 GetComponentCount() const { return mComponents.GetCount(); }
    HUDElement* GetComponentAt(u32 index) const { return mComponents.GetAt(index); }
    u32 GetActionCount() const { return mActions.GetCount(); }
    HUDAction* GetActionAt(u32 index) const { return mActions.GetAt(index); }
    u32 GetTimerCount() const { return mTimers.GetCount(); }
    HUDTimer* GetTimerAt(u32 index) const { return mTimers.GetAt(index); }
    bool IsComponentRegistered(const HUDElement* component) const;
    bool IsActionRegistered(const HUDAction* action) const { return mActions.Contains(action); }
    bool IsTimerRegistered(const HUDTimer* timer) const { return mTimers.Contains(timer); }
    u32 GetRootComponentCount() const { return mRoots.GetCount(); }
    HUDElement* GetRootComponentAt(u32 index) const { return index < mRoots.GetCount() ? mRoots[index] : nullptr; }
    // Appends to the root list unless the component is there already.
    void AddRootComponent(HUDElement* component);
    void RemoveRootComponent(const HUDElement* component);

    // [SECTION] scheduling
    // False for an unregistered or already running action.
    bool StartAction(HUDAction* action);
    bool StartActionByTag(const char* tag) { return StartAction(GetActionByTag(tag)); }
    // Deferred: removed at the end of the (next) update.
    void StopAction(HUDAction* action, bool deferred);
    // Plays the action to its end at once, then stops it.
    void FinishAction(HUDAction* action, bool deferred);
    void StopAllActions(bool deferred);
    void FinishAllActions(bool deferred);
    void PauseAllActions() { SetRunningPaused(1); }
    void ResumeAllActions() { SetRunningPaused(0); }
    bool IsActionRunning(const HUDAction* action) const;
    bool IsActionStopPending(const HUDAction* action) const;
    u32 GetRunningActionCount() const { return mRunning.GetCount(); }
    // Timers, then the running actions, then the deferred stops. False
    // (nothing done) during the kernel's stop request. A non-finite or
    // negative dt counts as 0. Virtual, as are the other calls of the
    // game's frame, so game tests can journal them.
    virtual bool Update(float dt);

    // [SECTION] focus, modal stack and z-order
    HUDElement* GetFocusedElement() const { return mFocused; }
    // A registered component that is visible, active and focusable takes
    // the focus (true); another registered one leaves it (false); null or
    // an unregistered one clears it (true).
    bool SetFocus(HUDElement* component);
    // False for null, unregistered or already pushed.
    bool PushModalComponent(HUDElement* component);
    bool RemoveModalComponent(const HUDElement* component);
    u32 GetModalComponentCount() const { return mModalStack.GetCount(); }
    // The active modal component (the last pushed), or null.
    HUDElement* GetModalComponent() const {
        return mModalStack.GetCount() != 0 ? mModalStack[mModalStack.GetCount() - 1] : nullptr;
    }
    void SetSortingSuspended(bool suspended) {
        mFlags = suspended ? (mFlags | kFlagSortingSuspended) : (mFlags & ~kFlagSortingSuspended);
    }
    void SortByZOrder(HUDElement* component);
    void SortRootComponents(bool recursive);
    void SortChildComponents(HUDElement* component, bool recursive);

    // [SECTION] viewport, cursor and settings
    // x, y, width, height as fractions, or null to keep the stored one.
    virtual void SetViewport(const float* viewport);
    const float* GetViewport() const { return mViewport; }
    float GetAspectRatio() const { return mAspectRatio; }
    // Width over height of a viewport measured elsewhere; the inverse
    // follows (0 and 0 below 1e-6 or when not finite).
    void SetAspectRatio(float ratio) {
        const bool usable = ratio >= 1e-6f && ratio <= 1e6f;
        mAspectRatio = usable ? ratio : 0.0f;
        mInverseAspectRatio = usable ? 1.0f / ratio : 0.0f;
    }
    float GetInverseAspectRatio() const { return mInverseAspectRatio; }
    // (width W) / (height H) on the display, turned for a rotation of 90 or
    // -90, times the pixel aspect; 0 when a divisor is below 1e-6.
    static void DeriveAspectRatio(const float* viewport, const HUDDisplay& display, float* ratio, float* inverse);
    // The display as the host surface gives it; false without one.
    static bool ReadDisplay(HUDDisplay* display);
    // Moves the input device's pointer too while it is initialised.
    void SetCursorPosition(float x, float y);
    Vector2 GetCursorPosition() const { return input.pointer; }
    // Counted: the same font again changes nothing.
    void SetDefaultFont(Resource* font);
    Resource* GetDefaultFont() const { return mDefaultFont; }
    void SetDefaultTextShadowColor(u32 rgba) { mDefaultTextShadowColor = rgba; }
    u32 GetDefaultTextShadowColor() const { return mDefaultTextShadowColor; }

    // [SECTION] sounds (HUDTreeSound.cpp)
    // Sounds are addressed by their bank index; the tree keeps the device
    // channel of each index (-1 for none). Without a bank or a sound
    // device every operation does nothing and the queries answer false or
    // 0; indexes at or past the bank's next index are ignored.
    // Counted; a different bank stops every sound first.
    void SetSoundBank(SoundBank* bank);
    SoundBank* GetSoundBank() const { return mSoundBank; }
    // Plays the sound, or resumes a paused one with the new volume and
    // looping; a sound that plays already is left alone.
    void PlaySound(u32 index, float volume, bool loop);
    void PauseSound(u32 index);
    void ResumeSound(u32 index);
    void StopSound(u32 index);
    void SetSoundVolume(u32 index, float volume);
    // Nothing while the device is suspended.
    void StopAllSounds();
    bool HasSoundChannel(u32 index) const;
    bool IsSoundPaused(u32 index) const;
    float GetSoundPlaybackProgress(u32 index) const;
    // Entries of channels that no longer play become -1 (HUDTree::Update).
    void UpdateSoundChannels();
    u32 GetSoundChannelListSize() const { return mSoundChannels.GetCount(); }

    // [SECTION] offscreen outputs
    // The output drawing into the render map of that name (without folder),
    // created on demand from the current resource folder; null when the
    // map cannot be had.
    HUDOffscreenOutput* GetOffscreenOutput(const String& name);
    // Moves a root component into the named output (out of any other one
    // first), or with "" back to the end of the root list; an output left
    // empty is destroyed.
    bool SetComponentOffscreenOutput(HUDElement* component, const String& name);
    // Its components go back to the root list first.
    void DestroyOffscreenOutputAt(u32 index);
    // Takes the component out of any output (destroying one left empty)
    // without putting it back on screen: for a component that gains a
    // parent or is destroyed.
    void RemoveFromOffscreenOutputs(const HUDElement* component);
    u32 GetOffscreenOutputCount() const { return mOffscreenOutputs.GetCount(); }
    HUDOffscreenOutput* GetOffscreenOutputAt(u32 index) const {
        return index < mOffscreenOutputs.GetCount() ? mOffscreenOutputs.GetValueAt(index) : nullptr;
    }
    const String& GetOffscreenOutputNameAt(u32 index) const { return mOffscreenOutputs.GetKeyAt(index); }

    // [SECTION] integrity check
    // Logs each reference to a destroyed object; true when there is none.
    bool CheckIntegrity() const;

    InputState input;
    float opacityWaveTime = 0.0f;
    // Cells read by the lists' searches for the cells holding a component;
    // tests and benchmarks read it to see a list's teardown stay linear.
    u64 listCellsSearched = 0;

private:
    using TagTable = HUDTagTable;

    // Null when the tag is in use (after the warning); "component",
    // "action" or "timer" name the kind in the messages.
    bool IsTagFree(const TagTable& tags, const char* tag, const char* what) const;
    void AddTag(TagTable& tags, const char* tag, void* object, const char* what);
    static void RemoveTag(TagTable& tags, const void* object);
    static const char* FindTag(const TagTable& tags, const void* object);
    static void* FindByTag(const TagTable& tags, const char* tag);
    void ForgetComponent(const HUDElement* component);
    void DestroyAllComponents();
    void SetRunningPaused(u8 paused);
    static void SortSiblings(Array<HUDElement*, kMemoryTagHUD>& list);
    // Table position of the output holding the component, or -1.
    i32 FindOffscreenOutputOf(const HUDElement* component) const;
    // The channel entry of an index, the list grown to hold it; null
    // without a bank, past its indexes or when the list cannot grow.
    i32* ReachSoundChannel(u32 index);
    // The entry when the list holds it, else -1.
    i32 GetSoundChannel(u32 index) const;

    // Keeps mRootsInOrder for a component about to be appended to mRoots.
    void NoteRootAppend(const HUDElement* component);

    u32 mFlags = 0;
    TagTable mComponentTags;
    TagTable mActionTags;
    TagTable mTimerTags;
    SortedHashTable<String, HUDOffscreenOutput*, kMemoryTagHUD> mOffscreenOutputs;
    HUDObjectSet<HUDElement> mComponents;
    HUDObjectSet<HUDAction> mActions;
    HUDObjectSet<HUDTimer> mTimers;
    Array<HUDElement*, kMemoryTagHUD> mModalStack;
    Array<HUDElement*, kMemoryTagHUD> mRoots;
    // True while mRoots is in ascending z-order: picking then stops at the
    // first hit from the end.
    bool mRootsInOrder = true;
    Array<HUDAction*, kMemoryTagHUD> mRunning;
    Array<HUDAction*, kMemoryTagHUD> mDeferredStops;
    Array<HUDAction*, kMemoryTagHUD> mScratchActions;
    Array<HUDElement*, kMemoryTagHUD> mScratchComponents;
    Array<HUDTimer*, kMemoryTagHUD> mScratchTimers;
    HUDElement* mFocused = nullptr;
    float mViewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    float mAspectRatio = 1.0f;
    float mInverseAspectRatio = 1.0f;
    Resource* mDefaultFont = nullptr;
    u32 mDefaultTextShadowColor = 0;
    GamePlayer* mOwner = nullptr;
    SoundBank* mSoundBank = nullptr;
    Array<i32, kMemoryTagHUD> mSoundChannels;
    // While every component is destroyed at once: one flag per place of
    // mComponents, set when that component is gone.
    Array<u8, kMemoryTagHUD> mGoneComponents;
    bool mDestroyingAll = false;
};

template <typename T>
u32 HUDObjectSet<T>::LowerBound(const T* object) const {
    u32 lo = 0;
    u32 hi = mSorted.GetCount();
    while (lo < hi) {
        const u32 mid = (lo + hi) / 2;
        if (HashTableKey<const T*>::Compare(mSorted[mid], object) < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

template <typename T>
bool HUDObjectSet<T>::Contains(const T* object) const {
    if (object == nullptr) {
        return false;
    }
    const u32 at = LowerBound(object);
    return at < mSorted.GetCount() && mSorted[at] == object;
}

template <typename T>
i32 HUDObjectSet<T>::IndexOf(const T* object) const {
    if (object == nullptr) {
        return -1;
    }
    const u32 at = LowerBound(object);
    return at < mSorted.GetCount() && mSorted[at] == object ? static_cast<i32>(at) : -1;
}

template <typename T>
bool HUDObjectSet<T>::Add(T* object) {
    if ((mOrder.GetCount() == mOrder.GetCapacity() && !mOrder.Grow(0)) ||
        (mSorted.GetCount() == mSorted.GetCapacity() && !mSorted.Grow(0))) {
        return false;
    }
    mSorted.InsertAt(LowerBound(object), object);
    mOrder.Add(object);
    return true;
}

template <typename T>
void HUDObjectSet<T>::Remove(const T* object) {
    const u32 at = LowerBound(object);
    if (at >= mSorted.GetCount() || mSorted[at] != object) {
        return;
    }
    mSorted.RemoveAt(at);
    // From the back: the objects made last usually go first (a list's
    // cells, a template instance's components).
    for (u32 i = mOrder.GetCount(); i-- > 0;) {
        if (mOrder[i] == object) {
            mOrder.RemoveAt(i);
            return;
        }
    }
}
