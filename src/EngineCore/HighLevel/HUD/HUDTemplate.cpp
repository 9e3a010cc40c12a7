/*
 * Fills, searches and empties the three tag-keyed tables of a template, and reports the resources
 * its components use. The tables hold plain pointers to descriptions the template owns: the adding
 * methods allocate them, and every removal ends in the method that takes a table position, which
 * frees them. Components form a tree only through their parent tags, so finding children means
 * scanning the table, and damaged links can close into rings that have to be dropped separately.
 * Each resource field of a component is a counted reference, released when its description is
 * freed.
 */
#include "EngineCore/HighLevel/HUD/HUDTemplate.h"

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace {

constexpr u32 kLogGeneral = 0;

// Uses the HashTableKey comparison, where 0 means equal, so parent tags are matched by the key
// rule and not by one of their own.
bool SameTag(const String& a, const String& b) {
    return HashTableKey<String>::Compare(a, b) == 0;
}

// Takes the pointer by reference and nulls it, so a second call on the same field does nothing.
void ReleaseReference(Resource*& resource) {
    if (resource != nullptr) {
        resource->Release();
        resource = nullptr;
    }
}

// One reference of a dependency walk: nested asks the resource for its
// own dependencies, with the option byte when forwarded.
struct DependencyStep {
    Resource* resource;
    bool nested;
    bool forwardOption;
};

}  // namespace

HUDTemplate::HUDTemplate() : Resource(kType) {
    SetFlag(kFlagSavable);
}

// The descriptions are freed before the tables are cleared, because the tables hold the only
// pointers to them.
HUDTemplate::~HUDTemplate() {
    RemoveAllComponentDescriptions();
    RemoveAllActionDescriptions();
    RemoveAllTimerDescriptions();
    mStartAction.Clear();
    mComponents.Clear(true);
    mActions.Clear(true);
    mTimers.Clear(true);
}

Resource* HUDTemplate::Create() {
    HUDTemplate* created = MEM_NEW(kMemoryTagHUD, HUDTemplate);
    if (created == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate hud template");
    }
    return created;
}

// [SECTION] adding

HUDComponentDescription* HUDTemplate::AddComponentDescription(const String& tag, u8 kind) {
    // Refused before anything is allocated, so a description already stored under the tag is never
    // replaced.
    if (tag.IsEmpty() || mComponents.Find(tag, nullptr)) {
        return nullptr;
    }
    HUDComponentDescription* description = MEM_NEW(kMemoryTagHUD, HUDComponentDescription);
    if (description == nullptr) {
        return nullptr;
    }
    description->kind = kind;
    // Until the insert succeeds the table does not own the description, so it is deleted here. No
    // resource has been set yet, hence no reference to release.
    if (!mComponents.Add(tag, description)) {
        MEM_DELETE(description);
        return nullptr;
    }
    return description;
}

// Same steps as for a component: refuse, allocate, insert, and undo the allocation if the insert
// fails. The returned pointer stays owned by the table.
HUDActionDescription* HUDTemplate::AddActionDescription(const String& tag) {
    if (tag.IsEmpty() || mActions.Find(tag, nullptr)) {
        return nullptr;
    }
    HUDActionDescription* description = MEM_NEW(kMemoryTagHUD, HUDActionDescription);
    if (description == nullptr) {
        return nullptr;
    }
    if (!mActions.Add(tag, description)) {
        MEM_DELETE(description);
        return nullptr;
    }
    return description;
}

HUDTimerDescription* HUDTemplate::AddTimerDescription(const String& tag) {
    if (tag.IsEmpty() || mTimers.Find(tag, nullptr)) {
        return nullptr;
    }
    HUDTimerDescription* description = MEM_NEW(kMemoryTagHUD, HUDTimerDescription);
    if (description == nullptr) {
        return nullptr;
    }
    if (!mTimers.Add(tag, description)) {
        MEM_DELETE(description);
        return nullptr;
    }
    return description;
}

// The position is meaningful only when Find succeeds. The result belongs to the template and is
// invalid once its entry is removed.
HUDComponentDescription* HUDTemplate::FindComponentDescription(const String& tag) const {
    u32 at = 0;
    return mComponents.Find(tag, &at) ? mComponents.GetValueAt(at) : nullptr;
}

HUDActionDescription* HUDTemplate::FindActionDescription(const String& tag) const {
    u32 at = 0;
    return mActions.Find(tag, &at) ? mActions.GetValueAt(at) : nullptr;
}

HUDTimerDescription* HUDTemplate::FindTimerDescription(const String& tag) const {
    u32 at = 0;
    return mTimers.Find(tag, &at) ? mTimers.GetValueAt(at) : nullptr;
}

// [SECTION] removing

