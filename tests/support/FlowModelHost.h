#pragma once

// FlowModelHost: the game's compiled models in a game run. On top of the
// plug-in engine fixture it registers the static plug-in "com.pelto.korva"
// with the host's game (its table filled, its packages bound, engine events
// delivered) and starts the game; the application is "KVRX_Low" and user 0,
// the main user, has FakePlatformAI and DebugConsoleAI from the start.
//
//   FlowModelHost flow;
//   flow.Attach("MainAI");                   // compiled tables + ModelDefaults.txt
//   flow.Tick();                             // one frame in the engine's order
//   flow.State("MainAI")                     // "RatingScreen"
//   flow.Send("MainAI", "onLeavePause");     // delivered at the next flush
//   flow.TraceTexts()                        // {"send u0 MainAI.onLeavePause()", ...}
//
// A frame (Tick) runs as Game::Update does: the frame clock moves (both
// tables answer it), FrameBegin, the message queue counts down, the flush
// delivers what is due, then per user the pending environment operation
// and the user's models, then the attached objects' models, then the
// users' HUD trees (actions and timers), FrameEnd. An
// event a model sends while it updates is delivered at the next flush.
//
// The trace holds every event send (user and object forms, sent, posted or
// immediate, from either table, receiver or not), and on request other
// script API calls and package calls, each with the tick it came in:
//   send u0 MainAI.onLeavePause()      post 0.1 u0 StartMenuAI.onStart()
//   now u0 LeaderBoardsAI.onReturnToStartMenu()      send o7 M.onX(n:1)
//   call user.setViewport(u0, n:0, n:0, n:1, n:1)
//   pkg korvaGame.setGamePhase(n:0)
// Arguments are described as ai_probe::Describe does, users as u<id> and
// objects as o<id>.
//
// Environments are saved, loaded and deleted in memory, never in the save
// folder. Overrides and every slot the host changes are put back at the
// end. One host at a time.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/OVXX/NativePlugin.h"
#include "support/AudioProbe.h"
#include "support/ModelDefaults.h"
#include "support/PluginEngineFixture.h"

class AIModelInstance;
class GFXDevice;
class GamePlayer;
class HUDElement;
struct PNGImage;
class Object;
class String;
namespace OVXX {
struct HandlerDescriptor;
}

class AbstractSocialDriver;

class FlowModelHost : public PluginEngineFixture {
public:
    using Arg = ScriptTestHost::Arg;
    using Function = std::function<i32(i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results)>;

    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr const char* kApplicationName = "KVRX_Low";

    struct TraceLine {
        u32 tick;
        std::string text;
    };

    FlowModelHost();
    ~FlowModelHost();

    // ---- users ----
    GamePlayer* MainUser() const { return mMainUser; }
    // A new user of that id (made by the game, as application.createUser
    // does).
    GamePlayer* AddUser(u32 id);

    // ---- clock ----
    void Tick(float dt = kFrame);
    // Ticks of kFrame until at least that many seconds have passed.
    void RunFor(float seconds);
    // Delivers what is due without passing time.
    void Flush();
    u32 GetTick() const { return mTick; }
    float GetTotalTime() const { return mTotalTime; }

    // ---- models ----
    // The compiled model with its ModelDefaults.txt defaults, on the user
    // (user 0 by default) or the object; null (and a failure) when it
    // cannot be attached.
    AIModelInstance* Attach(const std::string& model, GamePlayer* user = nullptr);
    AIModelInstance* Attach(const std::string& model, Object* object);
    // Deletes an object of the host, which the ticks then no longer run.
    void DestroyObject(Object* object);
    // The menu navigation model on the user: a test one, with only its
    // hashtable htHoverButtonDisabled, while the game's is not built.
    AIModelInstance* AttachTestMenuManager(GamePlayer* user = nullptr);
    // The model's instance on the user, or null.
    AIModelInstance* Instance(const std::string& model, GamePlayer* user = nullptr) const;
    // Runs body with the model's instance running ("this").
    void RunAs(const std::string& model, const std::function<void()>& body, GamePlayer* user = nullptr);
    // Current state name ("" when none).
    std::string State(const std::string& model, GamePlayer* user = nullptr);
    // The variable described ("n:2", "s:text", "b:1", "nil", users "u0");
    // tables and hashtables "t:<size>" and "ht:<size>".
    std::string Var(const std::string& model, const std::string& variable, GamePlayer* user = nullptr);
    float Number(const std::string& model, const std::string& variable, GamePlayer* user = nullptr);
    // A hashtable variable's keys in order.
    std::vector<std::string> Keys(const std::string& model, const std::string& variable, GamePlayer* user = nullptr);
    // Writes the variable (converted to its type) and tells whether it took.
    bool SetVar(const std::string& model, const std::string& variable, const Arg& value, GamePlayer* user = nullptr);
    // Queues the event to the user's model; delivered at the next flush.
    void Send(const std::string& model, const std::string& handler, const std::vector<Arg>& arguments = {},
              GamePlayer* user = nullptr);
    // A touch sequence as the HUD posts it to every model attached to the
    // user (user 0 by default): onTouchSequenceBegin, one
    // onTouchSequenceChange per row of up to five (taps, x, y) triples
    // (missing slots are 0), onTouchSequenceEnd; each delivered at once.
    void FeedTouches(const std::vector<std::vector<float>>& rows, GamePlayer* user = nullptr);

