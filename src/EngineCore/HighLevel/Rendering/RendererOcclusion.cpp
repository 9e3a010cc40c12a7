// Occlusion queries of the main camera.
//
//  [SECTION] Construction
//  [SECTION] Sorted serial lists
//  [SECTION] Visible-set hand-over
//  [SECTION] Issuing a batch
//  [SECTION] Reading results

#include "EngineCore/HighLevel/Rendering/RendererOcclusion.h"

#include <cmath>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Math/Random.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshGenerator.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"

// [SECTION] Construction

RendererOcclusion::RendererOcclusion() {
    // The factory resources unregister from when they go.
    ResourceFactory* factory = ResourceFactory::GetInstance();
    // Without a factory the box mesh and material are not created here, and IssueQueries then
    // drops its candidates instead of drawing.
    if (factory == nullptr) {
        return;
    }
    boxMesh = factory->CreateTemporaryResourceOf<GFXMesh>(GFXMesh::kResourceType);
    if (boxMesh != nullptr) {
        GFXMeshSubset* subset = boxMesh->AddSubset();
        if (subset != nullptr) {
            (void)GFXMeshGenerator::Get().BuildBox(subset, Vector3{1.0f, 1.0f, 1.0f}, Vector3{0.0f, 0.0f, 0.0f});
        }
    }
    boxMaterial = factory->CreateTemporaryResourceOf<GFXMaterial>(GFXMaterial::kResourceType);
    if (boxMaterial != nullptr) {
        boxMaterial->SetEmissiveColor(0x203040FF);
        boxMaterial->SetAmbientColor(0x000000FF);
        boxMaterial->SetFlag0x20(false);
        boxMaterial->SetFlag0x80(true);
    }
}

// The mesh and material are released by reference, and the pointers are cleared so that they
// cannot be used again.
RendererOcclusion::~RendererOcclusion() {
    if (boxMesh != nullptr) {
        boxMesh->Release();
        boxMesh = nullptr;
    }
    if (boxMaterial != nullptr) {
        boxMaterial->Release();
        boxMaterial = nullptr;
    }
    queryIds.Free();
    boxMatrices.Free();
}

// Stored as 0 or 1 so that the comparison with the current value works; the material is touched
// only on a real change.
void RendererOcclusion::SetShowBoxes(bool on) {
    const u8 value = on ? 1 : 0;
    if (value == showBoxes) {
        return;
    }
    showBoxes = value;
    if (boxMaterial != nullptr) {
        boxMaterial->SetFlag0x20(on);
    }
}

GFXDevice* RendererOcclusion::Device() const {
    return renderer != nullptr ? renderer->device : nullptr;
}

// A true result also proves that Device() is not null, which is why callers can use the device
// after this test alone.
bool RendererOcclusion::IsSupported() const {
    const GFXDevice* device = Device();
    return device != nullptr && device->SupportsQueries();
}

// [SECTION] Sorted serial lists

