// HUDTree::CheckIntegrity: finds references between the tree's objects
// that name a destroyed one. It only reads and logs.

#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

namespace {

constexpr u32 kLogCategory = 1;

// Event actions checked, by their place in eventActions (events 7, 8, 5, 6).
constexpr u32 kCheckedEventSlots[] = {4, 5, 6, 7};

}  // namespace

// Each stored reference is looked up in the registries mComponents, mActions and mTimers. A
// pointer that may name a destroyed object is only compared here, never dereferenced, and fields
// are read from registered objects alone. The scan does not stop at the first hit: each dangling
// reference gets its own warning, and one is enough to return false.
bool HUDTree::CheckIntegrity() const {
    bool clean = true;
    // The order components, actions, timers is shared by this array, by messages and by the choice
    // on t below. Changing one means changing all three, or an object is cast to the wrong type
    // and looked up in the wrong registry.
    const TagTable* tables[] = {&mComponentTags, &mActionTags, &mTimerTags};
    const char* messages[] = {"Component with tagged as '%s' has been destroyed but is already referenced",
                              "Action with tagged as '%s' has been destroyed but is already referenced",
                              "Timer with tagged as '%s' has been destroyed but is already referenced"};
    for (u32 t = 0; t < 3; ++t) {
        for (u32 i = 0; i < tables[t]->GetCount(); ++i) {
            const void* object = tables[t]->GetValueAt(i);
            const bool registered = t == 0   ? mComponents.Contains(static_cast<const HUDElement*>(object))
                                    : t == 1 ? mActions.Contains(static_cast<const HUDAction*>(object))
                                             : mTimers.Contains(static_cast<const HUDTimer*>(object));
            if (!registered) {
                // The tag is logged because it is still readable in the table when the object
                // itself is gone.
                Log::WarningF(kLogCategory, messages[t], tables[t]->GetKeyAt(i).GetText());
                clean = false;
            }
        }
    }
    // Read once for all the component loops. That holds because the function is const and adds or
    // removes no component.
    const u32 count = mComponents.GetCount();
    for (u32 i = 0; i < count; ++i) {
        const HUDElement* component = mComponents.GetAt(i);
        // A null parent marks a root component and is no error.
        if (component->GetParent() != nullptr && !mComponents.Contains(component->GetParent())) {
            Log::WarningF(kLogCategory, "Component %d has a parent that have been destroyed but that is already referenced",
                          static_cast<i32>(i));
            clean = false;
        }
    }
    for (u32 i = 0; i < count; ++i) {
        const HUDElement* component = mComponents.GetAt(i);
        if (!component->IsContainerOrList()) {
            continue;
        }
        for (u32 c = 0; c < component->GetChildCount(); ++c) {
            // One warning per missing child, so a component with two of them logs the same line
            // twice.
            if (!mComponents.Contains(component->GetChildAt(c))) {
                Log::WarningF(kLogCategory,
                              "Component %d has a child that have been destroyed but that is already referenced",
                              static_cast<i32>(i));
                clean = false;
            }
        }
    }
    for (u32 j = 0; j < mTimers.GetCount(); ++j) {
        const HUDAction* action = mTimers.GetAt(j)->action;
        // A timer without an action is accepted.
        if (action != nullptr && !mActions.Contains(action)) {
            Log::WarningF(kLogCategory, "Timer %d is referencing an action that has been destroyed", static_cast<i32>(j));
            clean = false;
        }
    }
    for (u32 i = 0; i < count; ++i) {
        const HUDElement* component = mComponents.GetAt(i);
        // Room for the four event slots plus at most two kind actions. A type that needs a third
        // must enlarge the array.
        const HUDAction* references[6] = {};
        u32 referenceCount = 0;
        for (u32 slot : kCheckedEventSlots) {
            references[referenceCount++] = component->eventActions[slot];
        }
        // The kind actions mean different things per type, so only those the type uses are
        // gathered: a list starts only kindActionA, when a row selection changes, and a slider
        // only kindActionB, when its value changes.
        switch (component->GetType()) {
            case HUDElement::kTypeButton:
            case HUDElement::kTypeCheck:
                references[referenceCount++] = component->kindActionA;
                references[referenceCount++] = component->kindActionB;
                break;
            case HUDElement::kTypeList:
                references[referenceCount++] = component->kindActionA;
                break;
            case HUDElement::kTypeEdit:
            case HUDElement::kTypeSlider:
                references[referenceCount++] = component->kindActionB;
                break;
            default:
                break;
        }
        for (u32 r = 0; r < referenceCount; ++r) {
            if (references[r] != nullptr && !mActions.Contains(references[r])) {
                Log::WarningF(kLogCategory, "Component %d is referencing an action that has been destroyed",
                              static_cast<i32>(i));
                clean = false;
            }
        }
    }
    return clean;
}
