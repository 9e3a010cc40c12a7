// SceneDynamicsManager: the physics library's start and end, a scene's
// world, its fixed-step update and the contact callback.
//
// Sections: [LIBRARY] [WORLD] [SETTINGS] [UPDATE] [CONTACTS]
// Colliders: SceneDynamicsColliders.cpp; ray casts: SceneDynamicsRayCast.cpp.

#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"

#include <ode/ode.h>

#include <pthread.h>

#include <atomic>
#include <cmath>
#include <cstdio>

#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Dynamics/DYNConvert.h"
#include "EngineCore/HighLevel/Dynamics/DYNLink.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Threads/LockGuard.h"

namespace {

constexpr u32 kLogCategory = 13;
// Lower limit for both the frame time and the step time in Update; it also keeps the final
// division by the step time away from zero.
constexpr float kMinimumTime = 1e-5f;
constexpr u32 kMaxIterations = 100;
// 1 s of 1 ms steps; smaller steps are capped.
constexpr u32 kMaxStepsPerUpdate = 1000;
// Contacts kept per geometry pair, not per body: a body touching three geometries can get up to
// 48.
constexpr int kMaxContacts = 16;
constexpr u32 kListReserve = 512;

bool sOpen = false;
std::atomic<u32> sGeneration{0};
// Holds a meaningful value only while sOpen is true, since pthread_t has no portable "no thread"
// value; IsPhysicsLibraryThread tests sOpen first for that reason.
pthread_t sOpeningThread;

// ODE's error and debug handlers end the process when they return; the
// message reaches the log first.
void LogODE(int level, int number, const char* format, va_list args) {
    // A message longer than 511 characters is cut; vsnprintf still terminates it.
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    if (level == 0) {
        Log::MessageF(kLogCategory, "ODE %d: %s", number, text);
    } else if (level == 1) {
        Log::WarningF(kLogCategory, "ODE %d: %s", number, text);
    } else {
        Log::ErrorF(kLogCategory, "ODE %d: %s", number, text);
    }
}

void OnODEMessage(int number, const char* format, va_list args) {
    LogODE(1, number, format, args);
}

void OnODEDebug(int number, const char* format, va_list args) {
    LogODE(2, number, format, args);
}

void OnODEError(int number, const char* format, va_list args) {
    LogODE(2, number, format, args);
}

}  // namespace

// [LIBRARY] -------------------------------------------------------------

bool SceneDynamicsManager::InitPhysicsLibrary() {
    // A repeated call succeeds without touching the recorded thread or the generation.
    if (sOpen) {
        return true;
    }
    if (dInitODE2(0) == 0) {
        Log::Error(kLogCategory, "Physics library could not be initialized");
        return false;
    }
    // dReal must be a double on both sides: the arrays and contact structures handed to ODE would
    // otherwise have another layout. From here on each failure closes ODE again, so a later call
    // starts afresh.
    if (dCheckConfiguration("ODE_double_precision") == 0) {
        Log::Error(kLogCategory, "Physics library is not the double precision build");
        dCloseODE();
        return false;
    }
    if (dAllocateODEDataForThread(dAllocateMaskAll) == 0) {
        Log::Error(kLogCategory, "Physics library could not allocate its thread data");
        dCloseODE();
        return false;
    }
    dSetErrorHandler(OnODEError);
    dSetDebugHandler(OnODEDebug);
    dSetMessageHandler(OnODEMessage);
    sOpeningThread = pthread_self();
    // The first opening gives 1, its close 2, the next opening 3. A value stored beside an ODE
    // handle therefore shows whether the library has been closed since. A failed opening leaves
    // the number alone.
    ++sGeneration;
    sOpen = true;
    return true;
}

// Runs the same teardown as the destructor on each live manager while ODE still works. The
// managers stay in the list with null handles, so their Update returns at once and their
// destructors make no ODE call for the world. Opening the library again gives them no world; that
// takes a ResetWorld.
void SceneDynamicsManager::ClosePhysicsLibrary() {
    if (!sOpen) {
        return;
    }
    // A scene that outlives the library must find no world to destroy.
    for (SceneDynamicsManager* manager = sFirstLive; manager != nullptr; manager = manager->mNextLive) {
        manager->mActive.Clear(true);
        manager->mBodyBuilds.Clear(true);
        manager->mJointBuilds.Clear(true);
        manager->ClearColliders();
        manager->DestroyWorld();
    }
    ++sGeneration;
    dCloseODE();
    sOpen = false;
}

