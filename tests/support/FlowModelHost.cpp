// FlowModelHost: the compiled game models in a game run.
//
// [SECTION] Set-up
// [SECTION] Clock
// [SECTION] Models
// [SECTION] Trace and overrides
// [SECTION] Environments

#include "support/FlowModelHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <utility>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Game/GameEngine.h"
#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "EngineCore/HighLevel/AI/ScriptAPITable.h"
#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimChannel.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Animation/AnimTrack.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTemplate.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneMusicPlayer.h"
#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/HighLevel/Sound/SoundController.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Sound/SNDDeviceOpenAL.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"
#include "EngineCore/OVXX/OVXXRegistry.h"
#include "Platform/PlatformScreen.h"
#include "SDK/OVXXPluginSlots.h"
#include "SDK/OVXXSDK.h"
#include "support/AIProbeModel.h"
#include "support/FontFileWriter.h"
#include "support/GLHeadless.h"
#include "support/HudTemplateText.h"
#include "support/OverlayProgramTexts.h"
#include "support/PNGImage.h"
#include "support/ScriptAPIThunks.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

namespace {

// One function of a plug-in package. The slot member is the address of the package's function
// pointer, so InterceptPackage can read the function installed there and put a trampoline in its
// place.
struct PackageSlot {
    const char* package;
    const char* name;
    OVXX::PluginFunction* slot;
};

// The package list is a list of macro calls. Here the function macro alone produces a row and the
// other three expand to nothing, so the table holds functions without constants. A row's position
// is the index used by the trampolines, the mPackage vectors and the override map, so they all
// have to come from this one list.
#define KORVA_PKG_BEGIN(package)
#define KORVA_PKG_FN(package, name) {#package, #name, &package::name##Fn},
#define KORVA_PKG_CONST(package, name)
#define KORVA_PKG_END(package)
const PackageSlot kPackageSlots[] = {
#include "SDK/PluginPackageList.inl"
};
#undef KORVA_PKG_BEGIN
#undef KORVA_PKG_FN
#undef KORVA_PKG_CONST
#undef KORVA_PKG_END

constexpr u32 kPackageSlotCount = static_cast<u32>(std::size(kPackageSlots));

// Every event send: slot, verb, whether a delay comes before the model.
struct EventSlot {
    Slot slot;
    const char* verb;
    bool delayed;
};
constexpr EventSlot kEventSlots[] = {
    {Slot::user_sendEvent, "send", false},         {Slot::user_postEvent, "post", true},
    {Slot::user_sendEventImmediate, "now", false}, {Slot::object_sendEvent, "send", false},
    {Slot::object_postEvent, "post", true},        {Slot::object_sendEventImmediate, "now", false},
};

// Null means that the slot is not an event send; Dispatch then falls back to the slot's trace
// flag.
const EventSlot* FindEventSlot(u32 slot) {
    for (const EventSlot& e : kEventSlots) {
        if (ScriptAPI::SlotIndex(e.slot) == slot) {
            return &e;
        }
    }
    return nullptr;
}

// %g keeps six significant digits and drops trailing zeros: 2.0 gives "2", 0.5 gives "0.5" and
// 1234567 gives "1.23457e+06". Expected texts in tests have to use that form.
std::string NumberText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Follows the convention of script functions here: the return value is the number of results
// written. A caller that passes no result array gets 0 and nothing is written.
i32 AnswerNumber(float value, Value* results) {
    if (results == nullptr) {
        return 0;
    }
    results[0] = Value::MakeNumber(value);
    return 1;
}

// The menu navigation model as the flow meets it.
class TestMenuManager : public OVXX::AIModel {
public:
    // Neither the state row nor the handler row holds a function, so this model runs no code of
    // its own. What it offers is the declared variable.
    static const OVXX::StateDescriptor* GetStates() {
        static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
        return kStates;
    }
    static const OVXX::HandlerDescriptor* GetHandlers() {
        static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"", nullptr}};
        return kHandlers;
    }
    static const OVXX::VariableDescriptor* GetVariables() {
        static constexpr OVXX::VariableDescriptor kVariables[] = {{"htHoverButtonDisabled", 6}, {"", 0}};
        return kVariables;
    }
};

}  // namespace

// Dispatch and CallPackage are static and get no host argument, so they find the running host
// here. While it is null, both answer with no results. This is why two hosts cannot live side by
// side.
FlowModelHost* FlowModelHost::sCurrent = nullptr;

template <u32... Indexes>
const OVXX::PluginFunction* FlowModelHost::PackageTrampolines(std::integer_sequence<u32, Indexes...>) {
    // A function pointer cannot carry the index it was called for, so there is one instantiation
    // per index. The array is in index order and therefore lines up with kPackageSlots.
    static constexpr OVXX::PluginFunction kTrampolines[] = {&PackageTrampoline<Indexes>...};
    return kTrampolines;
}

// [SECTION] Set-up

FlowModelHost::FlowModelHost()
    : mOriginal(ScriptAPI::kTableSize, nullptr),
      mIntercepted(ScriptAPI::kTableSize, false),
      mTraced(ScriptAPI::kTableSize, false),
      mPackageOriginal(kPackageSlotCount, nullptr),
      mPackageIntercepted(kPackageSlotCount, false),
      mPackageTraced(kPackageSlotCount, false) {
    EXPECT_EQ(sCurrent, nullptr) << "one flow host at a time";
    // Set before the first slot is intercepted, because from then on a script call can arrive in
    // Dispatch and needs the host.
    sCurrent = this;
    Game* game = Host().GetGame();
    game->SetName(String(kApplicationName));
    ResourceFactory::RegisterClass(HUDTemplate::kType, &HUDTemplate::Create);
    // Read and checked once a process: neither the file nor the compiled
    // models change while it runs, and a host is made for each fuzz input.
    static const struct LoadedDefaults {
        model_defaults::Defaults defaults;
        std::string error;
        bool ok = model_defaults::Load(&defaults, &error);
    } kLoaded;
    EXPECT_TRUE(kLoaded.ok) << kLoaded.error;
    // Points into the static object above, which outlives the host, so nothing has to be freed.
    mDefaults = &kLoaded.defaults;

    game->SetEnvironmentSaveCallback(&SaveHook, this);
    game->SetEnvironmentLoadCallback(&LoadHook, this);
    game->SetEnvironmentDeleteCallback(&DeleteHook, this);
    NativeDialog::SetStateForTests(false, 0);

    mMainUser = Host().AddUser(0);
    game->SetCurrentUserId(0);

    // Registration takes an index rather than a name, so the linked plug-ins are searched for the
    // identifier. If none matches, the flag stays false and the expectation below reports it.
    bool registered = false;
    for (u32 i = 0; i < OVXXPluginRegistry::GetCount(); ++i) {
        const char* identifier = OVXXPluginRegistry::GetIdentifier(i);
        if (identifier != nullptr && std::string(identifier) == KorvaPlugin::kIdentifier) {
            registered = game->RegisterStaticNativePlugin(i);
        }
    }
    EXPECT_TRUE(registered) << "the plug-in " << KorvaPlugin::kIdentifier << " is not linked";

    // The frame clock, in both tables.
    OverrideSlot(Slot::application_getTotalFrameTime,
                 [this](i32, const Value*, Value* results) { return AnswerNumber(mTotalTime, results); });
    // Scripts that ask for the frame time get the values kept by Tick, so a test's time steps
    // decide both the total and the last frame time.
    OverrideSlot(Slot::application_getLastFrameTime,
                 [this](i32, const Value*, Value* results) { return AnswerNumber(mLastTime, results); });
    // Event sends are intercepted from the start, so Dispatch can note them without a call to
    // TraceSlots. Other slots are noted after they have been named there.
    for (const EventSlot& e : kEventSlots) {
        Intercept(e.slot);
    }

    // The previous factory is kept for the destructor, and it is swapped out before the started
    // event goes out. By then the plug-in, the clock overrides and the environment callbacks are
    // in place, so whatever reacts to that event already meets them.
    mSavedSocialFactory = GameEngine::SetSocialDriverFactory(nullptr);
    game->BroadcastEngineEvent(Game::kEventGameStarted);
    Attach("FakePlatformAI");
    Attach("DebugConsoleAI");
}

// Teardown runs roughly backwards. The stopping event is sent while the plug-in, the intercepted
// slots and the callbacks still work, and sCurrent is cleared last so that a script call made on
// the way down still finds its host. The view, texture and font members clean up after this body,
// in their own destructors.
FlowModelHost::~FlowModelHost() {
    Game* game = Host().GetGame();
    game->BroadcastEngineEvent(Game::kEventGameStopping);
    GameEngine::SetSocialDriverFactory(mSavedSocialFactory);
    // Engine slots back as they were; the plug-in's table goes back with
    // the fixture.
    ScriptAPITable* table = ScriptAPITable::GetPublished();
    for (u32 slot = 0; slot < ScriptAPI::kTableSize; ++slot) {
        // Slots that were not intercepted are skipped: mOriginal holds null for them, and writing
        // that back would remove the engine's function.
        if (mIntercepted[slot] && table != nullptr) {
            table->RegisterFunction(ScriptAPI::KeyOf(static_cast<Slot>(slot)), mOriginal[slot]);
        }
    }
    game->UnregisterNativePlugins();
    OVXX::ClearPluginSlots();
    NativeDialog::SetStateForTests(false, 0);
    game->SetEnvironmentSaveCallback(nullptr, nullptr);
    game->SetEnvironmentLoadCallback(nullptr, nullptr);
    game->SetEnvironmentDeleteCallback(nullptr, nullptr);
    ResourceFactory::RegisterClass(HUDTemplate::kType, nullptr);
    sCurrent = nullptr;
}

GamePlayer* FlowModelHost::AddUser(u32 id) {
    return Host().AddUser(id);
}

// [SECTION] Clock

