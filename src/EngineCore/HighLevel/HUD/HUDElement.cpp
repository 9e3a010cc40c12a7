/*
 * Implements the life cycle of a HUD element, its place in the parent and child hierarchy, and the
 * setters that have side effects. Parent links, child arrays and the tree's root list are changed
 * together: an element that leaves its parent becomes a root component, and one that gains a
 * parent stops being one. Setters that make an element invisible, inactive, fully transparent or
 * sizeless also give up its focus. Resources are held through SetReference, which keeps their
 * reference counts balanced until the destructor lets them go.
 */
#include "EngineCore/HighLevel/HUD/HUDElement.h"

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Video/VIDDevice.h"

namespace {

constexpr u32 kLogCategory = 0;

VIDDevice* VideoDevice() {
    return Kernel::GetInstance()->GetVideoDevice();
}

}  // namespace

// [SECTION] life, kind and children

HUDElement::HUDElement() {
    AIObjectTokens::RegisterAs(this, AIObjectTokens::kKindHUDComponent);
}

HUDElement::~HUDElement() {
    if (mParent != nullptr) {
        if (mParent->mKind == kTypeList) {
            // List cells may point at this element, so they are cleared before the parent forgets
            // it.
            mParent->ClearListCellsHolding(this);
        }
        // From the back: a parent destroys its last child first.
        Array<HUDElement*, kMemoryTagHUD>& siblings = mParent->mChildren;
        for (u32 i = siblings.GetCount(); i-- > 0;) {
            if (siblings[i] == this) {
                siblings.RemoveAt(i);
                break;
            }
        }
        mParent = nullptr;
    }
    Resource** references[] = {&mMovie,
                               &mForegroundImage,
                               &mAlternateImage,
                               &mBackgroundImage,
                               &mFont,
                               &mListItemsBackgroundImage,
                               &mListItemsSelectedBackgroundImage,
                               &mRenderMap,
                               &mPixelMap};
    for (Resource** field : references) {
        SetReference(*field, nullptr);
    }
    for (Resource*& image : mListScrollBarImages) {
        SetReference(image, nullptr);
    }
    if (mKind == kTypeVideoCapture) {
        // Balances the AddUser made when the element became a video capture.
        if (VIDDevice* device = VideoDevice()) {
            device->Release();
        }
    }
    RemoveAllListRows();
    MEM_DELETE(mOpacityWave);
    mOpacityWave = nullptr;
    // Destroying a child runs its destructor, which takes it out of this array, so the count is
    // read afresh on each pass. The fallback below removes an entry that is still there, which
    // guarantees that the loop ends.
    while (mChildren.GetCount() != 0) {
        const u32 count = mChildren.GetCount();
        HUDElement* child = mChildren[count - 1];
        if (mTree != nullptr && mTree->IsComponentRegistered(child)) {
            mTree->DestroyComponent(child);
        }
        // A child the tree did not take out (not registered) is forgotten.
        if (mChildren.GetCount() == count && mChildren[count - 1] == child) {
            mChildren.RemoveLast();
        }
    }
    // Must come after the loop: when this element is a list, each child's destructor still calls
    // ClearListCellsHolding on it.
    FreeListStorage();
    mChildren.Clear(true);
    text.Clear();
    AIObjectTokens::Unregister(this);
    AIModelManager::ForgetHandles(this);
}

void HUDElement::SetType(u8 kind) {
    // The old kind's resources are given back before the new kind is set. This runs even when the
    // kind stays the same, so setting a list to list again empties it and starts over with one
    // column.
    if (mKind == kTypeVideoCapture) {
        if (VIDDevice* device = VideoDevice()) {
            device->Release();
        }
    }
    if (mKind == kTypeList) {
        RemoveAllListRows();
        FreeListStorage();
    }
    mKind = kind;
    switch (kind) {
        case kTypeContainer:
            // Flags are only added in this switch; a button turned into a container stays
            // focusable.
            flags |= kFlagActive;
            break;
        case kTypeButton:
        case kTypeEdit:
        case kTypeSlider:
        case kTypeCheck:
            flags |= kFlagActive | kFlagFocusable;
            break;
        case kTypeList:
            flags |= kFlagActive | kFlagFocusable;
            AddListColumn();
            break;
        case kTypeVideoCapture:
            if (VIDDevice* device = VideoDevice()) {
                device->AddUser();
            }
            break;
        default:
            break;
    }
}

u32 HUDElement::GetDepth() const {
    u32 depth = 1;
    // A root has depth 1. The bound ends the walk at kMaxDepth + 1, which is enough for AddChild
    // to refuse a chain that is too deep.
    for (const HUDElement* p = mParent; p != nullptr && depth <= kMaxDepth; p = p->mParent) {
        ++depth;
    }
    return depth;
}

// A leaf has height 1. The limit bounds the recursion, and the result never exceeds limit + 1, so
// a very deep subtree is reported as just too high without being walked in full.
u32 HUDElement::GetSubtreeHeight(u32 limit) const {
    if (limit == 0) {
        return 1;
    }
    u32 height = 0;
    for (u32 i = 0; i < mChildren.GetCount() && height < limit; ++i) {
        const HUDElement* child = mChildren[i];
        if (mTree != nullptr && !mTree->IsComponentRegistered(child)) {
            continue;  // stale: never read
        }
        const u32 h = child->GetSubtreeHeight(limit - 1);
        height = h > height ? h : height;
    }
    return height + 1;
}