void HUDTemplate::FreeComponentDescription(HUDComponentDescription* d) {
    // Must name every Resource field of the description: these are raw pointers, so deleting the
    // description would not give back a reference left out here. A new field belongs in the steps
    // of CollectDependencies as well.
    Resource** const order[] = {
        &d->backgroundImage,          &d->label.font,
        &d->edit.font,                &d->button.font,
        &d->listFont,                 &d->movie,
        &d->listItemImage,            &d->listSelectedItemImage,
        &d->listScrollBarImages[1],   &d->listScrollBarImages[0],
        &d->listScrollBarImages[4],   &d->listScrollBarImages[3],
        &d->listScrollBarImages[2],   &d->listScrollBarImages[7],
        &d->listScrollBarImages[6],   &d->listScrollBarImages[5],
        &d->sliderThumbImage,         &d->renderMap,
        &d->pixelMap,                 &d->check.font,
        &d->checkCheckedImage,        &d->checkUncheckedImage,
    };
    for (Resource** field : order) {
        ReleaseReference(*field);
    }
    MEM_DELETE(d);
}

void HUDTemplate::RemoveComponentDescription(const String& tag) {
    // A work list of tags whose children go first: the deepest first child
    // is removed before its parent, and the scan restarts after each
    // removal.
    Array<String, kMemoryTagHUD> pending;
    if (pending.Add(tag) < 0) {
        return;
    }
    while (pending.GetCount() != 0) {
        // This reference points into pending, so it must not be used after the list grows or
        // shrinks. For A with children B and C, and D below B, the removal order is D, B, C, A if
        // B comes before C in the table.
        const String& top = pending[pending.GetCount() - 1];
        i32 child = -1;
        for (u32 i = 0; i < mComponents.GetCount(); ++i) {
            if (SameTag(mComponents.GetValueAt(i)->parentTag, top)) {
                child = static_cast<i32>(i);
                break;
            }
        }
        if (child >= 0) {
            const String& childTag = mComponents.GetKeyAt(static_cast<u32>(child));
            bool onList = false;
            for (u32 i = 0; i < pending.GetCount() && !onList; ++i) {
                onList = SameTag(pending[i], childTag);
            }
            // A ring would come back to a tag on the list: that one goes alone.
            if (onList || pending.Add(childTag) < 0) {
                // If A and B name each other as parent, removing A lists A and B, then finds A
                // again below B and removes it here; B follows, and the last lookup of A finds
                // nothing. A failed Add also ends here, so each pass still makes progress.
                RemoveComponentDescriptionAt(static_cast<u32>(child));
            }
            continue;
        }
        u32 at = 0;
        if (mComponents.Find(top, &at)) {
            RemoveComponentDescriptionAt(at);
        }
        pending.RemoveAt(pending.GetCount() - 1);
    }
}

void HUDTemplate::RemoveComponentDescriptionAt(u32 index) {
    if (index >= mComponents.GetCount()) {
        return;
    }
    // The pointer is fetched before the entry goes, and freed after, so the table never holds a
    // freed description.
    HUDComponentDescription* description = mComponents.GetValueAt(index);
    mComponents.RemoveAt(index);
    FreeComponentDescription(description);
}

void HUDTemplate::RemoveAllComponentDescriptions() {
    // Everything goes: table order, without the parent scans.
    while (mComponents.GetCount() != 0) {
        RemoveComponentDescriptionAt(mComponents.GetCount() - 1);
    }
}

void HUDTemplate::RemoveActionDescription(const String& tag) {
    u32 at = 0;
    if (mActions.Find(tag, &at)) {
        RemoveActionDescriptionAt(at);
    }
}

// An index past the end is ignored. An action holds only strings, so a plain delete is enough.
void HUDTemplate::RemoveActionDescriptionAt(u32 index) {
    if (index >= mActions.GetCount()) {
        return;
    }
    HUDActionDescription* description = mActions.GetValueAt(index);
    mActions.RemoveAt(index);
    MEM_DELETE(description);
}

void HUDTemplate::RemoveAllActionDescriptions() {
    while (mActions.GetCount() != 0) {
        RemoveActionDescriptionAt(mActions.GetCount() - 1);
    }
}

void HUDTemplate::RemoveTimerDescription(const String& tag) {
    u32 at = 0;
    if (mTimers.Find(tag, &at)) {
        RemoveTimerDescriptionAt(at);
    }
}

// Like an action, a timer description has no resource references to release.
void HUDTemplate::RemoveTimerDescriptionAt(u32 index) {
    if (index >= mTimers.GetCount()) {
        return;
    }
    HUDTimerDescription* description = mTimers.GetValueAt(index);
    mTimers.RemoveAt(index);
    MEM_DELETE(description);
}

