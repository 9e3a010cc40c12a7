#pragma once

// PathQueueManagerAI: the script side of a path's native queue. It makes
// the queue once the path's length is known (queue distances as fractions
// of the length), registers and unregisters the units walking the path
// (keeping its priests and urn carriers in htPriestOnPath), forwards
// restarts and stops, and under "bDebugPath" shows and logs the priests'
// stand places with dummies snapped onto the path.
//
// A path of no length (fewer than two way points) gets no queue: an error
// names it and the factory is still told the path is done.

#include "SDK/OVXXSDK.h"

class PathQueueManagerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    int onRegisterCharacter(int argumentCount, const OVXX::AIVariable* arguments);
    int onUnregisterCharacter(int argumentCount, const OVXX::AIVariable* arguments);
    int onRestartCharacter(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterStopByPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetPathDistance(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateDummies(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetDummiesVisible(int argumentCount, const OVXX::AIVariable* arguments);
    int onLogStandPosition(int argumentCount, const OVXX::AIVariable* arguments);

private:
    OVXX::AIVariable Var(const char* name);
    bool DebugPath();
    void CreateStandPosDummies();
    void DestroyStandPosDummies();
    // The curve parameter, among nSteps + 1 even samples, closest to the
    // point; the first of equal samples.
    float FindClosestPathFactor(const OVXX::AIVariable& x, const OVXX::AIVariable& y, const OVXX::AIVariable& z,
                                i32 nSteps);
    OVXX::AIVariable GetBlockIndexUnderPoint(const OVXX::AIVariable& x, const OVXX::AIVariable& y,
                                             const OVXX::AIVariable& z);
};