u32 SceneDynamicsManager::GetPhysicsLibraryGeneration() {
    return sGeneration.load();
}

bool SceneDynamicsManager::IsPhysicsLibraryThread() {
    return sOpen && pthread_equal(sOpeningThread, pthread_self()) != 0;
}

bool SceneDynamicsManager::IsPhysicsLibraryOpen() {
    return sOpen;
}

// [WORLD] ---------------------------------------------------------------

SceneDynamicsManager* SceneDynamicsManager::sFirstLive = nullptr;

// The locks come first because ResetWorld clears the collider tables, which are guarded by them. A
// manager made while the library is closed joins the live list but has no world until ResetWorld
// runs with the library open.
SceneDynamicsManager::SceneDynamicsManager() {
    mColliderLock.Init();
    mChunkLock.Init();
    mNextLive = sFirstLive;
    if (sFirstLive != nullptr) {
        sFirstLive->mPreviousLive = this;
    }
    sFirstLive = this;
    SceneDynamicsManager::ResetWorld();
}

// Leaves the live list first, so that ClosePhysicsLibrary can no longer reach this manager, and
// destroys the locks last, after the tables they guard are cleared.
SceneDynamicsManager::~SceneDynamicsManager() {
    if (mPreviousLive != nullptr) {
        mPreviousLive->mNextLive = mNextLive;
    } else if (sFirstLive == this) {
        sFirstLive = mNextLive;
    }
    if (mNextLive != nullptr) {
        mNextLive->mPreviousLive = mPreviousLive;
    }
    mActive.Clear(true);
    mBodyBuilds.Clear(true);
    mJointBuilds.Clear(true);
    ClearColliders();
    DestroyWorld();
    mChunkLock.Destroy();
    mColliderLock.Destroy();
}

// Each handle is tested and then set to null, so a second call, or one on a manager that never had
// a world, does nothing. The ray goes before the space that contains it, because dSpaceDestroy by
// default destroys the geometries still inside and would leave mRay dangling.
void SceneDynamicsManager::DestroyWorld() {
    // Bodies first: their geometries are in the space.
    while (mBuilt.GetCount() != 0) {
        DYNController* controller = mBuilt[mBuilt.GetCount() - 1];
        // Taken off the list before the call, so the loop advances whatever ForgetManager does,
        // and a ForgetBuiltController for this controller would find no entry.
        mBuilt.RemoveLast();
        controller->ForgetManager();
    }
    mBuilt.Clear(true);
    if (mRay != nullptr) {
        dGeomDestroy(mRay);
        mRay = nullptr;
    }
    if (mContactGroup != nullptr) {
        dJointGroupDestroy(mContactGroup);
        mContactGroup = nullptr;
    }
    if (mSpace != nullptr) {
        dSpaceDestroy(mSpace);
        mSpace = nullptr;
    }
    if (mWorld != nullptr) {
        dWorldDestroy(mWorld);
        mWorld = nullptr;
    }
}

// Tears down the old world even when the library is closed, then stops there with null handles.
// The step time, iterations and accumulated time are not touched; Reset handles those.
void SceneDynamicsManager::ResetWorld() {
    mActive.Clear(true);
    mBodyBuilds.Clear(true);
    mJointBuilds.Clear(true);
    ClearColliders();
    DestroyWorld();
    if (!sOpen) {
        return;
    }
    mWorld = dWorldCreate();
    if (mWorld == nullptr) {
        Log::Error(kLogCategory, "Physics world could not be created");
        return;
    }
    // Contacts may sink this deep before they are pushed apart, which keeps resting bodies from
    // losing and regaining contact on every step.
    dWorldSetContactSurfaceLayer(mWorld, 0.001);
    dWorldSetGravity(mWorld, 0, -9.81, 0);
    // With auto-disable on, a body slower than both thresholds for 0.1 s of simulated time is put
    // to sleep: about 12 steps at the default 1/120 s. Zero steps means that only the time counts.
    dWorldSetAutoDisableLinearThreshold(mWorld, 0.01);
    dWorldSetAutoDisableAngularThreshold(mWorld, 0.01);
    dWorldSetAutoDisableTime(mWorld, 0.1);
    dWorldSetAutoDisableSteps(mWorld, 0);
    mSpace = dHashSpaceCreate(nullptr);
    mContactGroup = dJointGroupCreate(0);
    mRay = dCreateRay(mSpace, 0);
}