namespace {

using Entry = ObjectCameraOcclusion::Entry;
using EntryList = Array<Entry, kMemoryTagObjects>;

// The index of serial, or where it would be inserted; found says which.
u32 FindSerial(const EntryList& list, u32 serial, bool* found) {
    // Lower-bound binary search; the list must be sorted by rising serial. In serials 3, 7, 9,
    // looking for 7 gives index 1 with found set, and looking for 8 gives index 2 with found
    // clear. Inserting at that index keeps the order.
    u32 low = 0;
    u32 high = list.GetCount();
    while (low < high) {
        const u32 mid = low + (high - low) / 2;
        if (list[mid].serial < serial) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    *found = low < list.GetCount() && list[low].serial == serial;
    return low;
}

bool Contains(const EntryList& list, u32 serial) {
    bool found = false;
    (void)FindSerial(list, serial, &found);
    return found;
}

ObjectCameraOcclusion* RecordOf(ObjectCameraAttributes* camera) {
    return camera != nullptr ? &camera->GetOcclusion() : nullptr;
}

// Ends a batch and reopens the record for new candidates. The hidden counts stay, since they build
// up over several batches.
void ClearBatch(ObjectCameraOcclusion& c) {
    c.resultsPending = 0;
    c.candidatesReady = 0;
    c.resumeIndex = 0;
    c.queried.Clear(false);
}

}  // namespace

// In the hidden list, value counts the batches in a row in which the object had no visible
// samples. With a threshold of 2, the object is reported as occluded from the third such batch. An
// object not in the list is treated as visible.
bool RendererOcclusion::IsOccluded(ObjectCameraAttributes* camera, Object* object) const {
    ObjectCameraOcclusion* c = RecordOf(camera);
    if (enabled == 0 || c == nullptr || object == nullptr) {
        return false;
    }
    bool found = false;
    const u32 at = FindSerial(c->hidden, object->GetCreationSerial(), &found);
    return found && c->hidden[at].value > frameThreshold;
}

// [SECTION] Visible-set hand-over

void RendererOcclusion::Offer(ObjectCameraAttributes* camera, Object* object) {
    // While results are pending the candidate list is closed, so a new batch cannot mix with the
    // one still being read. The order of calls is Offer for each object, FlagOccluders,
    // IssueQueries, then CollectResults until nothing is pending.
    ObjectCameraOcclusion* c = RecordOf(camera);
    if (c == nullptr || object == nullptr || c->resultsPending != 0 || !IsSupported()) {
        return;
    }
    (void)c->candidates.Add(object);
}

void RendererOcclusion::FlagOccluders(ObjectCameraAttributes* camera) {
    ObjectCameraOcclusion* c = RecordOf(camera);
    if (c == nullptr || c->resultsPending != 0 || !IsSupported()) {
        return;
    }
    // Marks the candidate list as complete; without it IssueQueries discards the candidates and
    // clears the hidden list.
    c->candidatesReady = 1;
}

// [SECTION] Issuing a batch

void RendererOcclusion::IssueQueries(ObjectCameraAttributes* camera) {
    ObjectCameraOcclusion* c = RecordOf(camera);
    if (c == nullptr) {
        return;
    }
    GFXDevice* device = Device();
    if (!IsSupported() || boxMesh == nullptr || boxMaterial == nullptr) {
        c->candidates.Clear(false);
        return;
    }
    if (c->resultsPending != 0) {
        return;
    }
    if (enabled == 0) {
        c->hidden.Clear(true);
    } else if (c->candidatesReady == 0 || c->candidates.GetCount() == 0) {
        c->hidden.Clear(false);
    } else {
        Array<Object*, kMemoryTagObjects>& candidates = c->candidates;
        const u32 count = candidates.GetCount();
        if (device->RandomQueryOrder != 0) {
            for (u32 i = 0; i < count; ++i) {
                // The index can still reach count, because for larger counts the small subtraction
                // is lost in float rounding: 100 - 1e-6 is 100 as a float. The clamp below keeps
                // the swap inside the list.
                const float pick = (static_cast<float>(count) - 1e-6f) * Random::GetFloat();
                u32 j = pick > 0.0f ? static_cast<u32>(pick) : 0;
                if (j >= count) {
                    j = count - 1;
                }
                if (i != j) {
                    Object* t = candidates[i];
                    candidates[i] = candidates[j];
                    candidates[j] = t;
                }
            }
        }
        device->ClearLightLists();
        GFXMeshSubset* subset = boxMesh->GetSubset(0);
        device->SetVertexBuffer(subset != nullptr ? subset->GetVertexBuffer() : nullptr);
        device->SetIndexBuffer(nullptr);
        device->SetMaterial(boxMaterial);

        queryIds.Clear(false);
        boxMatrices.Clear(false);
        for (u32 i = 0; i < count; ++i) {
            Object* t = candidates[i];
            // The limit is a diameter, hence the half: with sizeLimit 100, an object of radius 50
            // is queried and one of radius 51 is not. Skipped objects also lose their hidden count
            // further down.
            if (t == nullptr || t->GetBoundingSphere().radius > sizeLimit * 0.5f) {
                continue;
            }
            bool found = false;
            const u32 at = FindSerial(c->queried, t->GetCreationSerial(), &found);
            // An object offered twice has the same serial and gets only one query.
            if (found) {
                continue;
            }
            // Queries are reused from the pool in order of issue, and a new one is created only
            // when the batch outgrows the pool. The sorted insert reorders the entries, so each
            // carries its query id in value: serial 9 then serial 4 take pool entries 0 and 1, but
            // the list holds 4 first.
            const u32 slot = c->queried.GetCount();
            u32 query = 0;
            if (slot < c->queryPool.GetCount()) {
                query = c->queryPool[slot];
            } else {
                if (!device->CreateQuery(&query) || query == 0 || c->queryPool.Add(query) < 0) {
                    break;
                }
            }
            if (!c->queried.InsertAt(at, Entry{t->GetCreationSerial(), query})) {
                break;
            }
            const Box& box = t->GetBoundingBox();
            const Vector3 centre = box.Center();
            Matrix44 m = Matrix44::Identity();
            // The matrix stretches the shared box mesh to the object's bounds. For min (-1, 0, 2)
            // and max (3, 2, 5) the diagonal is 4, 2, 3 and the centre is (1, 1, 3.5).
            m.m[0] = std::fabs(box.max.x - box.min.x);
            m.m[5] = std::fabs(box.max.y - box.min.y);
            m.m[10] = std::fabs(box.max.z - box.min.z);
            m.SetRow(3, centre);
            if (queryIds.Add(query) < 0 || boxMatrices.Add(m) < 0) {
                queryIds.Clear(false);
                boxMatrices.Clear(false);
                break;
            }
        }
        if (queryIds.GetCount() != 0) {
            device->DrawOcclusionQueries(queryIds.GetCount(), &boxMatrices[0], &queryIds[0]);
        }
        // Hidden objects that were not queried again lose their count.
        EntryList& hidden = c->hidden;
        // Walks backwards so that removing an entry does not shift one that has still to be
        // visited.
        for (u32 i = hidden.GetCount(); i-- > 0;) {
            if (!Contains(c->queried, hidden[i].serial)) {
                hidden.RemoveAt(i);
            }
        }
    }
    // The candidates are raw object pointers, so they are dropped once used; later steps work with
    // serials only.
    c->candidates.Clear(false);
}

// [SECTION] Reading results

void RendererOcclusion::CollectResults(ObjectCameraAttributes* camera) {
    ObjectCameraOcclusion* c = RecordOf(camera);
    if (c == nullptr) {
        return;
    }
    GFXDevice* device = Device();
    // With nothing queried the batch is closed at once, so that Offer accepts objects again.
    if (!IsSupported() || c->queried.GetCount() == 0) {
        ClearBatch(*c);
        return;
    }
    (void)device->Flush(false);
    // The queried list is in serial order; its ids name the slots.
    for (u32 i = c->resumeIndex; i < c->queried.GetCount(); ++i) {
        const Entry e = c->queried[i];
        u32 samples = 0;
        // A result that is not ready stops the loop instead of waiting for it. If the third of
        // five is late, resumeIndex becomes 2 and the next call continues there, so the first two
        // are not counted twice.
        if (!device->GetQueryResult(e.value, &samples)) {
            c->resumeIndex = i;
            c->resultsPending = 1;
            return;
        }
        bool found = false;
        const u32 at = FindSerial(c->hidden, e.serial, &found);
        // One visible sample is enough to remove the object from the hidden list, so its count
        // starts again at 1 the next time it is hidden.
        if (samples != 0) {
            if (found) {
                c->hidden.RemoveAt(at);
            }
        } else if (found) {
            ++c->hidden[at].value;
        } else {
            (void)c->hidden.InsertAt(at, Entry{e.serial, 1});
        }
    }
    // Reached only when each queried entry has been read; this lifts the pending state and allows
    // the next batch.
    ClearBatch(*c);
}