void HUDTemplate::RemoveAllTimerDescriptions() {
    while (mTimers.GetCount() != 0) {
        RemoveTimerDescriptionAt(mTimers.GetCount() - 1);
    }
}

void HUDTemplate::RemoveParentRings() {
    // Each description is walked up once: 0 not seen, 1 on the current
    // walk, 2 finished, 3 on a ring.
    const u32 count = mComponents.GetCount();
    Array<u8, kMemoryTagHUD> state;
    Array<u32, kMemoryTagHUD> walk;
    // Reserving both arrays up front leaves no allocation to fail in the middle of a walk. Without
    // the memory the table stays as it is.
    if (count == 0 || !state.Reserve(count) || !walk.Reserve(count)) {
        return;
    }
    for (u32 i = 0; i < count; ++i) {
        state.Add(0);
    }
    bool anyRing = false;
    // An entry has one parent at most, so a walk ends at an entry whose parent is not found, at
    // one already finished, or back on itself. Take A below B, with B and C naming each other: the
    // walk A, B, C returns to B, so B and C get 3 and are removed, while A gets 2 and stays.
    for (u32 start = 0; start < count; ++start) {
        walk.Clear(false);
        u32 at = start;
        bool ring = false;
        while (true) {
            if (state[at] != 0) {
                // Back to an entry of this walk: a ring from there on.
                ring = state[at] == 1;
                break;
            }
            state[at] = 1;
            walk.Add(at);
            u32 parent = 0;
            if (!mComponents.Find(mComponents.GetValueAt(at)->parentTag, &parent)) {
                break;
            }
            at = parent;
        }
        bool onRing = false;
        for (u32 i = 0; i < walk.GetCount(); ++i) {
            // Turns true at the entry the walk came back to and stays true for the rest, so the
            // path leading up to the ring is spared.
            onRing = onRing || (ring && walk[i] == at);
            state[walk[i]] = onRing ? 3 : 2;
        }
        anyRing = anyRing || ring;
    }
    if (!anyRing) {
        return;
    }
    // Goes backwards so that a removal does not shift the entries still to be checked, whose
    // positions must match state. The warning comes first because the tag goes with its entry.
    for (u32 i = count; i-- > 0;) {
        if (state[i] == 3) {
            Log::WarningF(3, "HUD template : component '%s' is its own ancestor, ignored",
                          mComponents.GetKeyAt(i).GetText());
            RemoveComponentDescriptionAt(i);
        }
    }
}

// [SECTION] dependencies

bool HUDTemplate::CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly,
                                      u8 passThrough) {
    bool added = false;
    for (u32 i = 0; i < mComponents.GetCount(); ++i) {
        const HUDComponentDescription* d = mComponents.GetValueAt(i);
        // The first flag asks the resource for its own dependencies, the second hands passThrough
        // on to it. Rows with a false first flag are only listed themselves.
        const DependencyStep steps[] = {
            {d->backgroundImage, false, false},
            {d->label.font, true, true},
            {d->edit.font, true, true},
            {d->check.font, true, true},
            {d->checkCheckedImage, true, true},
            {d->checkUncheckedImage, true, true},
            {d->button.font, true, true},
            {d->listFont, true, true},
            {d->movie, true, false},
            {d->renderMap, true, false},
            {d->pixelMap, true, false},
            {d->listItemImage, false, false},
            {d->listSelectedItemImage, false, false},
            {d->listScrollBarImages[1], false, false},
            {d->listScrollBarImages[0], false, false},
            {d->listScrollBarImages[4], false, false},
            {d->listScrollBarImages[3], false, false},
            {d->listScrollBarImages[2], false, false},
            {d->listScrollBarImages[7], false, false},
            {d->listScrollBarImages[6], false, false},
            {d->listScrollBarImages[5], false, false},
            {d->sliderThumbImage, false, false},
        };
        for (const DependencyStep& step : steps) {
            Resource* resource = step.resource;
            if (resource == nullptr) {
                continue;
            }
            if ((typeFilter == kAllTypes || typeFilter == resource->GetType()) &&
                (!selectedOnly || resource->TestFlag4())) {
                // The call stands left of the || on purpose: with added first, everything after
                // the first success would be skipped.
                added = AddResourceReference(list, resource->GetType(), resource->GetName()) || added;
            }
            // Done even when the filters above rejected the resource itself, since it may still
            // lead to one of the wanted type. Fonts and check images receive passThrough; movies,
            // render maps and pixel maps receive 0.
            if (step.nested) {
                added = resource->CollectDependencies(typeFilter, list, selectedOnly,
                                                      step.forwardOption ? passThrough : 0) ||
                        added;
            }
        }
    }
    return added;
}