    // ---- trace ----
    const std::vector<TraceLine>& Trace() const { return mTrace; }
    std::vector<std::string> TraceTexts() const;
    // Only the lines that start with the prefix.
    std::vector<std::string> TraceTexts(const std::string& prefix) const;
    void ClearTrace() { mTrace.clear(); }
    // Traces the calls of these script API slots as "call ...".
    void TraceSlots(const std::vector<ScriptAPI::Slot>& slots);
    // Traces the package's calls (every function when none is named).
    void TracePackage(const std::string& package, const std::string& function = "");

    // ---- overrides (both tables) ----
    void OverrideSlot(ScriptAPI::Slot slot, Function function);
    // For a package function, bound or not; false when the name is unknown.
    bool OverridePackage(const std::string& package, const std::string& function, Function function_);
    // The engine's own function of the slot, for an override that passes
    // some calls on.
    i32 CallOriginal(ScriptAPI::Slot slot, i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results);
    // system.getOSType answers this.
    void SetOSType(float type);
    // math.random answers these in turn, then its bounds' low end.
    void QueueRandom(const std::vector<float>& values);
    // While the model is not attached to the user (user 0 by default),
    // user.getAIVariable answers the value for the variable and
    // user.hasAIModel answers true; an attached model answers for itself.
    void AnswerVariable(const std::string& model, const std::string& variable, const Arg& value,
                        GamePlayer* user = nullptr);
    // The same for an object: object.getAIVariable, hasAIVariable and
    // hasAIModel.
    void AnswerVariable(const std::string& model, const std::string& variable, const Arg& value, Object* object);

    // ---- HUD ----
    // Writes the template from its text description (HudTemplateText.h)
    // where the resource factory finds it; false (and a failure) when the
    // text is refused.
    bool AddHUDTemplate(const std::string& name, const std::string& text);
    // The same from the template's bytes, as HudTemplateFromText gives them.
    void AddHUDTemplateBytes(const std::string& name, const std::string& bytes);
    // Writes a bitmap font resource of that name, without a texture, whose
    // glyphs all advance the same width (in line heights): labels naming it
    // wrap by glyph count.
    bool AddFixedFont(const std::string& name, float advance);
    // The kernel's graphics device brought up headless at that size, so the
    // current-user viewport functions read it; false (and a failure) when
    // it cannot be.
    bool SetViewport(u16 width, u16 height);
    // User 0's HUD component of that tag, or null.
    HUDElement* Component(const std::string& tag);
    // User 0's HUD tree drawn on the headless device SetViewport brought up,
    // over a black clear, and read back; false (and a failure) without a
    // device or when the draw or the read fails.
    bool DrawHUD(PNGImage* image);
    // Writes an XML resource ("Folder/Name" or "Name").
    void AddXMLResource(const std::string& name, const std::string& text) { Host().AddXMLResource(name, text); }