void HUDElement::AddChild(HUDElement* child) {
    if (!IsContainerOrList()) {
        Log::Warning(kLogCategory, "Trying to add a child to an element that is not a container");
        return;
    }
    // The order matters: registration is checked by pointer alone, and the child's own fields are
    // read only afterwards.
    if (child == nullptr || (mTree != nullptr && !mTree->IsComponentRegistered(child)) || child->mTree != mTree) {
        return;
    }
    if (child->mParent == this) {
        return;
    }
    bool ancestor = child == this;
    // Walks up from this element; meeting the child on the way would mean closing a loop in the
    // hierarchy.
    for (const HUDElement* p = mParent; p != nullptr && !ancestor; p = p->mParent) {
        ancestor = p == child;
    }
    // This element's depth plus the child's height is the depth of the deepest descendant after
    // the move: a parent at depth 3 and a child with one level below it give 5.
    if (ancestor || GetDepth() + child->GetSubtreeHeight(kMaxDepth) > kMaxDepth) {
        Log::Warning(kLogCategory, "Trying to add a child that is its own ancestor or too deep");
        return;
    }
    if (child->mParent != nullptr) {
        // This also puts the child on the tree's root list, which is undone further down. If
        // adding to the array fails, the child stays there as a root.
        child->mParent->RemoveChild(child);
    }
    for (u32 i = 0; i < mChildren.GetCount(); ++i) {
        if (mChildren[i] == child) {
            return;
        }
    }
    if (mChildren.Add(child) < 0) {
        return;
    }
    child->mParent = this;
    if (mTree != nullptr) {
        // Drawn into one place only: out of the root list and any output.
        mTree->RemoveFromOffscreenOutputs(child);
        mTree->RemoveRootComponent(child);
        mTree->SortChildComponents(this, false);
    }
}

void HUDElement::RemoveChild(HUDElement* child) {
    if (!IsContainerOrList()) {
        Log::Warning(kLogCategory, "Trying to remove a child from an element that is not a container");
        return;
    }
    for (u32 i = 0; i < mChildren.GetCount(); ++i) {
        if (mChildren[i] == child) {
            // Cells hold only children of their list.
            if (mKind == kTypeList) {
                ClearListCellsHolding(child);
            }
            mChildren.RemoveAt(i);
            child->mParent = nullptr;
            if (mTree != nullptr) {
                // The detached child becomes a root component again, the reverse of the step in
                // AddChild.
                mTree->AddRootComponent(child);
                mTree->SortRootComponents(false);
            }
            return;
        }
    }
}

// [SECTION] properties with side effects

void HUDElement::DropFocus() {
    if (mTree != nullptr && mTree->GetFocusedElement() == this) {
        mTree->SetFocus(nullptr);
    }
}

void HUDElement::SetZOrder(u8 z) {
    if (z == mZOrder) {
        return;
    }
    mZOrder = z;
    if (mTree != nullptr) {
        mTree->SortByZOrder(this);
    }
}

void HUDElement::SetSize(float width, float height) {
    if (width == mSize[0] && height == mSize[1]) {
        return;
    }
    mSize[0] = width;
    mSize[1] = height;
    // Both dimensions must be zero; an element with only its width at zero keeps the focus.
    if (width == 0.0f && height == 0.0f) {
        DropFocus();
    }
}

void HUDElement::SetActive(bool active) {
    if (active) {
        flags |= kFlagActive;
        return;
    }
    flags &= ~static_cast<u32>(kFlagActive);
    DropFocus();
}

void HUDElement::SetVisible(bool visible) {
    if (visible) {
        flags |= kFlagVisible;
        return;
    }
    flags &= ~static_cast<u32>(kFlagVisible);
    DropFocus();
}

void HUDElement::SetOpacity(u8 opacity) {
    mOpacity = opacity;
    if (opacity == 0) {
        DropFocus();
    }
}

void HUDElement::SetOpacityWave(u8 waveform, float base, float amplitude, float phase, float frequency) {
    // The wave is allocated on first use, and later calls overwrite its values. If memory runs
    // out, the element simply stays without one.
    if (mOpacityWave == nullptr) {
        mOpacityWave = MEM_NEW(kMemoryTagHUD, Oscillator);
        if (mOpacityWave == nullptr) {
            return;
        }
    }
    mOpacityWave->kind = waveform;
    mOpacityWave->base = base;
    mOpacityWave->amplitude = amplitude;
    mOpacityWave->phase = phase;
    mOpacityWave->frequency = frequency;
}

void HUDElement::SetReference(Resource*& field, Resource* value) {
    // Needed for more than speed: releasing first could destroy the resource if this was its last
    // reference, before AddRef is called on it.
    if (field == value) {
        return;
    }
    if (field != nullptr) {
        field->Release();
    }
    field = value;
    if (value != nullptr) {
        value->AddRef();
    }
}

// [SECTION] list storage

void HUDElement::FreeListStorage() {
    // Both callers run RemoveAllListRows beforehand, so the row array is already emptied when its
    // storage goes.
    mListRows.Clear(true);
    mListColumns.Clear(true);
}
