#pragma once

// CharacterRagdollAI: builds one ragdoll from a unit's skeleton. Each
// element is a "Dummy" runtime object, child of the ragdoll object, with
// one body from its start joint towards its end joint, built asleep and
// without physics; elements are recorded in htRagDollObjects under their
// start joint's full name. Universal joints chain the limbs to the torso.
//
// Guards: the element count is clamped to 1-9, a mass that is not a finite
// number counts as 1, and a box body is 0.2 thick across its axis.

#include "SDK/OVXXSDK.h"

class CharacterRagdollAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // (hSkeletonObject, nNbRagDollElement, nRagDollElementQuality,
    // nRagdollRotationResistance, sRagdollCharPrefix)
    int onSetupRagdoll(int argumentCount, const OVXX::AIVariable* arguments);

    struct Element {
        OVXX::AIVariable hElement;
        bool bOK;
    };

    // ---- model functions ----
    bool BuildRagdoll(const OVXX::AIVariable& hSkeletonObject);
    OVXX::AIVariable GetElementMass(const OVXX::AIVariable& nElements, const OVXX::AIVariable& nMassIndex);
    Element CreateRagdollElement(const OVXX::AIVariable& sJointA, const OVXX::AIVariable& sJointB,
                                 const OVXX::AIVariable& nMass, const OVXX::AIVariable& nLinearDamping,
                                 const OVXX::AIVariable& nAngularDamping, const OVXX::AIVariable& nFriction, int nAxis,
                                 const OVXX::AIVariable& hSkeletonObject);
    struct JointSpec {
        const char* sJointName;
        const char* sSkeletonJoint;  // without the prefix
        const char* sAxis1;
        const char* sAxis2;
        float nAxis1Min;
        float nAxis1Max;
        float nAxis2Min;
        float nAxis2Max;
    };
    bool CreateRagdollJoint(const OVXX::AIVariable& hSkeletonObject, const OVXX::AIVariable& hChild,
                            const OVXX::AIVariable& hParent, const OVXX::AIVariable& sJointName,
                            const OVXX::AIVariable& sSkeletonJoint, const char* sAxis1, const char* sAxis2,
                            float nAxis1Min, float nAxis1Max, float nAxis2Min, float nAxis2Max, float nERP, float nCFM);
    void SetElementCollisionBits(const OVXX::AIVariable& hElement);

private:
    bool Joint(const OVXX::AIVariable& hSkeletonObject, const OVXX::AIVariable& hChild, const OVXX::AIVariable& hParent,
               const JointSpec& spec);
    OVXX::AIVariable Var(const char* name) { return GetVariable(OVXX::S(name)); }
};
