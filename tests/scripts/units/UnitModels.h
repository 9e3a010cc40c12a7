#pragma once

// Runs a body on the unit's kind model class (generic over the six), and
// the shared playback calls with each kind's own playClip arguments.

#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "KindWorld.h"
#include "SDK/OVXXSDK.h"
#include "units/CharacterPriestAI.h"
#include "units/CharacterSuperPriestAI.h"
#include "units/CharacterSuperWorkerAI.h"
#include "units/CharacterSupervisorAI.h"
#include "units/CharacterUrn.h"
#include "units/CharacterWorkerAI.h"

template <class Body>
void WithKind(KindWorld& w, Object* unit, const Body& body) {
    const std::string kind = w.KindOf(unit);
    w.RunAsKind(unit, [&] {
        if (kind == "CharacterWorkerAI") {
            CharacterWorkerAI m;
            body(m);
        } else if (kind == "CharacterSuperWorkerAI") {
            CharacterSuperWorkerAI m;
            body(m);
        } else if (kind == "CharacterUrn") {
            CharacterUrn m;
            body(m);
        } else if (kind == "CharacterPriestAI") {
            CharacterPriestAI m;
            body(m);
        } else if (kind == "CharacterSuperPriestAI") {
            CharacterSuperPriestAI m;
            body(m);
        } else if (kind == "CharacterSupervisorAI") {
            CharacterSupervisorAI m;
            body(m);
        }
    });
}

// The same for the worker, super worker and urn carrier only.
template <class Body>
void WithWalker(KindWorld& w, Object* unit, const Body& body) {
    const std::string kind = w.KindOf(unit);
    w.RunAsKind(unit, [&] {
        if (kind == "CharacterWorkerAI") {
            CharacterWorkerAI m;
            body(m);
        } else if (kind == "CharacterSuperWorkerAI") {
            CharacterSuperWorkerAI m;
            body(m);
        } else if (kind == "CharacterUrn") {
            CharacterUrn m;
            body(m);
        }
    });
}

// playClip(clip, mode, bCharacterOnly) as each kind takes it: the super
// worker also gets bHammer, the supervisor only the clip and the mode.
template <class M>
void PlayClip(M& m, float clip, float mode, bool characterOnly, bool = false) {
    m.playClip(OVXX::N(clip), OVXX::N(mode), OVXX::B(characterOnly));
}
inline void PlayClip(CharacterSuperWorkerAI& m, float clip, float mode, bool characterOnly, bool hammer = false) {
    m.playClip(OVXX::N(clip), OVXX::N(mode), OVXX::B(characterOnly), OVXX::B(hammer));
}
inline void PlayClip(CharacterSupervisorAI& m, float clip, float mode, bool, bool = false) {
    m.playClip(OVXX::N(clip), OVXX::N(mode));
}

// Layer 0's keyframe of the object, read through the script API.
inline float KeyFrameOf(KindWorld& w, Object* unit, Object* part) {
    float frame = -1.0f;
    w.RunAsKind(unit, [&] {
        const OVXX::AIVariable h = w.flow.Host().H(AIModelManager::kHandleObject, part);
        frame = OVXX::animation.getPlaybackKeyFrame(h, OVXX::N(0.0f)).ToNumber();
    });
    return frame;
}

// Records "Model.handler" of every object event the game's queue delivers
// while it lives, this.sendEvent's included (the trace holds only the
// script API's sends).
class DeliveredEvents {
public:
    explicit DeliveredEvents(KindWorld& w) : mQueue(w.flow.Host().GetGame()->GetAIMessageQueue()) {
        mQueue->SetMessageFilterCallback(&DeliveredEvents::Record, this);
    }
    ~DeliveredEvents() { mQueue->SetMessageFilterCallback(nullptr, nullptr); }
    DeliveredEvents(const DeliveredEvents&) = delete;
    DeliveredEvents& operator=(const DeliveredEvents&) = delete;
    const std::vector<std::string>& Seen() const { return mSeen; }
    size_t Count(const std::string& text) const {
        size_t n = 0;
        for (const std::string& line : mSeen) {
            n += line == text ? 1 : 0;
        }
        return n;
    }

private:
    // An object event: size (2), kind 1 (1), target (8), model name length
    // with its terminator (4), the name, the argument count (1), then the
    // handler name as a string token (type 1, length 4, text).
    static i32 Record(AIMessageQueue* queue, void* self) {
        const u8* message = queue->GetMainQueue().GetData() + queue->GetReadPosition();
        if (message[2] != 1) {
            return 0;
        }
        u32 nameLength = 0;
        std::memcpy(&nameLength, message + 11, sizeof nameLength);
        const char* model = reinterpret_cast<const char*>(message + 15);
        const char* handler = reinterpret_cast<const char*>(message + 15 + nameLength + 6);
        static_cast<DeliveredEvents*>(self)->mSeen.push_back(std::string(model) + "." + handler);
        return 0;
    }
    AIMessageQueue* mQueue;
    std::vector<std::string> mSeen;
};