    // ---- level objects: the wave spawner's paths and units ----
    // A new object of the host scene; object.getIDString gives its id in
    // 8 hexadecimal digits.
    Object* AddSceneObject(u32 id);
    static std::string IDString(u32 id);
    // scene.getTaggedObject finds the object by the tag in its scene.
    void TagObject(Object* object, const std::string& tag);
    // Position in space 0.
    void PlaceObject(Object* object, float x, float y, float z);
    std::array<float, 3> PositionOf(Object* object);
    // The child becomes the parent's last child, its global transform kept.
    void AddChild(Object* parent, Object* child);
    // A path object whose children are its way points, in order.
    Object* AddPath(u32 id, const std::vector<std::array<float, 3>>& points);
    // A unit of that unit type: human types have child 0 a group of two
    // mesh objects; boats and siege towers child 0 holding a group of three;
    // sensor 0 a sphere with the kind's sensor ID, a supervisor's sensor 1
    // its whip area. Ids of the parts follow the unit's.
    Object* AddUnit(u32 id, const std::string& type);

    // ---- unit kinds: layouts, clip banks ----
    // A unit laid out as its kind model finds its parts, sensors as AddUnit
    // gives them. Child 0, the body group, holds the character mesh (id + 2)
    // and the carried stone, staff or urn (id + 3); the super worker's body
    // also holds a spare part (id + 4) and its hammer (id + 5) at 2 and 3.
    // The supervisor's body holds the mesh only; its child 1 is the whip
    // group (id + 4, holding whip id + 5 and strap id + 6) then the flogging
    // effect (id + 7), or, without a whip group, its static effect (id + 4),
    // comic-hit effect (id + 7) and flogging effect (id + 8).
    struct UnitParts {
        bool carried = true;
        bool whipGroup = true;
    };
    Object* AddKindUnit(u32 id, const std::string& type, const UnitParts& parts);
    Object* AddKindUnit(u32 id, const std::string& type) { return AddKindUnit(id, type, UnitParts{}); }
    // An animation controller on the object over a bank of clips 0 to
    // count - 1, clip k spanning keyframes [100k, 100k + 20 + k].
    void AddClipBank(Object* object, u32 count);
    // Layer 0's playback keyframe.
    void SetPlaybackKeyFrame(Object* object, float keyFrame);
    // A sound controller on the object over a bank of empty sounds with
    // those names, at indexes 0, 1...; SoundName gives the name at an index
    // ("" when none), so a traced sound.play(object, n:i, ...) reads as a
    // name.
    void AddSoundBank(Object* object, const std::vector<std::string>& names);
    std::string SoundName(Object* object, u32 index);
    // peltoResource.createObjectWithAlias(scene, alias) answers make()
    // (nil for a null); unknown aliases nil.
    void DefineAlias(const std::string& alias, std::function<Object*()> make);
    const std::vector<Object*>& Made(const std::string& alias) { return mMade[alias]; }
    // Var, Keys, State, SetVar and Send of a model on an object; Items
    // describes a table variable's items.
    std::string VarOf(Object* object, const std::string& model, const std::string& variable);
    std::vector<std::string> KeysOf(Object* object, const std::string& model, const std::string& variable);
    std::vector<std::string> ItemsOf(Object* object, const std::string& model, const std::string& variable);
    // The hashtable's value at the key, described ("" when absent).
    std::string AtOf(Object* object, const std::string& model, const std::string& variable, const std::string& key);
    std::string StateOf(Object* object, const std::string& model);
    bool SetVarOf(Object* object, const std::string& model, const std::string& variable, const Arg& value);
    void SendTo(Object* object, const std::string& model, const std::string& handler,
                const std::vector<Arg>& arguments = {});
    // The text parsed into the user's model's XML variable (a MainAI
    // mission or level document); false when refused.
    bool SetXMLVariable(const std::string& model, const std::string& variable, const std::string& text,
                        GamePlayer* user = nullptr);

    // ---- recorders ----
    // Mission events (peltoEventManager.sendEventToEventManager), each
    // "name(arguments)": "onNoMoreUnit(n:1)".
    void RecordMissionEvents();
    const std::vector<std::string>& MissionEvents() const { return mMissionEvents; }
    // Every HUD component of user 0 exists for the models: hud.getComponent
    // answers its tag, hud.setLabelText records "tag=text" and
    // hud.setComponentVisible "tag:b:1".
    void RecordLabels();
    const std::vector<std::string>& Labels() const { return mLabels; }
    void ClearLabels() { mLabels.clear(); }

