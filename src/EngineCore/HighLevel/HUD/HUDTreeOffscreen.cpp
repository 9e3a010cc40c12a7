// HUDTree offscreen outputs: root components moved into render maps and
// back onto the screen.

#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"

// Keeps a table from names to outputs, each holding the root components drawn into one render map.
// An output is created on first use of its name, when the map can be loaded and the table accepts
// it, and is destroyed once its last component leaves. Moving a component updates both the outputs
// and the tree's root list, so that it is shown in one place. Failure to create an output yields
// null and leaves the table without an entry.
HUDOffscreenOutput* HUDTree::GetOffscreenOutput(const String& name) {
    u32 index = 0;
    if (mOffscreenOutputs.Find(name, &index)) {
        return mOffscreenOutputs.GetValueAt(index);
    }
    ResourceFactory* factory = ResourceFactory::GetInstance();
    if (factory == nullptr) {
        return nullptr;
    }
    String path;
    ResourceFactory::ResolveStoredName(name, path);
    // The factory refuses unsafe names and logs why it finds nothing.
    Resource* resource = factory->GetResource(GFXRenderMap::kResourceType, path);
    if (resource == nullptr) {
        return nullptr;
    }
    // A resource of another class makes the cast null. No output is created then, but the code
    // still goes on to Release.
    GFXRenderMap* renderMap = dynamic_cast<GFXRenderMap*>(resource);
    HUDOffscreenOutput* output = renderMap != nullptr ? MEM_NEW(kMemoryTagHUD, HUDOffscreenOutput) : nullptr;
    if (output != nullptr) {
        output->SetRenderMap(renderMap);
        // An output the table did not take would have no owner, so it is deleted and the caller
        // gets null.
        if (!mOffscreenOutputs.Add(name, output)) {
            MEM_DELETE(output);
            output = nullptr;
        }
    }
    resource->Release();
    return output;
}

// The index is signed so that -1 can mean none. The first match is enough, since a component
// leaves its old output before it joins a new one.
i32 HUDTree::FindOffscreenOutputOf(const HUDElement* component) const {
    for (u32 i = 0; i < mOffscreenOutputs.GetCount(); ++i) {
        if (mOffscreenOutputs.GetValueAt(i)->Contains(component)) {
            return static_cast<i32>(i);
        }
    }
    return -1;
}

// Only registered root components can move; children are refused. A name selects the output to
// move to, an empty name returns the component to the screen. False is also returned when it is
// already where it was asked to go.
bool HUDTree::SetComponentOffscreenOutput(HUDElement* component, const String& name) {
    if (!mComponents.Contains(component) || component->GetParent() != nullptr) {
        return false;
    }
    const i32 current = FindOffscreenOutputOf(component);
    if (!name.IsEmpty()) {
        HUDOffscreenOutput* output = GetOffscreenOutput(name);
        if (output == nullptr || output->Contains(component)) {
            return false;
        }
        // Out of its old output first (destroyed when left empty), so that
        // it is drawn into one map only.
        if (current >= 0) {
            HUDOffscreenOutput* old = mOffscreenOutputs.GetValueAt(static_cast<u32>(current));
            old->RemoveComponent(component);
            if (old->GetComponentCount() == 0) {
                DestroyOffscreenOutputAt(static_cast<u32>(current));
            }
        }
        if (!output->AddComponent(component)) {
            u32 index = 0;
            // Looked up again by name, since the output's index is not known here. An output that
            // still holds other components stays.
            if (output->GetComponentCount() == 0 && mOffscreenOutputs.Find(name, &index)) {
                DestroyOffscreenOutputAt(index);
            }
            if (current >= 0) {
                AddRootComponent(component);  // not left nowhere
            }
            return false;
        }
        // Done only once the add has succeeded, so a component that was on the screen stays there
        // on failure.
        RemoveRootComponent(component);
        return true;
    }
    if (current < 0) {
        return false;
    }
    HUDOffscreenOutput* output = mOffscreenOutputs.GetValueAt(static_cast<u32>(current));
    AddRootComponent(component);
    output->RemoveComponent(component);
    if (output->GetComponentCount() == 0) {
        DestroyOffscreenOutputAt(static_cast<u32>(current));
    }
    return true;
}

void HUDTree::DestroyOffscreenOutputAt(u32 index) {
    if (index >= mOffscreenOutputs.GetCount()) {
        return;
    }
    HUDOffscreenOutput* output = mOffscreenOutputs.GetValueAt(index);
    // Components still inside return to the root list instead of being lost. Entry 0 is taken each
    // time because the removal moves the next one into its place.
    while (output->GetComponentCount() != 0) {
        AddRootComponent(output->GetComponentAt(0));
        output->RemoveComponentAt(0);
    }
    MEM_DELETE(output);
    mOffscreenOutputs.RemoveAt(index);
}

// Unlike a move with an empty name, this does not put the component back on the root list.
void HUDTree::RemoveFromOffscreenOutputs(const HUDElement* component) {
    const i32 at = FindOffscreenOutputOf(component);
    if (at < 0) {
        return;
    }
    HUDOffscreenOutput* output = mOffscreenOutputs.GetValueAt(static_cast<u32>(at));
    output->RemoveComponent(component);
    if (output->GetComponentCount() == 0) {
        DestroyOffscreenOutputAt(static_cast<u32>(at));
    }
}
