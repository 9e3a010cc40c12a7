#pragma once

// DecalManagerAI: the scorch decals of the fire powers, on the scene object
// tagged "SceneManager". It owns two fixed pools of decal objects (impact
// and burning) made at onInit and hands them out in turn, the oldest
// scorch taken over when a pool is used up. Inactive (tablet mode, or both
// pools empty) it starts nothing and holds its indices at 0. No states.

#include "SDK/OVXXSDK.h"

class DecalManagerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // nSize decals of the alias appended to the pool (a size that is not a
    // count from 0 to 256 is clamped with a warning); an alias that makes
    // nothing is logged once and the pool stays short.
    void createDecalPool(const OVXX::AIVariable& tPool, const OVXX::AIVariable& sAlias, const OVXX::AIVariable& nSize);
    // DecalAI.onInitDuration(nFull, nFade, nScale) to every decal of the pool.
    void initDecalDurations(const OVXX::AIVariable& tPool, const OVXX::AIVariable& nFull, const OVXX::AIVariable& nFade,
                            const OVXX::AIVariable& nScale);
    // Starts the pool's decal at nIndex with the seven start arguments and
    // returns the next index (wrapping); 0 and nothing started when the
    // manager is inactive or the pool empty.
    OVXX::AIVariable startNextDecal(const OVXX::AIVariable& tPool, const OVXX::AIVariable& nIndex, int argumentCount,
                                    const OVXX::AIVariable* arguments);

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartImpactDecal(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartBurningDecal(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitImpactDecal(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitBurningDecal(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
};