void SceneDynamicsManager::Reset() {
    mActive.Clear(true);
    mBodyBuilds.Clear(true);
    mJointBuilds.Clear(true);
    // Drops the part of a step still owed, so the restarted scene does not begin with time from
    // before.
    mTimeAccumulator = 0.0f;
    mGravity = {0.0f, -9.81f, 0.0f};
    mIterations = kDefaultIterations;
    mStepTime = kDefaultStepTime;
    mLastStepCount = 0;
    if (mWorld != nullptr) {
        dWorldSetGravity(mWorld, mGravity.x, mGravity.y, mGravity.z);
    }
    RebuildTerrainColliders();
}

// Duplicates are not checked: add a controller once per body, because ForgetBuiltController
// removes a single entry.
void SceneDynamicsManager::AddBuiltController(DYNController* controller) {
    mBuilt.Add(controller);
}

// Fills the gap with the last entry, so the order of mBuilt is not kept. A caller walking the list
// from the end may remove the current entry: with three entries, removing index 1 moves index 2
// there, and that one has already been visited. An unknown controller is ignored.
void SceneDynamicsManager::ForgetBuiltController(DYNController* controller) {
    for (u32 i = mBuilt.GetCount(); i-- > 0;) {
        if (mBuilt[i] == controller) {
            mBuilt[i] = mBuilt[mBuilt.GetCount() - 1];
            mBuilt.RemoveLast();
            return;
        }
    }
}

// [SETTINGS] ------------------------------------------------------------

void SceneDynamicsManager::SetStepTime(float seconds) {
    if (!std::isfinite(seconds)) {
        Log::Warning(kLogCategory, "Dynamics: step time refused");
        return;
    }
    mStepTime = seconds;
}

void SceneDynamicsManager::SetIterationsPerStep(u32 iterations) {
    mIterations = iterations == 0 ? 1 : (iterations > kMaxIterations ? kMaxIterations : iterations);
}

void SceneDynamicsManager::SetGravity(const Vector3& gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) {
        Log::Warning(kLogCategory, "Dynamics: gravity refused");
        return;
    }
    if (gravity.x == mGravity.x && gravity.y == mGravity.y && gravity.z == mGravity.z) {
        return;
    }
    mGravity = gravity;
    if (mWorld != nullptr) {
        dWorldSetGravity(mWorld, gravity.x, gravity.y, gravity.z);
    }
}

// [UPDATE] --------------------------------------------------------------

bool SceneDynamicsManager::CollectControllers() {
    mActive.Clear(false);
    mBodyBuilds.Clear(false);
    mJointBuilds.Clear(false);
    mActive.Reserve(kListReserve);
    mBodyBuilds.Reserve(kListReserve);
    mJointBuilds.Reserve(kListReserve);
    if (mScene == nullptr) {
        return false;
    }
    DYNLink* link = DYNLink::Get();
    const u32 count = link->GetControllerCount(mScene);
    // Marks the controllers seen in this pass; a built controller still carrying another value
    // afterwards is no longer in the scene.
    const u32 stamp = ++mCollectStamp;
    for (u32 i = 0; i < count; ++i) {
        DYNController* c = link->GetControllerAt(mScene, i);
        if (c == nullptr) {
            continue;
        }
        c->SetCollectStamp(stamp);
        // A body built in another scene's world is built again here.
        if (c->GetBody() != nullptr && c->GetManager() != this) {
            c->DestroyBody(false, false);
            c->RaiseChangeFlags(DYNController::kChangeAll);
        }
        // Read after the flags may have been raised above, so a controller coming from another
        // world enters the build lists in this same pass.
        const u32 flags = c->GetChangeFlags();
        // A controller that is neither enabled nor colliding still counts as active while it has
        // changes pending, so that ApplyChanges reaches it.
        if (c->HasState(DYNController::kStateEnabled) || c->HasState(DYNController::kStateCollisions) ||
            flags != 0) {
            mActive.Add(c);
        }
        if (flags & DYNController::kChangeShape) {
            mBodyBuilds.Add(c);
        }
        if (flags & DYNController::kChangeJoints) {
            mJointBuilds.Add(c);
        }
    }
    // A body whose object left the scene would still fall and collide
    // here: it goes, and is built again if the object comes back.
    for (u32 i = mBuilt.GetCount(); i-- > 0;) {
        DYNController* c = mBuilt[i];
        if (c->GetCollectStamp() != stamp) {
            c->DestroyBody(false, false);
            c->RaiseChangeFlags(DYNController::kChangeAll);
        }
    }
    return mActive.GetCount() != 0;
}