void FlowModelHost::Tick(float dt) {
    // One simulated frame. The clock moves first, then a held environment operation may end, and
    // then the message queue, users, objects and HUD trees run between the frame begin and frame
    // end events. Changing this order changes what handlers and states see within a tick.
    ++mTick;
    mTotalTime += dt;
    mLastTime = dt;
    if (mPending) {
        // The count goes down before it is tested, so an operation held for 2 ticks ends during
        // the second Tick. One held for 0 ticks ends in the next Tick, the same as one held for 1.
        if (mPendingTicks > 0) {
            --mPendingTicks;
        }
        if (mPendingTicks == 0) {
            mPending = false;
            // A held save reaches the store only when it ends well.
            if (mPendingSave && mPendingCode == 1) {
                mEnvironments[mPendingSaveName] = std::move(mPendingSaveEnvironment);
            }
            mPendingSave = false;
            mPendingSaveEnvironment.clear();
            // The dialog leaves its pending state with the chosen code here, ahead of the polling
            // further down, so a user waiting on the operation is polled after the outcome is set,
            // in this same tick.
            NativeDialog::SetStateForTests(false, mPendingCode);
        }
    }
    Game* game = Host().GetGame();
    AIMessageQueue* queue = Host().GetQueue();
    game->BroadcastEngineEvent(Game::kEventFrameBegin);
    // Messages are flushed before the controllers update, so a state's update runs after the
    // handlers of this frame.
    queue->Update(dt);
    queue->Flush();
    // A handler may add users or objects: the lists are read afresh.
    for (u32 i = 0; i < game->GetUserCount(); ++i) {
        GamePlayer* user = game->GetUserAt(i);
        if (user == nullptr) {
            continue;
        }
        const i32 status = user->GetEnvironmentStatus();
        if (status == GamePlayer::kEnvironmentLoading || status == GamePlayer::kEnvironmentSaving ||
            status == GamePlayer::kEnvironmentDeleting) {
            user->PollEnvironmentOperation();
        }
        if (user->GetAIController() != nullptr) {
            user->GetAIController()->Update();
        }
    }
    // The loop runs over a copy, because a handler may call Attach, which can grow mObjects and
    // invalidate its iterators. An object added that way gets its first update in the next tick.
    const std::vector<Object*> objects = mObjects;
    for (Object* object : objects) {
        // Objects without a controller or without the active flag are passed over, though they
        // stay in the list and are updated again once the flag is set.
        if (object->GetAIController() != nullptr && (object->GetUpdateFlags() & Object::kUpdateActive) != 0) {
            object->GetAIController()->Update();
        }
    }
    // The users' HUD trees run their actions and timers, as a game frame does.
    for (u32 i = 0; i < game->GetUserCount(); ++i) {
        GamePlayer* user = game->GetUserAt(i);
        if (user != nullptr && user->hudTree != nullptr) {
            user->hudTree->Update(dt);
        }
    }
    game->BroadcastEngineEvent(Game::kEventFrameEnd);
}

void FlowModelHost::RunFor(float seconds) {
    // Adding up float steps leaves small rounding errors. The tolerance of 0.00001 keeps a total
    // that falls just short of the end from costing one more frame. A duration of zero or less
    // runs no tick.
    const float end = mTotalTime + seconds;
    while (mTotalTime < end - 1e-5f) {
        Tick(kFrame);
    }
}

// Delivers queued events without moving the clock or updating controllers, for tests that care
// about handlers alone.
void FlowModelHost::Flush() {
    Host().GetQueue()->Flush();
}

// [SECTION] Models

AIModelInstance* FlowModelHost::Attach(const std::string& model, GamePlayer* user) {
    // A null user stands for the main user, here and in the other methods that take an optional
    // user.
    GamePlayer* target = user != nullptr ? user : mMainUser;
    AIModel* resource = Host().GetModel(model);
    if (resource == nullptr) {
        ADD_FAILURE() << "no compiled model " << model;
        return nullptr;
    }
    // The defaults are written to the model resource, which its instances share, so once per host
    // and model is enough. It has to happen before Host().Attach, so that the first instance is
    // made from a model that already has them. A model with no entry in the defaults keeps the
    // values it was compiled with.
    if (mDefaultsApplied.insert(model).second) {
        if (const model_defaults::Model* defaults = model_defaults::Find(*mDefaults, model)) {
            std::string error;
            EXPECT_TRUE(model_defaults::Apply(*defaults, resource, &error)) << error;
        }
    }
    AIModelInstance* instance = Host().Attach(target, model);
    EXPECT_NE(instance, nullptr) << model;
    // This entry is what Instance, RunAs and FeedTouches look up. Attaching the same model to the
    // same user again replaces it.
    mInstances[{target, model}] = instance;
    return instance;
}

AIModelInstance* FlowModelHost::Attach(const std::string& model, Object* object) {
    AIModel* resource = Host().GetModel(model);
    if (resource == nullptr) {
        ADD_FAILURE() << "no compiled model " << model;
        return nullptr;
    }
    // The set of models with defaults is shared with the user version, so a model attached first
    // to a user and later to an object is prepared once.
    if (mDefaultsApplied.insert(model).second) {
        if (const model_defaults::Model* defaults = model_defaults::Find(*mDefaults, model)) {
            std::string error;
            EXPECT_TRUE(model_defaults::Apply(*defaults, resource, &error)) << error;
        }
    }
    AIModelInstance* instance = Host().Attach(object, model);
    EXPECT_NE(instance, nullptr) << model;
    // An object may carry several models, but it is listed once; a second entry would make Tick
    // update its controller twice per frame. Instances on objects are not put into mInstances, so
    // Instance does not find them.
    if (std::find(mObjects.begin(), mObjects.end(), object) == mObjects.end()) {
        mObjects.push_back(object);
    }
    return instance;
}

void FlowModelHost::DestroyObject(Object* object) {
    // The pointer leaves the list before the object is destroyed, so that later ticks do not reach
    // it.
    std::erase(mObjects, object);
    Host().DestroyObject(object);
}

AIModelInstance* FlowModelHost::AttachTestMenuManager(GamePlayer* user) {
    // The model is registered under the name that Attach then looks up, so the order of the two
    // calls matters.
    ScriptTestHost::RegisterCompiledModel<TestMenuManager>(
        "MenuManagerXBox", &TestMenuManager::GetStates, &TestMenuManager::GetHandlers, &TestMenuManager::GetVariables);
    return Attach("MenuManagerXBox", user);
}

AIModelInstance* FlowModelHost::Instance(const std::string& model, GamePlayer* user) const {
    const auto it = mInstances.find({user != nullptr ? user : mMainUser, model});
    // Null covers both a model that was not attached through this host and one whose attachment
    // failed.
    return it != mInstances.end() ? it->second : nullptr;
}

void FlowModelHost::RunAs(const std::string& model, const std::function<void()>& body, GamePlayer* user) {
    AIModelInstance* instance = Instance(model, user);
    if (instance == nullptr) {
        ADD_FAILURE() << model << " is not attached";
        return;
    }
    Host().RunAs(instance, body);
}

Value FlowModelHost::UserHandle(GamePlayer* user) {
    return Host().H(AIModelManager::kHandleUser, user != nullptr ? user : mMainUser);
}

ScriptTestHost::CallResult FlowModelHost::Quiet(Slot slot, const std::vector<Value>& arguments) {
    // The earlier value is put back instead of false, so a quiet call made inside another one does
    // not switch the trace on again too soon. Quiet affects the trace alone: overrides still
    // answer, so the readers below see overridden values just as a script would.
    const bool wasQuiet = mQuiet;
    mQuiet = true;
    ScriptTestHost::CallResult result = Host().Call(slot, arguments);
    mQuiet = wasQuiet;
    return result;
}

std::string FlowModelHost::State(const std::string& model, GamePlayer* user) {
    // The readers and writers of this kind open a call scope of their own, so they belong between
    // handlers and not inside a running one. The text is copied into the returned string before
    // the scope ends.
    ScriptTestHost::Scope scope(Host());
    const ScriptTestHost::CallResult r = Quiet(Slot::user_getAIState, {UserHandle(user), Host().S(model)});
    const char* text = r.count > 0 ? r.results[0].ToString() : nullptr;
    return text != nullptr ? text : "";
}

// Reads a variable as short text for comparisons. Containers are shown by size: a table of three
// items reads "t:3" and a hash table of two reads "ht:2". The remaining values go through
// Describe, so a user with id 0 reads "u0". To see a container's contents, use Keys or the object
// readers further down.
std::string FlowModelHost::Var(const std::string& model, const std::string& variable, GamePlayer* user) {
    ScriptTestHost::Scope scope(Host());
    const ScriptTestHost::CallResult r =
        Quiet(Slot::user_getAIVariable, {UserHandle(user), Host().S(model), Host().S(variable)});
    const Value value = r.count > 0 ? r.results[0] : Value::MakeNil();
    const HandleEntry* entry = Host().GetManager()->ResolveHandle(value);
    if (entry != nullptr) {
        // The kind field can carry other bits as well, so it is masked before it is compared.
        const u32 kind = entry->kind & AIModelManager::kHandleKindMask;
        if (kind == AIModelManager::kHandleTable) {
            return "t:" + NumberText(Quiet(Slot::table_getSize, {value}).results[0].ToNumber());
        }
        if (kind == AIModelManager::kHandleHashTable) {
            return "ht:" + NumberText(Quiet(Slot::hashtable_getSize, {value}).results[0].ToNumber());
        }
    }
    return Describe(value);
}

float FlowModelHost::Number(const std::string& model, const std::string& variable, GamePlayer* user) {
    ScriptTestHost::Scope scope(Host());
    const ScriptTestHost::CallResult r =
        Quiet(Slot::user_getAIVariable, {UserHandle(user), Host().S(model), Host().S(variable)});
    // A call without a result reads as 0, which a test cannot tell from a variable that holds 0;
    // Var shows the difference.
    return r.count > 0 ? r.results[0].ToNumber() : 0.0f;
}

std::vector<std::string> FlowModelHost::Keys(const std::string& model, const std::string& variable, GamePlayer* user) {
    ScriptTestHost::Scope scope(Host());
    const Value map =
        Quiet(Slot::user_getAIVariable, {UserHandle(user), Host().S(model), Host().S(variable)}).results[0];
    // The size is read once and the keys are fetched by position, so they come in the order of the
    // hash table, not sorted. A key that has no text becomes an empty string, which keeps the list
    // as long as the table.
    const int size = static_cast<int>(Quiet(Slot::hashtable_getSize, {map}).results[0].ToNumber());
    std::vector<std::string> keys;
    for (int i = 0; i < size; ++i) {
        const char* key =
            Quiet(Slot::hashtable_getKeyAt, {map, Value::MakeNumber(static_cast<float>(i))}).results[0].ToString();
        keys.push_back(key != nullptr ? key : "");
    }
    return keys;
}

bool FlowModelHost::SetVar(const std::string& model, const std::string& variable, const Arg& value, GamePlayer* user) {
    ScriptTestHost::Scope scope(Host());
    // The value is converted inside the scope because text and objects turn into script strings
    // and handles on the way.
    const Value written = ToValue(value);
    const ScriptTestHost::CallResult r =
        Quiet(Slot::user_setAIVariable, {UserHandle(user), Host().S(model), Host().S(variable), written});
    // True needs both a result and a true answer from the script call, so tests should check it
    // instead of assuming that the write took place.
    return r.count > 0 && r.results[0].IsTrue();
}

