#include "units/UnitKind.h"

#include <cmath>
#include <set>
#include <string>

using OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::S;

namespace unit_kind {

bool DebugSwitch(const char* name) {
    const AIVariable debug = peltoSave::getSessionDictionary(S("DebugConfiguration"));
    return peltoSave::getSessionBool(debug, S(name)).IsTrue();
}

AIVariable Now() {
    return korvaGame::getElapsedInGameTime(B(true), B(true));
}

AIVariable StoredSFXVolume() {
    const AIVariable v =
        peltoSave::getStoredNumber(peltoSave::getStoredDictionary(S("Configuration")), S("nVolumeSFX"));
    if (v.type == AIVariable::kTypeNumber) {
        return v;
    }
    static bool warned = false;
    if (!warned) {
        warned = true;
        OVXX::log.warning(S("[CHARACTER] unit sounds: no stored nVolumeSFX, playing at 1"));
    }
    return N(1.0f);
}

float FadeRatio(float elapsed, float span) {
    if (!(span > 0.0f) || !std::isfinite(span)) {
        return 1.0f;
    }
    return elapsed / span;
}

float FadeOpacity(float r) {
    const float c = std::isfinite(r) ? std::fmin(std::fmax(r, 0.0f), 1.0f) : 1.0f;
    return (1.0f - c) * (1.0f - c);
}

float Delay(float seconds) {
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

bool IsNil(const AIVariable& value) {
    return value.type == AIVariable::kTypeNil;
}

int NotImplemented(const char* model, const char* name) {
    static std::set<std::string> logged;
    if (logged.insert(std::string(model) + "." + name).second) {
        OVXX::log.message(S("[CHARACTER] "), S(model), S("."), S(name), S(": not implemented"));
    }
    return 0;
}

void AddResistanceDurations(const AIVariable& htDurations, const AIVariable& hCharacter, const ResistanceClip* clips,
                            int count, const AIVariable& nMinimum) {
    for (int i = 0; i < count; ++i) {
        const AIVariable last = OVXX::animation.getClipKeyFrameRangeMax(hCharacter, N(clips[i].clip));
        OVXX::hashtable.add(htDurations, S(clips[i].key), OVXX::math.max(last / 60.0f, nMinimum));
    }
}

void KeepShieldModelsLoaded(const AIVariable& sPrefix, bool withAll) {
    const char* suffixes[] = {"Air", "Fire", "Earth", "Water", "All"};
    for (int i = 0; i < (withAll ? 5 : 4); ++i) {
        const AIVariable alias = AIVariable::Concat(sPrefix, S(suffixes[i]));
        OVXX::application.keepModelLoaded(peltoResource::getResourceName(alias), B(true));
    }
}

}  // namespace unit_kind