// Finishes all bodies before any joint, since a joint may link to a controller that comes later in
// the list. Changes are applied last, when bodies and joints exist.
void SceneDynamicsManager::PrepareStep(float frameTime) {
    for (u32 i = 0; i < mBodyBuilds.GetCount(); ++i) {
        mBodyBuilds[i]->BuildBody(this, mWorld, mSpace);
    }
    for (u32 i = 0; i < mJointBuilds.GetCount(); ++i) {
        mJointBuilds[i]->BuildJoints(mWorld);
    }
    for (u32 i = 0; i < mActive.GetCount(); ++i) {
        mActive[i]->ApplyChanges(frameTime);
    }
}

void SceneDynamicsManager::Update(float frameTime) {
    // Written as negated comparisons so that a NaN time is refused too.
    if (mWorld == nullptr || mSpace == nullptr || mContactGroup == nullptr || !(frameTime > kMinimumTime) ||
        !(mStepTime > kMinimumTime)) {
        return;
    }
    // Caps long frames: 2.5 s adds 1 s, so a stall does not lead to a long run of catch-up steps.
    mTimeAccumulator += frameTime < 1.0f ? frameTime : 1.0f;
    mLastStepCount = 0;
    // With nothing active, the time is thrown away; otherwise the first controller to appear would
    // get a burst of old steps.
    if (!CollectControllers()) {
        mTimeAccumulator = 0.0f;
        return;
    }
    const u32 count = mActive.GetCount();
    if (mTimeAccumulator < mStepTime) {
        for (u32 i = 0; i < count; ++i) {
            mActive[i]->CountFrameWithoutStep();
        }
        return;
    }
    PrepareStep(frameTime);
    dWorldSetQuickStepNumIterations(mWorld, static_cast<int>(mIterations));
    // With the default step of 1/120 s, a frame of 0.02 s runs two steps and leaves about 0.0033
    // s, giving an alpha near 0.4 below. Each pass keeps a fixed order: forces, contacts, step,
    // read back.
    while (!(mStepTime > mTimeAccumulator)) {
        for (u32 i = 0; i < count; ++i) {
            mActive[i]->ApplyForces(mStepTime);
        }
        {
            // Other threads' casts wait while the trimesh colliders run.
            LockGuard guard(mColliderLock);
            // Taken after the collider lock; code that needs both must use the same order or the
            // threads can block each other.
            LockGuard chunkGuard(mChunkLock);
            dSpaceCollide(mSpace, this, &SceneDynamicsManager::OnNearGeometries);
        }
        dWorldQuickStep(mWorld, mStepTime);
        // Contact joints last for one step. Left in the group, they would act again in the next
        // step beside the newly found ones.
        dJointGroupEmpty(mContactGroup);
        for (u32 i = 0; i < count; ++i) {
            mActive[i]->ReadBack(mStepTime);
        }
        mTimeAccumulator -= mStepTime;
        ++mLastStepCount;
        // Tiny steps would run for ages: the rest of the frame is dropped.
        if (mLastStepCount >= kMaxStepsPerUpdate && !(mStepTime > mTimeAccumulator)) {
            if (!mStepCapWarned) {
                Log::WarningF(kLogCategory, "Dynamics: more than %u steps in one update, the rest is dropped",
                              kMaxStepsPerUpdate);
                mStepCapWarned = true;
            }
            mTimeAccumulator = 0.0f;
            break;
        }
    }
    // The fraction of a step left over, from 0 up to but not including 1; it is 0 after the cap
    // has dropped the rest.
    const float alpha = mTimeAccumulator / mStepTime;
    for (u32 i = 0; i < count; ++i) {
        mActive[i]->EndUpdate(alpha);
    }
}

// [CONTACTS] ------------------------------------------------------------

bool SceneDynamicsManager::CombineSurfaces(const DYNController* c1, const DYNController* c2, ContactSurface& out) {
    if (c1 != nullptr && c2 != nullptr) {
        if (c1->HasState(DYNController::kStateIdle) && c2->HasState(DYNController::kStateIdle)) {
            return false;
        }
        out.friction = std::fmin(c1->GetFriction(), c2->GetFriction());
        out.bounce = std::fmax(c1->GetBounce(), c2->GetBounce());
        out.bounceThreshold = std::fmin(c1->GetBounceThreshold(), c2->GetBounceThreshold());
        out.softness = std::fmax(c1->GetContactSoftness(), c2->GetContactSoftness());
        return true;
    }
    const DYNController* c = c1 != nullptr ? c1 : c2;
    if (c == nullptr || c->HasState(DYNController::kStateIdle)) {
        return false;
    }
    out.friction = c->GetFriction();
    out.bounce = c->GetBounce();
    out.bounceThreshold = c->GetBounceThreshold();
    out.softness = c->GetContactSoftness();
    return true;
}

