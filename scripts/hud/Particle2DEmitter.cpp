// Particle2DEmitter: particles drawn as HUD sprites.
//
// [SECTION] Helpers
// [SECTION] Tables
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Model functions

#include "hud/Particle2DEmitter.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using model_helpers::Arg;
using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using OVXX::sfx;
using OVXX::table;

namespace {

// [SECTION] Helpers

using namespace model_helpers;

// Draws the particles of the object's emitter 0 with a pool of runtime objects that carry
// SpriteAI. onCreate must come before onStart, because it stores the tile manager, tile name and
// factor that the running state and createSprites read. Each frame the running loop grows the pool
// if needed, moves and scales one sprite per live particle and hides the rest. Two tables are kept
// in step: sprite i owns entries 3i to 3i + 2 of tParticlePositions, which hold its particle's
// last position. The pool grows up to a cap and never shrinks.
constexpr float kUnseen = -100000.0f;

// A count from the engine: whole, at least 0.
float Count(const AIVariable& value) {
    const float n = value.ToNumber();
    // NaN, infinite and negative values become 0, and 3.7 becomes 3. An infinite count would keep
    // the loops that use it from ending.
    return std::isfinite(n) && n > 0.0f ? std::floor(n) : 0.0f;
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* Particle2DEmitter::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {OVXX_STATE_ENTRY(Particle2DEmitter, idle),
                                                        OVXX_STATE_ENTRY(Particle2DEmitter, running),
                                                        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* Particle2DEmitter::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        OVXX_HANDLER_ENTRY(Particle2DEmitter, onStart), OVXX_HANDLER_ENTRY(Particle2DEmitter, onCreate), {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* Particle2DEmitter::GetVariables() {
    // tMeshParticlesTable and tParticlePositions are filled together in createSprites; a change to
    // one needs the matching change to the other.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nFactor", kNumber},
                                                              {"sTileName", kString},
                                                              {"hTileManager", kObject},
                                                              {"sAnimationName", kString},
                                                              {"tParticlePositions", kTable},
                                                              {"tMeshParticlesTable", kTable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(Particle2DEmitter)

// [SECTION] States

int Particle2DEmitter::idle_onEnter() {
    return 0;
}

int Particle2DEmitter::idle_onLoop() {
    return 0;
}

int Particle2DEmitter::idle_onLeave() {
    return 0;
}

int Particle2DEmitter::running_onEnter() {
    const AIVariable self = GetLinkedObject();
    const float n = Count(sfx.getParticleEmitterCount(self));
    const AIVariable factor = GetVariable(S("nFactor"));
    // The factor is set on every emitter of the object before they start, although only emitter 0
    // is drawn as sprites.
    for (float i = 0.0f; i < n; i += 1.0f) {
        sfx.setParticleEmitterSpeedFactorAt(self, N(i), factor);
    }
    sfx.startAllParticleEmitters(self);
    return 0;
}

int Particle2DEmitter::running_onLoop() {
    const AIVariable self = GetLinkedObject();
    const float dt = application.getLastFrameTime().ToNumber();
    const AIVariable sprites = GetVariable(S("tMeshParticlesTable"));
    const AIVariable positions = GetVariable(S("tParticlePositions"));
    float pool = table.getSize(sprites).ToNumber();
    const float alive = Count(sfx.getParticleEmitterAliveParticleCountAt(self, N(0.0f)));
    // createSprites returns the size really reached, which can be below the live count when the
    // cap is hit or an object cannot be made, so pool must take its result.
    if (alive > pool) {
        pool = createSprites(alive);
    }
    // Keeps the index valid for both the sprites and the particles. A pool of 256 with 300 live
    // particles draws 256; a pool of 40 with 25 live ones moves 25 and hides 15.
    const float active = std::fmin(pool, alive);
    // The limit grows with the frame time, so a slow frame, in which particles travel further, is
    // not taken for a jump. A factor of 1 at 1/60 s gives about 0.53.
    const float threshold = GetVariable(S("nFactor")).ToNumber() * 32.0f * dt;
    const OVXX::AIResults<3> e = OVXX::object.getTranslation(self, N(0.0f));
    const float ex = e[0].ToNumber();
    const float ey = e[1].ToNumber();
    const float ez = e[2].ToNumber();
    for (float i = 0.0f; i < active; i += 1.0f) {
        const AIVariable sprite = table.getAt(sprites, N(i));
        const OVXX::AIResults<3> p = sfx.getParticlePositionAt(self, N(0.0f), N(i));
        const float px = p[0].ToNumber();
        const float py = p[1].ToNumber();
        const float pz = p[2].ToNumber();
        const float size = sfx.getParticleSizeAt(self, N(0.0f), N(i)).ToNumber();
        const float base = 3.0f * i;
        // A slot whose particle moved further than the limit on at least one axis since the last
        // frame is taken to hold a new particle. With a limit of 0.53, going from x = 3 to x = 0.1
        // is a jump of 2.9.
        const bool jumped = std::fabs(px - table.getAt(positions, N(base)).ToNumber()) > threshold ||
                            std::fabs(py - table.getAt(positions, N(base + 1.0f)).ToNumber()) > threshold ||
                            std::fabs(pz - table.getAt(positions, N(base + 2.0f)).ToNumber()) > threshold;
        const bool near =
            std::fabs(px - ex) < threshold || std::fabs(py - ey) < threshold || std::fabs(pz - ez) < threshold;
        if (jumped && near) {
            OVXX::object.sendEvent(sprite, S("SpriteAI"), S("onPlayAnimation"), GetVariable(S("sAnimationName")),
                                   N(2.0f));
        }
        // Stored only after the comparison above, and on every frame whether or not the animation
        // was replayed, so the next frame measures a single frame's movement.
        table.setAt(positions, N(base), p[0]);
        table.setAt(positions, N(base + 1.0f), p[1]);
        table.setAt(positions, N(base + 2.0f), p[2]);
        OVXX::object.setTranslation(sprite, p[0], p[1], p[2], 0);
        OVXX::object.setUniformScale(sprite, N(2.0f * size));
    }
    // Sprites past the live count are kept for later particles and only hidden, which spares
    // making new objects when the count rises again.
    for (float i = active; i < pool; i += 1.0f) {
        OVXX::object.sendEvent(table.getAt(sprites, N(i)), S("SpriteAI"), S("onSetVisible"), B(false));
    }
    application.flushEvents();
    return 0;
}

int Particle2DEmitter::running_onLeave() {
    return 0;
}

// [SECTION] Handlers

// (hTileManager, sTileName, nFactor)
int Particle2DEmitter::onCreate(int argumentCount, const AIVariable* arguments) {
    // The emitter's own object is hidden, as the sprites take over the drawing.
    OVXX::object.setVisible(GetLinkedObject(), B(false));
    SetVariable(S("hTileManager"), Arg(argumentCount, arguments, 0));
    SetVariable(S("sTileName"), Arg(argumentCount, arguments, 1));
    SetVariable(S("nFactor"), Arg(argumentCount, arguments, 2));
    return 0;
}

// (sAnimationName)
int Particle2DEmitter::onStart(int argumentCount, const AIVariable* arguments) {
    // Stored before the state change because the running loop reads it at each replay. A later
    // onStart with another name therefore changes the replays that follow.
    SetVariable(S("sAnimationName"), Arg(argumentCount, arguments, 0));
    SendStateChange(S("running"));
    return 0;
}

// [SECTION] Model functions

float Particle2DEmitter::createSprites(float nCount) {
    const AIVariable self = GetLinkedObject();
    const AIVariable sprites = GetVariable(S("tMeshParticlesTable"));
    const AIVariable positions = GetVariable(S("tParticlePositions"));
    const AIVariable scene = OVXX::object.getScene(self);
    // Growth starts from the present size, so existing sprites are kept. A request at or below
    // that size adds nothing and returns the size unchanged.
    float size = table.getSize(sprites).ToNumber();
    float count = nCount;
    if (count > static_cast<float>(kMaxSprites)) {
        count = static_cast<float>(kMaxSprites);
        // The running loop calls this every frame while more particles live than the pool holds.
        // With 300 alive, the first call warns and fills the pool to 256; later calls find it full
        // and stay silent.
        if (size < count) {
            OVXX::log.warning(S("[PARTICLE2D] More live particles than sprites allowed; only the first "), N(count),
                              S(" are drawn"));
        }
    }
    for (; size < count; size += 1.0f) {
        const AIVariable sprite = OVXX::scene.createRuntimeObject(scene, S(""));
        // Stops at the first failure and returns what was made. The running loop asks again on the
        // next frame if particles still outnumber sprites.
        if (sprite.type == AIVariable::kTypeNil) {
            OVXX::log.warning(S("[PARTICLE2D] Could not make a particle sprite"));
            break;
        }
        // The model has to be on the object before onCreate is sent to it.
        OVXX::object.addAIModel(sprite, S("SpriteAI"));
        table.add(sprites, sprite);
        OVXX::object.sendEvent(sprite, S("SpriteAI"), S("onCreate"), GetVariable(S("hTileManager")),
                               GetVariable(S("sTileName")));
        // Three entries per sprite, one for each axis, hold the 3i layout. The value lies so far
        // from usual positions that the slot's first comparison counts as a jump: from -100000 to
        // 5 is 100005.
        table.add(positions, N(kUnseen));
        table.add(positions, N(kUnseen));
        table.add(positions, N(kUnseen));
    }
    return size;
}