void FlowModelHost::Send(const std::string& model, const std::string& handler, const std::vector<Arg>& arguments,
                         GamePlayer* user) {
    // The event is only posted. Its handler runs at the next Flush or Tick, and the expectation
    // covers the posting, not what the handler does.
    EXPECT_TRUE(Host().PostEvent(user != nullptr ? user : mMainUser, model, handler, arguments))
        << model << "." << handler;
}

// Plays one touch gesture to the models attached to a user: a begin event, one change event per
// row and an end event. Each step is flushed before the next one is posted, so handlers meet the
// rows one at a time and in order.
void FlowModelHost::FeedTouches(const std::vector<std::vector<float>>& rows, GamePlayer* user) {
    GamePlayer* target = user != nullptr ? user : mMainUser;
    // The names are collected up front, because handlers run by the flush may attach models and so
    // change mInstances. A model attached in mid-gesture gets no events from this one.
    std::vector<std::string> models;
    for (const auto& [key, instance] : mInstances) {
        if (key.first == target && instance != nullptr) {
            models.push_back(key.second);
        }
    }
    auto post = [&](const char* handler, const std::vector<Arg>& arguments) {
        for (const std::string& model : models) {
            Send(model, handler, arguments, target);
        }
        Flush();
    };
    post("onTouchSequenceBegin", {});
    for (const std::vector<float>& row : rows) {
        std::vector<Arg> slots;
        // The change event takes 15 numbers. A shorter row is filled up with zeros and a longer
        // one is cut: {1, 40, 60} becomes 1, 40, 60 and twelve zeros.
        for (size_t i = 0; i < 15; ++i) {
            slots.push_back(Arg::Number(i < row.size() ? row[i] : 0.0f));
        }
        post("onTouchSequenceChange", slots);
    }
    post("onTouchSequenceEnd", {});
}

// [SECTION] Trace and overrides

std::vector<std::string> FlowModelHost::TraceTexts() const {
    std::vector<std::string> texts;
    for (const TraceLine& line : mTrace) {
        texts.push_back(line.text);
    }
    return texts;
}

std::vector<std::string> FlowModelHost::TraceTexts(const std::string& prefix) const {
    std::vector<std::string> texts;
    for (const TraceLine& line : mTrace) {
        // rfind with start position 0 can match at the beginning alone, so this is a test for a
        // prefix that does not search the rest of the line.
        if (line.text.rfind(prefix, 0) == 0) {
            texts.push_back(line.text);
        }
    }
    return texts;
}

void FlowModelHost::Note(std::string text) {
    // Lines carry the number of the current tick; those noted between two ticks carry the number
    // of the earlier one.
    mTrace.push_back({mTick, std::move(text)});
}

// Users and objects are written by id, as "u0" or "o17", so expected traces do not depend on how
// handles are numbered in a run. Other values, and handles that resolve to no object, are left to
// the probe's own wording.
std::string FlowModelHost::Describe(const Value& value) {
    const AIModelManager* manager = Host().GetManager();
    const HandleEntry* entry =
        value.type == Value::kTypeHandle && manager != nullptr ? manager->ResolveHandle(value) : nullptr;
    if (entry != nullptr && entry->object != nullptr) {
        const u32 kind = entry->kind & AIModelManager::kHandleKindMask;
        if (kind == AIModelManager::kHandleUser) {
            return "u" + std::to_string(static_cast<const GamePlayer*>(entry->object)->GetID());
        }
        if (kind == AIModelManager::kHandleObject) {
            return "o" + std::to_string(static_cast<const Object*>(entry->object)->GetID());
        }
    }
    return ai_probe::Describe(value);
}

// Writes an event send as verb, delay if there is one, target, then model and handler with
// arguments. A post to user 0 with the arguments user, 0.5, "Menu", "onOpen" reads "post 0.5 u0
// Menu.onOpen()".
std::string FlowModelHost::DescribeEvent(const char* verb, u32 targetArgument, bool delayed, i32 count,
                                         const Value* arguments) {
    // Missing arguments read as nil, so a call with too few of them still gives a line, with "nil"
    // where the model or handler would stand.
    auto at = [&](i32 i) { return i < count && arguments != nullptr ? arguments[i] : Value::MakeNil(); };
    std::string text = verb;
    // next moves along the arguments: it starts behind the target and steps over the delay, so
    // model and handler are found at the right place in both forms.
    i32 next = static_cast<i32>(targetArgument) + 1;
    if (delayed) {
        text += " " + NumberText(at(next).ToNumber());
        ++next;
    }
    text += " " + Describe(at(static_cast<i32>(targetArgument)));
    const char* model = at(next).ToString();
    const char* handler = at(next + 1).ToString();
    text += std::string(" ") + (model != nullptr ? model : "nil") + "." + (handler != nullptr ? handler : "nil") + "(";
    for (i32 i = next + 2; i < count; ++i) {
        text += (i > next + 2 ? ", " : "") + Describe(arguments[i]);
    }
    return text + ")";
}

// Intercepted script calls arrive here with their slot number. The call is noted first, then an
// override answers if there is one, and otherwise the engine's own function does. Noting comes
// before running, so calls made from inside this one appear after it in the trace.
i32 FlowModelHost::Dispatch(u32 slot, i32 count, const Value* arguments, Value* results) {
    FlowModelHost* self = sCurrent;
    if (self == nullptr) {
        return 0;
    }
    if (!self->mQuiet) {
        // Event sends have their own wording and are noted once in that form, even if the slot was
        // also passed to TraceSlots.
        if (const EventSlot* e = FindEventSlot(slot)) {
            self->Note(self->DescribeEvent(e->verb, 0, e->delayed, count, arguments));
        } else if (self->mTraced[slot]) {
            std::string text = std::string("call ") + ScriptAPI::kNames[slot] + "(";
            for (i32 i = 0; i < count && arguments != nullptr; ++i) {
                text += (i > 0 ? ", " : "") + self->Describe(arguments[i]);
            }
            self->Note(text + ")");
        }
    }
    const auto found = self->mSlotOverrides.find(slot);
    if (found != self->mSlotOverrides.end()) {
        return found->second(count, arguments, results);
    }
    const ScriptAPIFunction original = self->mOriginal[slot];
    return original != nullptr ? original(count, arguments, results) : 0;
}

i32 FlowModelHost::CallOriginal(Slot slot, i32 count, const Value* arguments, Value* results) {
    // Goes past both the trace and the override, which lets an override add to the engine's
    // behaviour without calling itself. The slot has to be intercepted already; until then
    // mOriginal is null and the call answers with no results.
    const ScriptAPIFunction original = mOriginal[ScriptAPI::SlotIndex(slot)];
    return original != nullptr ? original(count, arguments, results) : 0;
}

void FlowModelHost::Intercept(Slot slot) {
    const u32 index = ScriptAPI::SlotIndex(slot);
    ScriptAPITable* table = ScriptAPITable::GetPublished();
    const ScriptAPIFunction thunk = script_api_thunks::SlotThunks<&Dispatch>()[index];
    // The engine's function is read the first time only. On a second pass the table already holds
    // the thunk, and saving that as the original would make Dispatch call itself without end.
    if (!mIntercepted[index]) {
        mIntercepted[index] = true;
        mOriginal[index] = table != nullptr ? table->GetFunction(slot) : nullptr;
    }
    if (table != nullptr) {
        table->RegisterFunction(ScriptAPI::KeyOf(slot), thunk);
    }
    // The same thunk goes into the plug-in's table as well as the published one, so a call is
    // caught whichever way it comes.
    Override(slot, thunk);
}

void FlowModelHost::TraceSlots(const std::vector<Slot>& slots) {
    for (const Slot slot : slots) {
        // The flag stays set for the life of the host. Tracing does not replace the function:
        // without an override the call goes on to the engine.
        mTraced[ScriptAPI::SlotIndex(slot)] = true;
        Intercept(slot);
    }
}

void FlowModelHost::OverrideSlot(Slot slot, Function function) {
    // Stored before the slot is intercepted, so the first call to arrive finds it. A later
    // override of the same slot replaces this one, and the trace flag is left as it was.
    mSlotOverrides[ScriptAPI::SlotIndex(slot)] = std::move(function);
    Intercept(slot);
}

void FlowModelHost::SetOSType(float type) {
    OverrideSlot(Slot::system_getOSType,
                 [type](i32, const Value*, Value* results) { return AnswerNumber(type, results); });
}

void FlowModelHost::AnswerVariable(const std::string& model, const std::string& variable, const Arg& value,
                                   GamePlayer* user) {
    // The key holds the target's address, the model name and the variable name; setting the same
    // one again replaces the value. The answer is used while the target does not run the model
    // itself, as FindAnswer checks on each call.
    mAnswers[{user != nullptr ? user : mMainUser, model, variable}] = value;
    InstallAnswers();
}

void FlowModelHost::AnswerVariable(const std::string& model, const std::string& variable, const Arg& value,
                                   Object* object) {
    mAnswers[{object, model, variable}] = value;
    InstallAnswers();
}

void FlowModelHost::InstallAnswers() {
    // getAIVariable(target, model, variable); hasAIVariable the same;
    // hasAIModel(target, model).
    struct Form {
        // One script function to answer for. hasModel names the query that tells whether the
        // target really runs the model, isGet selects the stored value over a plain true, and
        // anyVariable matches on target and model without a variable name.
        Slot slot;
        Slot hasModel;
        bool isGet;
        bool anyVariable;
    };
    static constexpr Form kForms[] = {
        {Slot::user_getAIVariable, Slot::user_hasAIModel, true, false},
        {Slot::user_hasAIModel, Slot::user_hasAIModel, false, true},
        {Slot::object_getAIVariable, Slot::object_hasAIModel, true, false},
        {Slot::object_hasAIVariable, Slot::object_hasAIModel, false, false},
        {Slot::object_hasAIModel, Slot::object_hasAIModel, false, true},
    };
    for (const Form& form : kForms) {
        // A slot that already has an override keeps it, whether it came from the test or from an
        // earlier AnswerVariable. Later answers still work, because the installed function
        // searches mAnswers on each call. A test that overrides one of these slots itself takes
        // over the answering there.
        if (mSlotOverrides.count(ScriptAPI::SlotIndex(form.slot)) != 0) {
            continue;
        }
        OverrideSlot(form.slot, [this, form](i32 count, const Value* arguments, Value* results) {
            if (const Arg* answer = FindAnswer(form.hasModel, count, arguments, form.anyVariable)) {
                if (form.isGet) {
                    return AnswerArg(*answer, results);
                }
                if (results == nullptr) {
                    return 0;
                }
                results[0] = Value::MakeBoolean(true);
                return 1;
            }
            // No answer applies, so the call goes to the engine function saved by Intercept.
            // Calling the slot again would lead straight back here.
            const ScriptAPIFunction original = mOriginal[ScriptAPI::SlotIndex(form.slot)];
            return original != nullptr ? original(count, arguments, results) : 0;
        });
    }
}