    // ---- handler sweep ----
    // Delivers every handler of the table to the model on the object (user
    // 0 when null) with four arguments of each hostile kind in turn: nil, a
    // text, a boolean, NaN, +inf, -inf, 1e30 and -1. A crash or a
    // sanitizer report fails the run.
    // Afterwards the model is still attached and every number, text,
    // boolean, table, hashtable and XML variable still holds its declared
    // type.
    void SweepHandlers(const std::string& model, const OVXX::HandlerDescriptor* handlers, Object* object = nullptr);
    void SweepHandlers(const std::string& model, const OVXX::HandlerDescriptor* handlers, GamePlayer* user);
    void ExpectSoundAfterSweep(const std::string& model, Object* object = nullptr, GamePlayer* user = nullptr);

    // ---- game camera ----
    // A camera rig in the host scene, as the game makes it: the rig (id)
    // whose first child is the camera (id + 1, with a camera attribute of
    // that field of view, in degrees) carrying CameraController and the
    // three tuning models with their defaults, the camera (not the rig)
    // tagged "Camera_Player" followed by the player number, and the
    // look-at target (id + 2, carrying CameraTargetAI) that scene.createRuntimeObject
    // hands out for the target model name. The models' onInit runs at the
    // next frame, so variables set before it count.
    struct CameraRig {
        Object* rig = nullptr;
        Object* camera = nullptr;
        Object* target = nullptr;
        AIModelInstance* controller = nullptr;  // CameraController's
    };
    CameraRig AddCameraRig(u32 id, int player = 1, float fieldOfView = 40.0f,
                           const std::string& targetModel = "RT_CameraLookAtTarget");

    // ---- audio: the music, interface and pool sounds heard ----
    // The kernel's sound device (an OpenAL one: start the kernel, with
    // KernelScope, before the host) on OpenAL Soft's loopback output, 44100
    // Hz stereo at full master volume; false (and a failure) when it cannot
    // be.
    bool UseLoopbackSound();
    // Frames of kFrame until the seconds are rendered, each a Tick, then
    // the users' scene music players, the device's update (listener at the
    // origin, looking down -z) and 1/60 s of the loopback output.
    audio_probe::Signal RenderAudio(float seconds);

    // ---- environments ----
    void PresetEnvironment(const std::string& name, const std::vector<std::pair<std::string, Arg>>& variables = {});
    bool HasEnvironment(const std::string& name) const { return mEnvironments.count(name) != 0; }
    // The stored pairs of the environment, in its order, as PresetEnvironment
    // takes them; none when there is no such environment.
    std::vector<std::pair<std::string, Arg>> EnvironmentVariables(const std::string& name) const;
    // The next load is refused at once with that result code.
    void RefuseNextLoad(i32 code = -1);
    // The next operation stays pending until the tick-th tick from now
    // (at least the next), then ends with that result code; a held save
    // reaches the environment store only when that code is 1.
    void HoldNextOperation(u32 ticks, i32 code = 1);

    // ---- player users made by the game's loading ----
    // What MainAI's loading asks for a player user it creates, served from
    // the host: user.addAIModel attaches the compiled model (the host has no
    // model files), user.preloadScene of any scene name succeeds and its
    // progress is at once complete, and user.setScene puts the user in
    // that host scene. The main user keeps the real functions.
    void ServePlayerUsers(Scene* scene);

private:
    void Sweep(const std::string& model, const OVXX::HandlerDescriptor* handlers, Object* object, GamePlayer* user);

    // Game runs here have no social driver: the scripts meet the packages'
    // answers without one. The engine's factory is put back at the end.
    std::unique_ptr<AbstractSocialDriver> (*mSavedSocialFactory)() = nullptr;

    struct Stored {
        u8 type = 0;
        float number = 0.0f;
        bool boolean = false;
        std::string text;
    };
    using Environment = std::vector<std::pair<std::string, Stored>>;

    static i32 Dispatch(u32 slot, i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results);
    static i32 CallPackage(u32 index, i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results);
    template <u32 Index>
    static i32 PackageTrampoline(i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
        return CallPackage(Index, count, arguments, results);
    }
    template <u32... Indexes>
    static const OVXX::PluginFunction* PackageTrampolines(std::integer_sequence<u32, Indexes...>);

    static i32 SaveHook(GamePlayer* user, const String& name, void* data);
    static i32 LoadHook(GamePlayer* user, const String& name, void* data);
    static i32 DeleteHook(GamePlayer* user, const String& name, void* data);
    // What a started operation reports: pending, refused or done.
    i32 StartOperation(bool refuse);

