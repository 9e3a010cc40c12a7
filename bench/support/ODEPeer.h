#pragma once

// The peer of the dynamics benchmarks: a world, hash space and contact
// group made and stepped with ODE's own API, every body's pose read after
// each sub-step, as the scene's dynamics manager does.

#include <ode/ode.h>

#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

struct ODEPeerWorld {
    dWorldID world = nullptr;
    dSpaceID space = nullptr;
    dJointGroupID contacts = nullptr;
    // Bodies joined by a joint make no contact (the joints benchmark).
    bool skipJoinedBodies = false;
};

inline void ODEPeerNearCallback(void* data, dGeomID g1, dGeomID g2) {
    ODEPeerWorld* w = static_cast<ODEPeerWorld*>(data);
    dBodyID b1 = dGeomGetBody(g1);
    dBodyID b2 = dGeomGetBody(g2);
    if (b1 == b2 || (w->skipJoinedBodies && b1 != nullptr && b2 != nullptr &&
                     dAreConnectedExcluding(b1, b2, dJointTypeContact))) {
        return;
    }
    dContact contact[16];
    const int n = dCollide(g1, g2, 16, &contact[0].geom, sizeof(dContact));
    for (int i = 0; i < n; ++i) {
        contact[i].surface.mode = dContactBounce | dContactSoftCFM | dContactApprox1_1 | dContactApprox1_2;
        contact[i].surface.mu = 1.0;
        contact[i].surface.mu2 = 0;
        contact[i].surface.bounce = 0;
        contact[i].surface.bounce_vel = 0;
        contact[i].surface.soft_cfm = 1e-5;
        contact[i].surface.soft_erp = 0;
        dJointID joint = dJointCreateContact(w->world, w->contacts, &contact[i]);
        dJointAttach(joint, b1, b2);
    }
}

// The manager's defaults: surface layer 0.001, gravity −9.81 in y, 10
// iterations.
inline ODEPeerWorld MakeODEPeerWorld(bool skipJoinedBodies) {
    ODEPeerWorld w;
    w.world = dWorldCreate();
    dWorldSetContactSurfaceLayer(w.world, 0.001);
    dWorldSetGravity(w.world, 0, -9.81, 0);
    dWorldSetQuickStepNumIterations(w.world, 10);
    w.space = dHashSpaceCreate(nullptr);
    w.contacts = dJointGroupCreate(0);
    w.skipJoinedBodies = skipJoinedBodies;
    return w;
}

// Frames of frameTime in fixed steps; poses holds 7 floats per body.
inline void StepODEPeerWorld(ODEPeerWorld& w, const std::vector<dBodyID>& bodies, u32 frames, float frameTime,
                             float step, std::vector<float>& poses) {
    float accumulator = 0.0f;
    for (u32 frame = 0; frame < frames; ++frame) {
        accumulator += frameTime;
        while (!(step > accumulator)) {
            dSpaceCollide(w.space, &w, &ODEPeerNearCallback);
            dWorldQuickStep(w.world, step);
            dJointGroupEmpty(w.contacts);
            for (size_t i = 0; i < bodies.size(); ++i) {
                const dReal* p = dBodyGetPosition(bodies[i]);
                const dReal* q = dBodyGetQuaternion(bodies[i]);
                float* out = &poses[i * 7];
                for (int k = 0; k < 3; ++k) {
                    out[k] = static_cast<float>(p[k]);
                }
                for (int k = 0; k < 4; ++k) {
                    out[3 + k] = static_cast<float>(q[k]);
                }
            }
            accumulator -= step;
        }
    }
}

inline void DestroyODEPeerWorld(ODEPeerWorld& w) {
    dJointGroupDestroy(w.contacts);
    dSpaceDestroy(w.space);
    dWorldDestroy(w.world);
}