const FlowModelHost::Arg* FlowModelHost::FindAnswer(Slot hasModel, i32 count, const Value* arguments,
                                                    bool anyVariable) {
    // The model query has two arguments, target and model, while the variable queries need a
    // third. Shorter calls are left to the engine.
    if (arguments == nullptr || count < (anyVariable ? 2 : 3)) {
        return nullptr;
    }
    const AIModelManager* manager = Host().GetManager();
    const HandleEntry* entry = manager != nullptr ? manager->ResolveHandle(arguments[0]) : nullptr;
    const char* model = arguments[1].ToString();
    if (entry == nullptr || entry->object == nullptr || model == nullptr) {
        return nullptr;
    }
    // An attached model answers for itself.
    const ScriptAPIFunction has = mOriginal[ScriptAPI::SlotIndex(hasModel)];
    Value attached[1] = {Value::MakeNil()};
    // The saved function is asked, not the slot, since the slot may be overridden with an answer
    // from this very search. It is known by now because the hasAIModel slots are among those that
    // InstallAnswers handles. The first two arguments, target and model, are the same in the calls
    // handled here.
    if (has != nullptr && has(2, arguments, attached) > 0 && attached[0].IsTrue()) {
        return nullptr;
    }
    if (anyVariable) {
        // Keys are sorted by target, model and variable, so the search starts at the lowest key
        // that target and model can have. The entry found may belong to a later model, which the
        // comparison rules out: with answers for "A" and "B", asking for "Aa" lands on "B" and is
        // refused.
        const auto first = mAnswers.lower_bound({entry->object, model, std::string()});
        const bool found =
            first != mAnswers.end() && std::get<0>(first->first) == entry->object && std::get<1>(first->first) == model;
        return found ? &first->second : nullptr;
    }
    const char* variable = arguments[2].ToString();
    if (variable == nullptr) {
        return nullptr;
    }
    const auto it = mAnswers.find({entry->object, model, variable});
    return it != mAnswers.end() ? &it->second : nullptr;
}

i32 FlowModelHost::AnswerArg(const Arg& value, Value* results) {
    if (results == nullptr) {
        return 0;
    }
    results[0] = ToValue(value);
    return 1;
}

// Text and objects are turned into script strings and handles by the host, while numbers and
// booleans stand on their own. The cast drops const because an Arg refers to its object as const
// and the handle call takes a plain pointer. A nil Arg, or a kind not listed, gives nil.
Value FlowModelHost::ToValue(const Arg& value) {
    switch (value.kind) {
        case Arg::kNumber:
            return Value::MakeNumber(value.number);
        case Arg::kText:
            return Host().S(value.text);
        case Arg::kBoolean:
            return Value::MakeBoolean(value.boolean);
        case Arg::kObject:
            return Host().H(AIModelManager::kHandleObject, const_cast<Object*>(value.object));
        case Arg::kNil:
            break;
    }
    return Value::MakeNil();
}

void FlowModelHost::QueueRandom(const std::vector<float>& values) {
    // A new queue replaces what was left of the old one and starts again from its front.
    mRandom = values;
    mNextRandom = 0;
    OverrideSlot(Slot::math_random, [this](i32 count, const Value* arguments, Value* results) {
        // Queued values are handed out as they are, without fitting them to the range the script
        // asked for. Once they are used up, the first argument is the answer, or 0 without
        // arguments. With {3, 7} queued, calls with 1 and 10 give 3, then 7, then 1 from there on.
        if (mNextRandom < mRandom.size()) {
            return AnswerNumber(mRandom[mNextRandom++], results);
        }
        return AnswerNumber(count > 0 && arguments != nullptr ? arguments[0].ToNumber() : 0.0f, results);
    });
}

// The counterpart of Dispatch for package functions, with the same order of trace, override and
// original. The index is the row in kPackageSlots, and calls that arrive with no host alive answer
// with no results.
i32 FlowModelHost::CallPackage(u32 index, i32 count, const Value* arguments, Value* results) {
    FlowModelHost* self = sCurrent;
    if (self == nullptr || index >= kPackageSlotCount) {
        return 0;
    }
    if (self->mPackageTraced[index] && !self->mQuiet) {
        std::string text = std::string("pkg ") + kPackageSlots[index].package + "." + kPackageSlots[index].name + "(";
        for (i32 i = 0; i < count && arguments != nullptr; ++i) {
            text += (i > 0 ? ", " : "") + self->Describe(arguments[i]);
        }
        self->Note(text + ")");
    }
    const auto found = self->mPackageOverrides.find(index);
    if (found != self->mPackageOverrides.end()) {
        return found->second(count, arguments, results);
    }
    const OVXX::PluginFunction original = self->mPackageOriginal[index];
    return original != nullptr ? original(count, arguments, results) : 0;
}

bool FlowModelHost::InterceptPackage(u32 index) {
    if (index >= kPackageSlotCount) {
        return false;
    }
    // Built once for the process. The trampolines hold no host pointer, so later hosts can use the
    // same ones.
    static const OVXX::PluginFunction* trampolines =
        PackageTrampolines(std::make_integer_sequence<u32, kPackageSlotCount>());
    // As with engine slots, the original is saved on the first pass only, since afterwards the
    // slot holds the trampoline. The destructor does not write these back; it clears the plug-in
    // slots as a whole.
    if (!mPackageIntercepted[index]) {
        mPackageIntercepted[index] = true;
        mPackageOriginal[index] = *kPackageSlots[index].slot;
    }
    *kPackageSlots[index].slot = trampolines[index];
    return true;
}

void FlowModelHost::TracePackage(const std::string& package, const std::string& function) {
    bool found = false;
    for (u32 i = 0; i < kPackageSlotCount; ++i) {
        // An empty function name selects the whole package. The functions keep working as before
        // and are noted as "pkg package.function(...)" on the way.
        if (package == kPackageSlots[i].package && (function.empty() || function == kPackageSlots[i].name)) {
            found = InterceptPackage(i);
            mPackageTraced[i] = true;
        }
    }
    EXPECT_TRUE(found) << "no package function " << package << "." << function;
}

bool FlowModelHost::OverridePackage(const std::string& package, const std::string& function, Function function_) {
    for (u32 i = 0; i < kPackageSlotCount; ++i) {
        if (package == kPackageSlots[i].package && function == kPackageSlots[i].name) {
            // The override is stored before the trampoline goes in, and it replaces an earlier one
            // for the same function. A misspelt name fails the test here instead of leaving the
            // real function in use unnoticed.
            mPackageOverrides[i] = std::move(function_);
            return InterceptPackage(i);
        }
    }
    ADD_FAILURE() << "no package function " << package << "." << function;
    return false;
}

bool FlowModelHost::AddHUDTemplate(const std::string& name, const std::string& text) {
    std::string error;
    const std::string bytes = HudTemplateFromText(text, &error);
    // Empty output is how the converter reports failure; the reason it gave goes into the test
    // failure and no file is written.
    if (bytes.empty()) {
        ADD_FAILURE() << name << ": " << error;
        return false;
    }
    AddHUDTemplateBytes(name, bytes);
    return true;
}

void FlowModelHost::AddHUDTemplateBytes(const std::string& name, const std::string& bytes) {
    // Builds the path from the kernel's root folder, the type's folder, the name and the type's
    // default extension. Type folder and name are joined without a separator in between.
    const std::filesystem::path path =
        std::filesystem::path(Kernel::GetInstance()->GetRootFolder().GetText()) /
        ("Resources/" + std::string(ResourceFactory::GetTypeFolderOf(HUDTemplate::kType)) + name + "." +
         ResourceFactory::GetDefaultExtensionOf(HUDTemplate::kType));
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a model can ask for the template.
    std::ofstream(path, std::ios::binary) << bytes;
}

FlowModelHost::TextureClass::~TextureClass() {
    // The flag is set by SetViewport when it registers the class, so a host that made no viewport
    // leaves the registration alone. The font class below works the same way through AddFixedFont.
    if (registered) {
        ResourceFactory::RegisterClass(GFXTexture::kType, nullptr);
    }
}

FlowModelHost::FontClass::~FontClass() {
    if (registered) {
        ResourceFactory::RegisterClass(GFXFont::kType, nullptr);
    }
}

bool FlowModelHost::AddFixedFont(const std::string& name, float advance) {
    if (!mFontClass.registered) {
        ResourceFactory::RegisterClass(GFXFont::kType, &GFXFont::Create);
        mFontClass.registered = true;
    }
    FontFileFields fields;
    fields.kind = 1;
    // Widths are stored as bytes in which 255 stands for an advance of 1. An advance of 0.5 gives
    // 127.5 and is cut to 127. Clamping comes before the cast because values beyond 0 to 255 do
    // not fit a byte.
    const float width = std::clamp(advance * 255.0f, 0.0f, 255.0f);
    // The 256 characters all get the same width, so the length of a text depends on its number of
    // characters alone.
    fields.widths.assign(256, static_cast<u8>(width));
    const std::filesystem::path path = std::filesystem::path(Kernel::GetInstance()->GetRootFolder().GetText()) /
                                       ("Resources/" + std::string(ResourceFactory::GetTypeFolderOf(GFXFont::kType)) +
                                        name + "." + ResourceFactory::GetDefaultExtensionOf(GFXFont::kType));
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << FontFileBytes(fields);
    return true;
}

FlowModelHost::HeadlessView::~HeadlessView() {
    // The pointer is set only for a device that this host started, and a device found in the
    // kernel is left running. The kernel's pointer is cleared before the device stops, so it does
    // not go on pointing at a stopped one.
    if (device != nullptr) {
        if (Kernel::GetInstance()->GetGraphicsDevice() == device) {
            Kernel::GetInstance()->SetGraphicsDeviceForTests(nullptr);
        }
        StopHeadlessDevice(device);
    }
    if (displaySaved) {
        Platform::SetHostDisplaySize(displayWidth, displayHeight);
    }
}