    // The slot goes through Dispatch in both tables.
    void Intercept(ScriptAPI::Slot slot);
    // The package slot goes through its trampoline; false for no such name.
    bool InterceptPackage(u32 index);
    void Note(std::string text);
    std::string Describe(const OVXX::AIVariable& value);
    std::string DescribeEvent(const char* verb, u32 targetArgument, bool delayed, i32 count,
                              const OVXX::AIVariable* arguments);
    OVXX::AIVariable UserHandle(GamePlayer* user);
    // The answer set for the call's target, model and variable, or null
    // (also when the model is attached there).
    const Arg* FindAnswer(ScriptAPI::Slot hasModel, i32 count, const OVXX::AIVariable* arguments, bool anyVariable);
    void InstallAnswers();
    i32 AnswerArg(const Arg& value, OVXX::AIVariable* results);
    // The argument as a script value (texts in the string pool).
    OVXX::AIVariable ToValue(const Arg& value);
    // Calls the slot's original function with tracing off.
    ScriptTestHost::CallResult Quiet(ScriptAPI::Slot slot, const std::vector<OVXX::AIVariable>& arguments);

    static FlowModelHost* sCurrent;

    GamePlayer* mMainUser = nullptr;
    u32 mTick = 0;
    float mTotalTime = 0.0f;
    float mLastTime = 0.0f;
    const model_defaults::Defaults* mDefaults = nullptr;
    std::set<std::string> mDefaultsApplied;
    std::map<std::pair<const GamePlayer*, std::string>, AIModelInstance*> mInstances;
    std::vector<Object*> mObjects;

    // Script API slots the host goes between, by slot index.
    std::vector<ScriptAPIFunction> mOriginal;
    std::vector<bool> mIntercepted;
    std::vector<bool> mTraced;
    std::map<u32, Function> mSlotOverrides;
    bool mQuiet = false;

    // Package slots, by their index in the package list.
    std::vector<OVXX::PluginFunction> mPackageOriginal;
    std::vector<bool> mPackageIntercepted;
    std::vector<bool> mPackageTraced;
    std::map<u32, Function> mPackageOverrides;

    std::vector<TraceLine> mTrace;
    // Answered variables by target (user or object), model and variable.
    std::map<std::tuple<const void*, std::string, std::string>, Arg> mAnswers;
    std::vector<float> mRandom;
    size_t mNextRandom = 0;

    // Level objects and recorders (the wave spawner's).
    std::map<std::string, std::function<Object*()>> mAliases;
    std::map<std::string, std::vector<Object*>> mMade;
    std::vector<std::string> mMissionEvents;
    std::vector<std::string> mLabels;

    std::map<std::string, Environment> mEnvironments;
    bool mRefuseNextLoad = false;
    i32 mRefuseCode = -1;
    bool mHoldNext = false;
    u32 mHoldTicks = 0;
    i32 mHoldCode = 1;
    u32 mPendingTicks = 0;
    i32 mPendingCode = 1;
    bool mPending = false;
    // A held save's environment, stored when the operation ends with 1.
    bool mPendingSave = false;
    std::string mPendingSaveName;
    Environment mPendingSaveEnvironment;

    // The font resource class, registered by the first AddFixedFont and
    // unregistered with the host.
    struct FontClass {
        bool registered = false;
        ~FontClass();
    };
    FontClass mFontClass;
    // The texture class, registered by the first SetViewport (the device's
    // white texture is made of it) and unregistered with the host.
    struct TextureClass {
        bool registered = false;
        ~TextureClass();
    };
    TextureClass mTextureClass;

    // The headless device SetViewport made and gave the kernel; taken back
    // and shut down with the host.
    struct HeadlessView {
        GFXDevice* device = nullptr;
        i32 displayWidth = 0;  // the host display size before, put back
        i32 displayHeight = 0;
        bool displaySaved = false;
        ~HeadlessView();
    };
    HeadlessView mView;
};

// A stand-in for a slot (OverrideSlot) that answers the boolean.
inline FlowModelHost::Function Answer(bool answer) {
    return [answer](i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
        results[0] = OVXX::AIVariable::MakeBoolean(answer);
        return 1;
    };
}
