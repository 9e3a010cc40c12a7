#pragma once

// What the fire powers leave burning on the field, read back from the
// trace of their effect calls. An effect burns while its emitters were
// last started or paused (paused emitters emit no more, but the particles
// out live their whole lives, seconds long) and neither it nor any object
// holding it was last hidden. Only stopping them all puts it out.

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "support/PowerPlayfield.h"

namespace power_fires {

// Traces the calls Burns reads; call before the effects start.
inline void TraceEffects(PowerPlayfield& field) {
    using ScriptAPI::Slot;
    field.flow.TraceSlots({Slot::sfx_startAllParticleEmitters, Slot::sfx_startParticleEmitterAt,
                           Slot::sfx_pauseAllParticleEmitters, Slot::sfx_pauseParticleEmitterAt,
                           Slot::sfx_stopAllParticleEmitters, Slot::object_setVisible});
}

inline bool CallOn(const std::string& line, const std::string& call, const std::string& object) {
    const std::string head = "call " + call + "(" + object;
    return line.compare(0, head.size(), head) == 0 && line.size() > head.size() &&
           (line[head.size()] == ')' || line[head.size()] == ',');
}

// Whether the effect, held by the holders (its parents up the hierarchy),
// still burns after the calls traced so far.
inline bool Burns(const PowerPlayfield& field, const Object* effect, const std::vector<const Object*>& holders) {
    const std::string e = field.O(effect);
    bool lit = false;
    for (const std::string& line : field.flow.TraceTexts("call ")) {
        if (CallOn(line, "sfx.startAllParticleEmitters", e) || CallOn(line, "sfx.startParticleEmitterAt", e)) {
            lit = true;
        } else if (CallOn(line, "sfx.stopAllParticleEmitters", e)) {
            lit = false;
        }
    }
    if (!lit) {
        return false;
    }
    std::vector<const Object*> chain = holders;
    chain.push_back(effect);
    for (const Object* o : chain) {
        bool shown = true;
        for (const std::string& line : field.flow.TraceTexts("call object.setVisible(" + field.O(o) + ",")) {
            shown = line.find("b:1)") != std::string::npos;
        }
        if (!shown) {
            return false;
        }
    }
    return true;
}

}  // namespace power_fires