bool FlowModelHost::SetViewport(u16 width, u16 height) {
    Kernel* kernel = Kernel::GetInstance();
    // The device makes its white texture, which every overlay draw without
    // an image samples, through the resource factory.
    if (!mTextureClass.registered) {
        // Registered ahead of starting the device, which needs the class while it starts up.
        ResourceFactory::RegisterClass(GFXTexture::kType, &GFXTexture::Allocate);
        mTextureClass.registered = true;
    }
    // Saved on the first call only. By a second call the display may already have the size of the
    // first viewport, and saving that would lose the value to restore.
    if (!mView.displaySaved) {
        Platform::GetHostDisplaySize(&mView.displayWidth, &mView.displayHeight);
        mView.displaySaved = true;
    }
    if (mView.device != nullptr) {
        // A new size is a new window: the old one goes first.
        mView.device->Shutdown();
        return InitHeadlessDevice(mView.device, width, height);
    }
    // The kernel has a device that this host did not start. It is set to the new size but not
    // stored in mView, so it outlives the host.
    if (kernel->GetGraphicsDevice() != nullptr) {
        return InitHeadlessDevice(kernel->GetGraphicsDevice(), width, height);
    }
    mView.device = StartHeadlessDevice(width, height);
    if (mView.device == nullptr) {
        return false;
    }
    // A device started here is handed to the kernel, which is where DrawHUD and the engine look
    // for it.
    kernel->SetGraphicsDeviceForTests(mView.device);
    return true;
}

bool FlowModelHost::DrawHUD(PNGImage* image) {
    Kernel* kernel = Kernel::GetInstance();
    GFXDevice* device = kernel->GetGraphicsDevice();
    HUDTree* tree = mMainUser != nullptr ? mMainUser->hudTree : nullptr;
    if (device == nullptr || tree == nullptr) {
        ADD_FAILURE() << "DrawHUD needs SetViewport and a main user";
        return false;
    }
    // The overlay's programs.
    InstallOverlayProgramTexts();
    // The renderer lives for a single picture, so no queued tree is carried over from one call to
    // the next.
    Renderer* renderer = MEM_NEW(kMemoryTagNone, Renderer);
    renderer->device = device;
    bool drawn = device->BeginFrame(true, true, true) &&
                 device->Clear(true, false, false, true, 0x000000FF, true, true, true, true);
    if (drawn) {
        renderer->hud->QueueTree(tree);
        // The window is read between Draw and EndFrame, while the frame is still open. The
        // short-circuit skips reading when drawing has failed.
        drawn = renderer->hud->Draw(true) && ReadWindow(device, image);
        device->EndFrame();
    }
    // Done on success and on failure alike, so state left by this drawing does not reach the next
    // user of the device.
    device->ResetRenderState();
    MEM_DELETE(renderer);
    EXPECT_TRUE(drawn) << "the HUD could not be drawn and read back";
    return drawn;
}

HUDElement* FlowModelHost::Component(const std::string& tag) {
    HUDTree* tree = mMainUser != nullptr ? mMainUser->hudTree : nullptr;
    // Null stands for a main user without a HUD tree; tests should check the result before using
    // it.
    return tree != nullptr ? tree->GetComponentByTag(tag.c_str()) : nullptr;
}

// [SECTION] Environments

void FlowModelHost::PresetEnvironment(const std::string& name,
                                      const std::vector<std::pair<std::string, Arg>>& variables) {
    Environment& environment = mEnvironments[name];
    // Presetting the same name again starts afresh instead of merging with the earlier variables.
    environment.clear();
    for (const auto& [variable, value] : variables) {
        Stored stored;
        // Numbers, texts and booleans keep their type. Any other Arg, an object for instance, is
        // stored as nil, since environments hold plain values.
        stored.type = value.kind == Arg::kNumber    ? ::AIVariable::kTypeNumber
                      : value.kind == Arg::kText    ? ::AIVariable::kTypeString
                      : value.kind == Arg::kBoolean ? ::AIVariable::kTypeBoolean
                                                    : ::AIVariable::kTypeNil;
        stored.number = value.number;
        stored.boolean = value.boolean;
        stored.text = value.text;
        environment.push_back({variable, stored});
    }
}

std::vector<std::pair<std::string, FlowModelHost::Arg>> FlowModelHost::EnvironmentVariables(
    const std::string& name) const {
    std::vector<std::pair<std::string, Arg>> variables;
    const auto found = mEnvironments.find(name);
    if (found == mEnvironments.end()) {
        // An unknown environment and one without variables both give an empty list.
        return variables;
    }
    for (const auto& [variable, stored] : found->second) {
        Arg value;
        // A stored nil matches none of the three types and comes back as a default Arg, so the
        // variable still appears in the list by name.
        if (stored.type == ::AIVariable::kTypeNumber) {
            value = Arg::Number(stored.number);
        } else if (stored.type == ::AIVariable::kTypeString) {
            value = Arg::Text(stored.text);
        } else if (stored.type == ::AIVariable::kTypeBoolean) {
            value = Arg::Boolean(stored.boolean);
        }
        variables.push_back({variable, value});
    }
    return variables;
}

void FlowModelHost::RefuseNextLoad(i32 code) {
    // Applies to one load: LoadHook clears the flag when it refuses, and later loads work again.
    // Saves and deletes do not look at it.
    mRefuseNextLoad = true;
    mRefuseCode = code;
}

void FlowModelHost::HoldNextOperation(u32 ticks, i32 code) {
    // Holds the next save, load or delete that gets under way. A load that is refused or finds no
    // environment does not use up the hold, which then waits for the operation after it.
    mHoldNext = true;
    mHoldTicks = ticks;
    mHoldCode = code;
}

// Sets the dialog state that goes with a starting operation and gives the hook its return value: 0
// for refused, 1 for started. A held operation reports itself as pending until Tick ends it, and
// the others are reported as over at once.
i32 FlowModelHost::StartOperation(bool refuse) {
    if (refuse) {
        NativeDialog::SetStateForTests(false, mRefuseCode);
        return 0;
    }
    if (mHoldNext) {
        // Cleared here so that one request holds one operation. Code that needs to know about the
        // hold has to look before calling this method.
        mHoldNext = false;
        mPending = true;
        mPendingTicks = mHoldTicks;
        mPendingCode = mHoldCode;
        NativeDialog::SetStateForTests(true, 0);
        return 1;
    }
    NativeDialog::SetStateForTests(false, 0);
    return 1;
}

i32 FlowModelHost::SaveHook(GamePlayer* user, const String& name, void* data) {
    // The hooks are static and get the host through the data pointer given when the callbacks were
    // set.
    auto* self = static_cast<FlowModelHost*>(data);
    Environment environment;
    for (u32 i = 0; i < user->GetEnvironmentVariableCount(); ++i) {
        const ::AIVariable* value = user->GetEnvironmentVariableValueAt(i);
        if (value == nullptr) {
            continue;
        }
        Stored stored;
        stored.type = value->type;
        if (value->type == ::AIVariable::kTypeNumber) {
            stored.number = value->GetNumber();
        } else if (value->type == ::AIVariable::kTypeBoolean) {
            stored.boolean = value->GetBoolean();
        } else if (value->type == ::AIVariable::kTypeString) {
            stored.text = value->GetString();
        } else {
            // Types other than number, boolean and string are left out of the saved copy, so they
            // are absent after a load rather than nil.
            continue;
        }
        environment.push_back({user->GetEnvironmentVariableNameAt(i).GetText(), stored});
    }
    // This has to come before StartOperation, which clears mHoldNext. A held save waits in the
    // mPending members, and Tick moves it into the store only if its code is 1, so a test can
    // check that a failed save leaves the old contents in place.
    if (self->mHoldNext) {
        self->mPendingSave = true;
        self->mPendingSaveName = name.GetText();
        self->mPendingSaveEnvironment = std::move(environment);
    } else {
        self->mEnvironments[name.GetText()] = std::move(environment);
    }
    return self->StartOperation(false);
}

// A missing environment is not found (-7).
i32 FlowModelHost::LoadHook(GamePlayer* user, const String& name, void* data) {
    auto* self = static_cast<FlowModelHost*>(data);
    constexpr i32 kResultErrorNotFound = -7;
    if (self->mRefuseNextLoad) {
        self->mRefuseNextLoad = false;
        return self->StartOperation(true);
    }
    const auto found = self->mEnvironments.find(name.GetText());
    // This leaves before the user's environment is cleared, so a failed load does not wipe the
    // current variables.
    if (found == self->mEnvironments.end()) {
        NativeDialog::SetStateForTests(false, kResultErrorNotFound);
        return 0;
    }
    // Variables that the user has and the stored environment lacks are dropped, so the result is
    // the stored set and not a mixture. The values are set right away even if the operation is
    // held; the hold delays the reported end alone.
    user->ClearEnvironment();
    for (const auto& [variable, stored] : found->second) {
        ::AIVariable value;
        if (stored.type == ::AIVariable::kTypeNumber) {
            value.SetNumber(stored.number);
        } else if (stored.type == ::AIVariable::kTypeBoolean) {
            value.SetBoolean(stored.boolean);
        } else if (stored.type == ::AIVariable::kTypeString) {
            value.SetString(String(stored.text.c_str()));
        }
        user->SetEnvironmentVariable(String(variable.c_str()), value);
        value.SetType(::AIVariable::kTypeNil);
    }
    return self->StartOperation(false);
}

i32 FlowModelHost::DeleteHook(GamePlayer*, const String& name, void* data) {
    auto* self = static_cast<FlowModelHost*>(data);
    // The entry goes at once, also when the operation is held. Deleting a name that is not stored
    // counts as a success.
    self->mEnvironments.erase(name.GetText());
    return self->StartOperation(false);
}

// [SECTION] Level objects, recorders and the handler sweep

namespace {

constexpr u32 kLevelScene = 1;

std::string TextOf(const Value& value) {
    // Accepts string values only: a number or handle becomes empty text instead of being
    // converted.
    const char* text = value.type == Value::kTypeString ? value.ToString() : nullptr;
    return text != nullptr ? text : "";
}

}  // namespace

Object* FlowModelHost::AddSceneObject(u32 id) {
    Object* object = Host().AddObject(id, kLevelScene);
    Scene* scene = Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene1")));
    EXPECT_NE(scene, nullptr);
    // The object is given its scene explicitly. TagObject depends on this, as it asks the object
    // for its scene before it sets the tag.
    object->SetScene(scene);
    return object;
}

std::string FlowModelHost::IDString(u32 id) {
    char text[16];
    // Eight lower-case hex digits with leading zeros: id 26 gives "0000001a".
    std::snprintf(text, sizeof text, "%08x", id);
    return text;
}

