#include "EngineCore/LowLevel/Graphics/GFXPolygonTrailInstance.h"

#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXInstanceChunk.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"

GFXPolygonTrailInstance::~GFXPolygonTrailInstance() {
    SetPolygonTrail(nullptr);
}

void GFXPolygonTrailInstance::SetPolygonTrail(GFXPolygonTrail* trail) {
    if (trail != nullptr) {
        trail->AddRef();
    }
    if (mTrail != nullptr) {
        mTrail->Release();
    }
    mTrail = trail;
    Reset();
}

bool GFXPolygonTrailInstance::Update(float dt) {
    return Simulate(dt);
}

void GFXPolygonTrailInstance::Reset() {
    mLiveCount = 0;
    mSegmentBox = {};
}

bool GFXPolygonTrailInstance::Simulate(float dt) {
    (void)dt;
    return mLiveCount != 0;
}

bool GFXPolygonTrailInstance::Save(File& file) const {
    if (!GFXInstanceChunk::BeginWrite(file, mTrail)) {
        return false;
    }
    const bool ok = file.WriteVector3(mFirstPoint) && file.WriteVector3(mSecondPoint);
    return file.EndWriteChunk() && ok;
}

bool GFXPolygonTrailInstance::Load(File& file) {
    String name;
    if (!GFXInstanceChunk::Begin(file, name, 6)) {
        return false;
    }
    mFirstPoint = file.ReadVector3();
    mSecondPoint = file.ReadVector3();
    file.EndReadChunk();
    Resource* trail = GFXInstanceChunk::Find(kResourceType, name);
    if (trail == nullptr) {
        return false;
    }
    SetPolygonTrail(static_cast<GFXPolygonTrail*>(trail));
    trail->Release();
    return true;
}

bool GFXPolygonTrailInstance::CollectResources(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly) const {
    if (mTrail == nullptr) {
        return false;
    }
    bool added = false;
    if ((typeFilter == Resource::kAllTypes || typeFilter == kResourceType) && (!flaggedOnly || mTrail->TestFlag4())) {
        added = AddResourceReference(list, kResourceType, mTrail->GetName());
    }
    return mTrail->CollectDependencies(typeFilter, list, flaggedOnly, 0) || added;
}