// Called by dSpaceCollide for each pair of geometries that may overlap, with the manager as data.
// It rejects pairs by the cheap tests first and runs the exact dCollide last, then makes one joint
// per contact point. Update holds both locks meanwhile.
void SceneDynamicsManager::OnNearGeometries(void* data, dxGeom* g1, dxGeom* g2) {
    SceneDynamicsManager* self = static_cast<SceneDynamicsManager*>(data);
    dBodyID b1 = dGeomGetBody(g1);
    dBodyID b2 = dGeomGetBody(g2);
    // Covers two geometries of one body and also two without a body, where both are null: static
    // meshes never collide with each other.
    if (b1 == b2) {
        return;
    }
    // Bodies linked by a real joint may overlap where they meet; contacts there would work against
    // the joint.
    if (b1 != nullptr && b2 != nullptr && dAreConnectedExcluding(b1, b2, dJointTypeContact)) {
        return;
    }
    DYNController* c1 = b1 != nullptr ? static_cast<DYNController*>(dBodyGetData(b1)) : nullptr;
    DYNController* c2 = b2 != nullptr ? static_cast<DYNController*>(dBodyGetData(b2)) : nullptr;
    ContactSurface surface;
    if (!CombineSurfaces(c1, c2, surface)) {
        return;
    }
    // Values outside these ranges make the solver's results non-finite.
    surface.friction = std::fmax(surface.friction, 0.0f);
    // A bounce of 1.7 becomes 1 and a NaN becomes 0, because fmax returns its other operand.
    // Friction, threshold and softness have no upper limit.
    surface.bounce = std::fmin(std::fmax(surface.bounce, 0.0f), 1.0f);
    surface.bounceThreshold = std::fmax(surface.bounceThreshold, 0.0f);
    surface.softness = std::fmax(surface.softness, 0.0f);

    dContact contacts[kMaxContacts];
    // ODE writes only the geom part of each element, so the stride must be the size of the whole
    // dContact. Elements from found onwards stay uninitialised.
    const int found = dCollide(g1, g2, kMaxContacts, &contacts[0].geom, sizeof(dContact));
    if (found <= 0) {
        return;
    }
    Object* o1 = static_cast<Object*>(dGeomGetData(g1));
    Object* o2 = static_cast<Object*>(dGeomGetData(g2));
    DYNLink* link = DYNLink::Get();
    // 0 is reported when the geometry carries no object.
    const u32 id1 = o1 != nullptr ? link->GetObjectID(o1) : 0;
    const u32 id2 = o2 != nullptr ? link->GetObjectID(o2) : 0;
    // A body that is not enabled is replaced by null, which ODE treats as the static world: the
    // other body is pushed off it while it stays unaffected itself. With both null the joint moves
    // nothing, yet the controllers still receive the contact.
    dBodyID attach1 = c1 != nullptr && c1->HasState(DYNController::kStateEnabled) ? b1 : nullptr;
    dBodyID attach2 = c2 != nullptr && c2->HasState(DYNController::kStateEnabled) ? b2 : nullptr;
    for (int i = 0; i < found; ++i) {
        dContact& contact = contacts[i];
        // ODE reads bounce, bounce_vel and soft_cfm because their flags are set here; mu2 and
        // soft_erp have no flag and are ignored. The two approximation flags make mu a friction
        // coefficient scaled by the normal force, not a fixed force limit.
        contact.surface.mode = dContactBounce | dContactSoftCFM | dContactApprox1_1 | dContactApprox1_2;
        contact.surface.mu = surface.friction;
        contact.surface.mu2 = 0;
        contact.surface.bounce = surface.bounce;
        contact.surface.bounce_vel = surface.bounceThreshold;
        contact.surface.soft_cfm = surface.softness;
        contact.surface.soft_erp = 0;
        dJointID joint = dJointCreateContact(self->mWorld, self->mContactGroup, &contact);
        dJointAttach(joint, attach1, attach2);
        const Vector3 position = DYNFromODE(contact.geom.pos);
        const Vector3 normal = DYNFromODE(contact.geom.normal);
        // Each controller is told the object id of the opposite side: c1 gets id2 and c2 gets id1.
        if (c1 != nullptr) {
            c1->AddStepContact(position, normal, id2);
        }
        if (c2 != nullptr) {
            c2->AddStepContact(position, normal, id1);
        }
    }
}