void FlowModelHost::TagObject(Object* object, const std::string& tag) {
    ScriptTestHost::Scope scope(Host());
    const Value o = Host().H(AIModelManager::kHandleObject, object);
    // Tags are kept by the scene, so it is fetched from the object first. Both calls are quiet and
    // leave no lines in the trace.
    const Value s = Quiet(Slot::object_getScene, {o}).results[0];
    Quiet(Slot::scene_setObjectTagEx, {s, o, Host().S(tag)});
}

// Engine calls rather than script calls: these run inside handlers too
// (a path or unit made by createObjectWithAlias), where a call scope of
// their own would drop the running handler's handles.
void FlowModelHost::PlaceObject(Object* object, float x, float y, float z) {
    object->GetTransform().SetTranslation({x, y, z}, 0);
    // Invalidated after the new translation is in place, since objects grouped below this one
    // depend on its transform.
    Object::InvalidateHierarchy(object, true, true);
}

std::array<float, 3> FlowModelHost::PositionOf(Object* object) {
    ScriptTestHost::Scope scope(Host());
    // Reads through the script function, so a test sees the position that a model would be given.
    // It opens a scope, unlike PlaceObject, and so should not be called from code that runs inside
    // a handler.
    const ScriptTestHost::CallResult r =
        Quiet(Slot::object_getTranslation, {Host().H(AIModelManager::kHandleObject, object), Value::MakeNumber(0)});
    return {r.results[0].ToNumber(), r.results[1].ToNumber(), r.results[2].ToNumber()};
}

void FlowModelHost::AddChild(Object* parent, Object* child) {
    ObjectGroupAttributes* group = parent->GetGroupAttributes();
    // Group attributes are made when the first child arrives, and later children join the same
    // group. If they cannot be made, the assertion leaves this method alone; the caller carries on
    // with the child unattached.
    if (group == nullptr && parent->CreateGroupAttributes()) {
        group = parent->GetGroupAttributes();
    }
    ASSERT_NE(group, nullptr);
    group->AddChild(child, true, -1);
    Object::InvalidateHierarchy(child, true, true);
}

Object* FlowModelHost::AddPath(u32 id, const std::vector<std::array<float, 3>>& points) {
    Object* path = AddSceneObject(id);
    for (size_t i = 0; i < points.size(); ++i) {
        // Points take the ids after the path's own: path 100 with three points uses 100 to 103.
        // Tests have to leave that range free.
        Object* point = AddSceneObject(id + 1 + static_cast<u32>(i));
        PlaceObject(point, points[i][0], points[i][1], points[i][2]);
        AddChild(path, point);
    }
    return path;
}

// Builds a unit as a small tree with a body below it, plus its sensors. Ids are fixed offsets: the
// body is id + 1, and boats and siege towers reach id + 5, so units placed six ids apart do not
// collide.
Object* FlowModelHost::AddUnit(u32 id, const std::string& type) {
    static const std::map<std::string, u8> kSensorIDs = {{"Worker", 20}, {"SuperWorker", 20}, {"Supervisor", 25},
                                                         {"Priest", 21}, {"SuperPriest", 21}, {"Boat", 22},
                                                         {"Urn", 23},    {"SiegeTower", 24}};
    Object* unit = AddSceneObject(id);
    Object* body = AddSceneObject(id + 1);
    AddChild(unit, body);
    // These two types get one more level: a group at id + 2 that holds three objects. The others
    // have two objects directly below the body.
    if (type == "Boat" || type == "SiegeTower") {
        Object* meshes = AddSceneObject(id + 2);
        AddChild(body, meshes);
        for (u32 i = 0; i < 3; ++i) {
            AddChild(meshes, AddSceneObject(id + 3 + i));
        }
    } else {
        AddChild(body, AddSceneObject(id + 2));
        AddChild(body, AddSceneObject(id + 3));
    }
    unit->CreateAttributes(Object::kAttributeSensor, true);
    auto* sensors = static_cast<ObjectSensorAttributes*>(unit->GetAttributes(Object::kAttributeSensor));
    const auto found = kSensorIDs.find(type);
    // A type missing from the map gets sensor id 0 instead of a failure, so a misspelt type shows
    // up as a unit with an unexpected sensor. The second id is used for the Supervisor alone.
    const u8 ids[2] = {found != kSensorIDs.end() ? found->second : u8{0}, 29};
    for (u32 i = 0; i < (type == "Supervisor" ? 2u : 1u) && sensors != nullptr; ++i) {
        i32 index = -1;
        // AddSensor fills in the index of the new record, which the next two calls use. If it
        // fails, that sensor is left out.
        if (sensors->AddSensor(index)) {
            sensors->SetSensorShapeType(static_cast<u32>(index), SensorRecord::kShapeSphere);
            sensors->SetSensorID(static_cast<u32>(index), ids[i]);
        }
    }
    return unit;
}

// ---- unit kinds: layouts, clip banks ----

Object* FlowModelHost::AddKindUnit(u32 id, const std::string& type, const UnitParts& parts) {
    static const std::map<std::string, u8> kSensorIDs = {{"Worker", 20}, {"SuperWorker", 20}, {"Supervisor", 25},
                                                         {"Priest", 21}, {"SuperPriest", 21}, {"Urn", 23}};
    // Lays out a unit with the parts a test asks for. Offsets do not close up when a part is left
    // out: SuperWorker 200 without the carried part still has its extra objects at 204 and 205.
    // The highest offset is 8, so units need nine ids each.
    Object* unit = AddSceneObject(id);
    Object* body = AddSceneObject(id + 1);
    AddChild(unit, body);
    AddChild(body, AddSceneObject(id + 2));
    const bool supervisor = type == "Supervisor";
    // The carried part hangs below the body at id + 3. A Supervisor does not get one, whatever the
    // parts say.
    if (!supervisor && parts.carried) {
        AddChild(body, AddSceneObject(id + 3));
    }
    if (type == "SuperWorker") {
        AddChild(body, AddSceneObject(id + 4));
        AddChild(body, AddSceneObject(id + 5));
    }
    if (supervisor) {
        Object* first = AddSceneObject(id + 4);
        AddChild(unit, first);
        // With the group, the first object holds two children and the unit gets one more child.
        // Without it, the first object stays empty and the unit gets two more children. The object
        // at id + 7 is a direct child of the unit in both layouts.
        if (parts.whipGroup) {
            AddChild(first, AddSceneObject(id + 5));
            AddChild(first, AddSceneObject(id + 6));
            AddChild(unit, AddSceneObject(id + 7));
        } else {
            AddChild(unit, AddSceneObject(id + 7));
            AddChild(unit, AddSceneObject(id + 8));
        }
    }
    unit->CreateAttributes(Object::kAttributeSensor, true);
    auto* sensors = static_cast<ObjectSensorAttributes*>(unit->GetAttributes(Object::kAttributeSensor));
    const auto found = kSensorIDs.find(type);
    const u8 ids[2] = {found != kSensorIDs.end() ? found->second : u8{0}, 29};
    for (u32 i = 0; i < (supervisor ? 2u : 1u) && sensors != nullptr; ++i) {
        i32 index = -1;
        if (sensors->AddSensor(index)) {
            sensors->SetSensorShapeType(static_cast<u32>(index), SensorRecord::kShapeSphere);
            sensors->SetSensorID(static_cast<u32>(index), ids[i]);
        }
    }
    return unit;
}

void FlowModelHost::AddClipBank(Object* object, u32 count) {
    AnimController* controller = object->GetAnimController();
    if (controller == nullptr) {
        controller = object->CreateAnimController();
    }
    // The assertion ends this method only, so the calling test goes on with an object that has no
    // bank.
    ASSERT_NE(controller, nullptr);
    AnimBank* bank = static_cast<AnimBank*>(AnimBank::Create());
    const String channelName("root");
    for (u32 k = 0; k < count; ++k) {
        AnimClip* clip = static_cast<AnimClip*>(AnimClip::Create());
        clip->SetName(String(("clip" + std::to_string(k)).c_str()));
        EXPECT_TRUE(clip->AddChannelByName(channelName));
        AnimChannel* channel = clip->GetChannel(AnimClip::ChannelKeyOf(channelName));
        channel->AddTrack(AnimChannel::kKindTranslation);
        AnimTrack* track = channel->GetSourceTrack(AnimChannel::kKindTranslation);
        track->SetKeyType(AnimTrack::kKeyVector3);
        // Clips differ in both start and length so that tests can tell them apart: clip 0 has keys
        // at 0 and 20, clip 1 at 100 and 121, clip 2 at 200 and 222.
        track->InsertVector3Key(100 * k, Vector3{0.0f, 0.0f, 0.0f});
        track->InsertVector3Key(100 * k + 20 + k, Vector3{1.0f, 0.0f, 0.0f});
        // Run after both keys are in, because the clip's range is worked out from them.
        clip->UpdateKeyFrameRange();
        bank->SetClip(k, clip);
        // The bank holds the clip's creation reference now.
        clip->Release();
    }
    controller->SetAnimBank(bank);
    // Gives up the creation reference of the bank, which was handed to the controller just before.
    bank->Release();
}

void FlowModelHost::AddSoundBank(Object* object, const std::vector<std::string>& names) {
    SoundController* controller = object->GetSoundController();
    if (controller == nullptr) {
        controller = object->CreateSoundController();
    }
    ASSERT_NE(controller, nullptr);
    SoundBank* bank = static_cast<SoundBank*>(SoundBank::Create());
    for (size_t i = 0; i < names.size(); ++i) {
        // The sounds carry a name and no audio data, which is enough for SoundName. Their index in
        // the bank is the position of the name in the list.
        SNDSound* sound = static_cast<SNDSound*>(SNDSound::Create());
        sound->SetName(String(names[i].c_str()));
        EXPECT_TRUE(bank->SetSound(static_cast<u32>(i), sound));
        // The bank holds the sound's creation reference now.
        sound->Release();
    }
    controller->SetSoundBank(bank);
    bank->Release();
}

std::string FlowModelHost::SoundName(Object* object, u32 index) {
    const SoundController* controller = object->GetSoundController();
    const SoundBank* bank = controller != nullptr ? controller->GetSoundBank() : nullptr;
    // The index is checked against the bank's next index before the lookup. No controller, no
    // bank, an index past the end and an empty place all give empty text.
    const SNDSound* sound = bank != nullptr && index < bank->GetNextIndex() ? bank->GetSound(index) : nullptr;
    return sound != nullptr ? sound->GetName().GetText() : "";
}

void FlowModelHost::SetPlaybackKeyFrame(Object* object, float keyFrame) {
    AnimController* controller = object->GetAnimController();
    ASSERT_NE(controller, nullptr);
    controller->SetPlaybackKeyFrame(0, keyFrame);
}

void FlowModelHost::DefineAlias(const std::string& alias, std::function<Object*()> make) {
    // The package function is overridden with the first alias only. The function installed then
    // looks in mAliases on each call, so aliases defined later, or defined again, take effect
    // without another override.
    if (mAliases.empty()) {
        OverridePackage(
            "peltoResource", "createObjectWithAlias", [this](i32 count, const Value* arguments, Value* results) {
                const auto found =
                    count >= 2 && arguments != nullptr ? mAliases.find(TextOf(arguments[1])) : mAliases.end();
                // The maker runs inside the handler that asked for the object, so it must not open
                // a call scope of its own; AddPath and AddUnit keep to this. Objects made are
                // listed by alias in mMade, and an unknown alias answers nil.
                Object* made = found != mAliases.end() ? found->second() : nullptr;
                if (made != nullptr) {
                    mMade[found->first].push_back(made);
                }
                results[0] = made != nullptr ? Host().H(AIModelManager::kHandleObject, made) : Value::MakeNil();
                return 1;
            });
    }
    mAliases[alias] = std::move(make);
}

std::string FlowModelHost::VarOf(Object* object, const std::string& model, const std::string& variable) {
    ScriptTestHost::Scope scope(Host());
    // The same reading as Var, for a model on an object, with the same "t:" and "ht:" forms for
    // containers.
    const Value value = Quiet(Slot::object_getAIVariable,
                              {Host().H(AIModelManager::kHandleObject, object), Host().S(model), Host().S(variable)})
                            .results[0];
    const HandleEntry* entry = Host().GetManager()->ResolveHandle(value);
    if (entry != nullptr) {
        const u32 kind = entry->kind & AIModelManager::kHandleKindMask;
        if (kind == AIModelManager::kHandleTable) {
            return "t:" + NumberText(Quiet(Slot::table_getSize, {value}).results[0].ToNumber());
        }
        if (kind == AIModelManager::kHandleHashTable) {
            return "ht:" + NumberText(Quiet(Slot::hashtable_getSize, {value}).results[0].ToNumber());
        }
    }
    return Describe(value);
}

std::vector<std::string> FlowModelHost::KeysOf(Object* object, const std::string& model, const std::string& variable) {
    ScriptTestHost::Scope scope(Host());
    const Value map = Quiet(Slot::object_getAIVariable,
                            {Host().H(AIModelManager::kHandleObject, object), Host().S(model), Host().S(variable)})
                          .results[0];
    const int size = static_cast<int>(Quiet(Slot::hashtable_getSize, {map}).results[0].ToNumber());
    std::vector<std::string> keys;
    for (int i = 0; i < size; ++i) {
        // A key that is not a string gives empty text, so the list keeps the size of the table.
        keys.push_back(
            TextOf(Quiet(Slot::hashtable_getKeyAt, {map, Value::MakeNumber(static_cast<float>(i))}).results[0]));
    }
    return keys;
}

std::vector<std::string> FlowModelHost::ItemsOf(Object* object, const std::string& model, const std::string& variable) {
    ScriptTestHost::Scope scope(Host());
    const Value list = Quiet(Slot::object_getAIVariable,
                             {Host().H(AIModelManager::kHandleObject, object), Host().S(model), Host().S(variable)})
                           .results[0];
    // Items come in table order and in the wording of Describe, so an object with id 17 in the
    // table reads "o17".
    const int size = static_cast<int>(Quiet(Slot::table_getSize, {list}).results[0].ToNumber());
    std::vector<std::string> items;
    for (int i = 0; i < size; ++i) {
        items.push_back(
            Describe(Quiet(Slot::table_getAt, {list, Value::MakeNumber(static_cast<float>(i))}).results[0]));
    }
    return items;
}

std::string FlowModelHost::AtOf(Object* object, const std::string& model, const std::string& variable,
                                const std::string& key) {
    ScriptTestHost::Scope scope(Host());
    const Value map = Quiet(Slot::object_getAIVariable,
                            {Host().H(AIModelManager::kHandleObject, object), Host().S(model), Host().S(variable)})
                          .results[0];
    // The key is looked for before it is read, so a key that is absent gives empty text, while one
    // that is present goes through Describe.
    if (!Quiet(Slot::hashtable_contains, {map, Host().S(key)}).results[0].IsTrue()) {
        return "";
    }
    return Describe(Quiet(Slot::hashtable_get, {map, Host().S(key)}).results[0]);
}

std::string FlowModelHost::StateOf(Object* object, const std::string& model) {
    ScriptTestHost::Scope scope(Host());
    const ScriptTestHost::CallResult r =
        Quiet(Slot::object_getAIState, {Host().H(AIModelManager::kHandleObject, object), Host().S(model)});
    return r.count > 0 ? TextOf(r.results[0]) : "";
}

bool FlowModelHost::SetVarOf(Object* object, const std::string& model, const std::string& variable, const Arg& value) {
    ScriptTestHost::Scope scope(Host());
    // As in SetVar, the scope is opened before the value is converted, and the write itself stays
    // out of the trace.
    const Value written = ToValue(value);
    const ScriptTestHost::CallResult r =
        Quiet(Slot::object_setAIVariable,
              {Host().H(AIModelManager::kHandleObject, object), Host().S(model), Host().S(variable), written});
    return r.count > 0 && r.results[0].IsTrue();
}

void FlowModelHost::SendTo(Object* object, const std::string& model, const std::string& handler,
                           const std::vector<Arg>& arguments) {
    // Posts without running the handler; a Flush or Tick has to follow before its effects can be
    // checked.
    EXPECT_TRUE(Host().PostEvent(object, model, handler, arguments)) << model << "." << handler;
}

bool FlowModelHost::SetXMLVariable(const std::string& model, const std::string& variable, const std::string& text,
                                   GamePlayer* user) {
    ScriptTestHost::Scope scope(Host());
    // The variable itself is not assigned. It has to hold an XML document already, and the text is
    // parsed into that document, so the model goes on using the same one.
    const Value document =
        Quiet(Slot::user_getAIVariable, {UserHandle(user), Host().S(model), Host().S(variable)}).results[0];
    return Quiet(Slot::xml_createFromString, {document, Host().S(text)}).results[0].IsTrue();
}

void FlowModelHost::RecordMissionEvents() {
    // The real function is not called, so no mission event reaches the event manager while this is
    // in place. The first argument becomes the name and the rest go in brackets: a call with "won"
    // alone is kept as "won()".
    OverridePackage("peltoEventManager", "sendEventToEventManager", [this](i32 count, const Value* arguments, Value*) {
        std::string text = count > 0 && arguments != nullptr ? TextOf(arguments[0]) : "";
        text += "(";
        for (i32 i = 1; i < count && arguments != nullptr; ++i) {
            text += (i > 1 ? ", " : "") + Describe(arguments[i]);
        }
        mMissionEvents.push_back(text + ")");
        return 0;
    });
}

void FlowModelHost::RecordLabels() {
    // Three overrides that work together. A component is answered as its own tag, a string, and
    // the two setters then find that string where a component would be and use it to name the
    // line. Texts are kept as "tag=text" and visibility as "tag:value", both in mLabels in the
    // order of the calls.
    OverrideSlot(Slot::hud_getComponent, [this](i32 count, const Value* arguments, Value* results) {
        results[0] = count >= 2 && arguments != nullptr && arguments[1].type == Value::kTypeString
                         ? Host().S(TextOf(arguments[1]))
                         : Value::MakeNil();
        return 1;
    });
    OverrideSlot(Slot::hud_setLabelText, [this](i32 count, const Value* arguments, Value*) {
        if (count >= 2 && arguments != nullptr && arguments[0].type == Value::kTypeString) {
            // Concatenation turns the value into text by the script's own rules, so numbers passed
            // as label text are recorded too.
            mLabels.push_back(TextOf(arguments[0]) + "=" + TextOf(Value::Concat(Value::MakeString(""), arguments[1])));
        }
        return 0;
    });
    OverrideSlot(Slot::hud_setComponentVisible, [this](i32 count, const Value* arguments, Value*) {
        // Calls whose component is not a string did not come through the override above and are
        // not recorded.
        if (count >= 2 && arguments != nullptr && arguments[0].type == Value::kTypeString) {
            mLabels.push_back(TextOf(arguments[0]) + ":" + Describe(arguments[1]));
        }
        return 0;
    });
}

void FlowModelHost::SweepHandlers(const std::string& model, const OVXX::HandlerDescriptor* handlers, Object* object) {
    Sweep(model, handlers, object, mMainUser);
}

void FlowModelHost::SweepHandlers(const std::string& model, const OVXX::HandlerDescriptor* handlers, GamePlayer* user) {
    // A null object makes Sweep send to the user; a null user again means the main one.
    Sweep(model, handlers, nullptr, user != nullptr ? user : mMainUser);
}

// Sends each handler in the table eight events, each with four equal arguments of one kind, and
// checks the model before and after. A table of 10 handlers gives 80 events. A crash or a changed
// variable type is what this is meant to bring out; results are not examined.
void FlowModelHost::Sweep(const std::string& model, const OVXX::HandlerDescriptor* handlers, Object* object,
                          GamePlayer* user) {
    ASSERT_NE(handlers, nullptr);
    // Events to a model the target does not run would be dropped unseen.
    ExpectSoundAfterSweep(model, object, user);
    const float inf = std::numeric_limits<float>::infinity();
    // The kinds cover missing, wrongly typed and extreme input. 1e30 is finite but far beyond a
    // 32-bit integer, and -1 lies below the first index of a list.
    const std::vector<Arg> kinds = {Arg::Nil(),       Arg::Text("x"),    Arg::Boolean(true), Arg::Number(std::nanf("")),
                                    Arg::Number(inf), Arg::Number(-inf), Arg::Number(1e30f), Arg::Number(-1.0f)};
    for (const OVXX::HandlerDescriptor* h = handlers; h->name != nullptr && h->name[0] != '\0'; ++h) {
        for (const Arg& kind : kinds) {
            const std::vector<Arg> arguments(4, kind);
            const bool posted = object != nullptr ? Host().PostEvent(object, model, h->name, arguments)
                                                  : Host().PostEvent(user, model, h->name, arguments);
            EXPECT_TRUE(posted) << model << "." << h->name;
            // Flushed after each event, so the handlers meet the inputs one by one and what one
            // event queues is not left to pile up behind the rest.
            Flush();
        }
    }
    ExpectSoundAfterSweep(model, object, user);
}

// Checks that the model is still attached to the target and that its variables kept their declared
// types. Run before the sweep, it proves that the events have a receiver; run after it, it finds
// what the handlers did.
void FlowModelHost::ExpectSoundAfterSweep(const std::string& model, Object* object, GamePlayer* user) {
    if (user == nullptr) {
        user = mMainUser;
    }
    AIController* controller = object != nullptr ? object->GetAIController() : user->GetAIController();
    AIModelInstance* instance = nullptr;
    for (u32 i = 0; controller != nullptr && i < controller->GetInstanceCount() && instance == nullptr; ++i) {
        AIModelInstance* candidate = controller->GetInstanceAt(i);
        // The model may be given by its short or its full name, and the first instance that
        // matches is used.
        if (candidate != nullptr && candidate->GetModel() != nullptr &&
            (model == candidate->GetModel()->GetShortName().GetText() ||
             model == candidate->GetModel()->GetName().GetText())) {
            instance = candidate;
        }
    }
    ASSERT_NE(instance, nullptr) << model << " is not attached where the sweep sends";
    const AIModel* declared = instance->GetModel();
    // A value variable keeps the type it was declared with; object and
    // handle variables (declared nil) may hold nil or a handle.
    const AIVariableArray& values = instance->GetVariables();
    const auto& variables = declared->GetVariables();
    // Values and declarations are matched by position, and the loop stops at the shorter of the
    // two lists.
    for (u32 i = 0; i < values.GetCount() && i < variables.GetCount(); ++i) {
        const u8 type = variables.GetValueAt(i).defaultValue.type;
        if (type == AIVariable::kTypeNil || type == AIVariable::kTypeObject) {
            continue;
        }
        EXPECT_EQ(values[i].type, type) << model << "." << variables.GetKeyAt(i).GetText()
                                        << " changed type in the sweep";
    }
}

// [SECTION] Game camera rig

FlowModelHost::CameraRig FlowModelHost::AddCameraRig(u32 id, int player, float fieldOfView,
                                                     const std::string& targetModel) {
    CameraRig rig;
    // The rig takes three ids in a row: the rig itself, its camera and the target.
    rig.rig = AddSceneObject(id);
    rig.camera = AddSceneObject(id + 1);
    rig.target = AddSceneObject(id + 2);
    rig.camera->CreateAttributes(Object::kAttributeCamera, false);
    auto* attributes = static_cast<ObjectCameraAttributes*>(rig.camera->GetAttributes(Object::kAttributeCamera));
    if (attributes != nullptr) {
        // The parameter is in degrees and the camera takes radians, so 60 becomes about 1.047.
        attributes->SetFieldOfView(fieldOfView * 3.14159265f / 180.0f);
    }
    AddChild(rig.rig, rig.camera);
    TagObject(rig.camera, "Camera_Player" + std::to_string(player));
    Object* target = rig.target;
    // Installed before the controllers are attached, so a request for the target model is met from
    // the start with the object made above. Other models go on to the engine's function. There is
    // one override per slot, so a second rig replaces this one and its target.
    OverrideSlot(Slot::scene_createRuntimeObject,
                 [this, target, targetModel](i32 count, const Value* arguments, Value* results) {
                     if (count >= 2 && TextOf(arguments[1]) == targetModel) {
                         results[0] = Host().H(AIModelManager::kHandleObject, target);
                         return 1;
                     }
                     return AIAPI::scene::createRuntimeObject(count, arguments, results);
                 });
    for (const char* model :
         {"CameraController", "CameraMouseController", "CameraPadController", "CameraKinectController"}) {
        AIModelInstance* instance = Attach(model, rig.camera);
        // The first model in the list, CameraController, is the one the rig reports; the others
        // are attached to the same camera and can be reached through its controller.
        if (rig.controller == nullptr) {
            rig.controller = instance;
        }
    }
    // The look-at target's own model.
    Attach("CameraTargetAI", rig.target);
    return rig;
}

// ---- audio: the music, interface and pool sounds heard ----

namespace {

constexpr u32 kAudioRate = 44100;

SNDDeviceOpenAL* KernelOpenAL() {
    // The cast gives null if the kernel has no sound device or one of another kind, so callers
    // have one case to test.
    return dynamic_cast<SNDDeviceOpenAL*>(Kernel::GetInstance()->GetSoundDevice());
}

}  // namespace

bool FlowModelHost::UseLoopbackSound() {
    SNDDeviceOpenAL* device = KernelOpenAL();
    if (device == nullptr) {
        ADD_FAILURE() << "the kernel has no OpenAL sound device";
        return false;
    }
    // A loopback output that is already stereo is kept, which makes repeated calls cheap and
    // leaves playing sounds alone.
    if (device->GetLoopbackChannels() == 2) {
        return true;
    }
    // A device that is running in another mode is shut down first, because it is opened anew for
    // loopback below.
    if (device->IsInitialized()) {
        device->Shutdown();
    }
    if (!device->InitLoopback(kAudioRate, 2)) {
        ADD_FAILURE() << "the loopback output cannot be opened";
        return false;
    }
    device->SetMasterVolume(1.0f);
    return true;
}

audio_probe::Signal FlowModelHost::RenderAudio(float seconds) {
    audio_probe::Signal all;
    all.channels = 2;
    all.rate = kAudioRate;
    SNDDeviceOpenAL* device = KernelOpenAL();
    if (device == nullptr || device->GetLoopbackChannels() != 2) {
        ADD_FAILURE() << "RenderAudio needs UseLoopbackSound first";
        return all;
    }
    const float position[3] = {0.0f, 0.0f, 0.0f};
    const float forward[3] = {0.0f, 0.0f, -1.0f};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    // At 44100 samples a second, a sixtieth is 735 samples per channel, so a stereo frame holds
    // 1470 values.
    constexpr u32 kFrameSamples = kAudioRate / 60;
    std::vector<i16> frame(kFrameSamples * 2);
    // Renders whole frames, so the result may run slightly past the time asked for. The order
    // within a frame matters: models tick first, then music and device update, and then the
    // samples are taken, so a sound started in this tick can be heard in this frame's part.
    for (float done = 0.0f; done < seconds; done += kFrame) {
        Tick();
        std::set<Scene*> scenes;
        Game* game = Host().GetGame();
        for (u32 i = 0; i < game->GetUserCount(); ++i) {
            GamePlayer* user = game->GetUserAt(i);
            Scene* scene = user != nullptr ? user->GetScene() : nullptr;
            // Users may share a scene. The set lets its music player advance once per frame, where
            // one update per user would make it run too fast.
            if (scene != nullptr && scene->GetMusicPlayer() != nullptr && scenes.insert(scene).second) {
                scene->GetMusicPlayer()->Update(kFrame);
            }
        }
        // The listener stays at the origin and looks along negative z, so volume and panning in
        // the result depend on where the sounds are.
        device->Update(position, forward, up);
        EXPECT_TRUE(device->RenderSamples(frame.data(), kFrameSamples));
        all.samples.insert(all.samples.end(), frame.begin(), frame.end());
    }
    return all;
}

// ---- player users made by the game's loading ----

void FlowModelHost::ServePlayerUsers(Scene* scene) {
    // The local player user a handle names, or null for the main user and
    // anything else.
    auto player = [this](i32 count, const Value* arguments) -> GamePlayer* {
        const AIModelManager* manager = Host().GetManager();
        const HandleEntry* entry = count > 0 && manager != nullptr ? manager->ResolveHandle(arguments[0]) : nullptr;
        if (entry == nullptr || (entry->kind & AIModelManager::kHandleKindMask) != AIModelManager::kHandleUser) {
            return nullptr;
        }
        GamePlayer* user = static_cast<GamePlayer*>(entry->object);
        return user != nullptr && user != MainUser() ? user : nullptr;
    };
    // Calls the engine function that Intercept saved. Both helper lambdas are captured by copy in
    // the overrides below, since those outlive this method.
    auto original = [this](Slot slot, i32 count, const Value* arguments, Value* results) {
        const ScriptAPIFunction function = mOriginal[ScriptAPI::SlotIndex(slot)];
        return function != nullptr ? function(count, arguments, results) : 0;
    };
    OverrideSlot(Slot::user_addAIModel, [this, player, original](i32 count, const Value* arguments, Value* results) {
        GamePlayer* user = player(count, arguments);
        const char* name = count > 1 ? arguments[1].ToString() : nullptr;
        if (user == nullptr || name == nullptr) {
            return original(Slot::user_addAIModel, count, arguments, results);
        }
        // A model that is already attached counts as success and is not attached twice. Going
        // through Attach also applies the defaults and lists the instance, so Instance and State
        // work for player users as well.
        const bool attached = Instance(name, user) != nullptr || Attach(name, user) != nullptr;
        if (results == nullptr) {
            return 0;
        }
        results[0] = Value::MakeBoolean(attached);
        return 1;
    });
    OverrideSlot(Slot::user_preloadScene, [player, original](i32 count, const Value* arguments, Value* results) {
        // Nothing is loaded for a player user. The call answers true, and the progress override
        // below reports 1, so loading counts as complete the first time it is asked about. The
        // main user keeps the engine's behaviour.
        if (player(count, arguments) == nullptr) {
            return original(Slot::user_preloadScene, count, arguments, results);
        }
        if (results == nullptr) {
            return 0;
        }
        results[0] = Value::MakeBoolean(true);
        return 1;
    });
    OverrideSlot(Slot::user_getScenePreloadingProgress,
                 [player, original](i32 count, const Value* arguments, Value* results) {
                     if (player(count, arguments) == nullptr) {
                         return original(Slot::user_getScenePreloadingProgress, count, arguments, results);
                     }
                     if (results == nullptr) {
                         return 0;
                     }
                     results[0] = Value::MakeNumber(1.0f);
                     return 1;
                 });
    OverrideSlot(Slot::user_setScene,
                 [this, player, original, scene](i32 count, const Value* arguments, Value* results) {
                     GamePlayer* user = player(count, arguments);
                     if (user == nullptr || scene == nullptr) {
                         return original(Slot::user_setScene, count, arguments, results);
                     }
                     // Whatever scene the script asked for, a player user gets the one passed to
                     // ServePlayerUsers, and its handle is the answer. With a null scene the
                     // engine's function is used instead.
                     user->SetScene(scene);
                     if (results == nullptr) {
                         return 0;
                     }
                     results[0] = Host().H(AIModelManager::kHandleScene, scene);
                     return 1;
                 });
}
