// The hud family: a user's HUD tree and its components, actions and timers.
//
// [SECTION] helpers
// [SECTION] tree, templates and lookups
// [SECTION] component geometry and hierarchy
// [SECTION] component appearance and pointer flags
// [SECTION] actions, timers and event actions
// [SECTION] text properties
// [SECTION] edit, check and button behaviour
// [SECTION] progress bars, sliders and list scroll-bar thumbs
// [SECTION] sounds
// [SECTION] lists
// [SECTION] movie, render map and pixel map components
//
// Coordinates are percent for scripts (p maps to p * 0.02 - 1 in HUD
// space); sizes are percent of the parent (p maps to p * 0.02).

#include <cmath>
#include <cstring>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTemplate.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "EngineCore/LowLevel/Movie/MOVPlayer.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "EngineCore/ScriptAPI/ScriptAPIPoints.h"

using ScriptAPI::BadArgument;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// [SECTION] helpers

constexpr float kTwoPi = 6.2831855f;
// Pi / 180: 90 degrees give about 1.5708 radians.
constexpr float kDegreesToRadians = 0.017453292f;
// 180 / pi, the inverse of the factor above, so an angle that goes in as degrees and is stored as
// radians reads back the same up to float rounding.
constexpr float kRadiansToDegrees = 57.29578f;

// TreeOfTimer allows for a null game and finds nothing then; UserOrCurrent hands the pointer on to
// the static GetCurrentPlayer as it is.
Game* CurrentGame() {
    return Kernel::GetInstance()->GetCurrentGame();
}

// The tree of a local user, or null.
HUDTree* LocalTree(const GamePlayer* user) {
    // A remote user is filtered out here, so the functions built on this helper treat it like a
    // missing user. setDefaultFont and TreeOfTimer read hudTree directly instead, because they
    // have to reach the trees of remote users as well.
    return user != nullptr && user->IsLocal() ? user->hudTree : nullptr;
}

// The user of argument 0, or null (reported).
GamePlayer* UserArgument(const ScriptAPIArguments& args) {
    return args.ObjectOf<GamePlayer>(0, AIModelManager::kHandleUser);
}

// The user of argument 0; nil and handles that do not resolve give the
// current user.
GamePlayer* UserOrCurrent(const ScriptAPIArguments& args) {
    // Nil is tested before the lookup, so leaving the user out does not go through UserArgument's
    // handle resolution at all.
    GamePlayer* user = args.IsNil(0) ? nullptr : UserArgument(args);
    return user != nullptr ? user : Game::GetCurrentPlayer(CurrentGame());
}

// The tree of the local user of argument 0, without fallback.
HUDTree* UserTree(const ScriptAPIArguments& args) {
    // Nil gives null here. Functions that use this helper need an explicit user, while those on
    // CurrentUserTree accept nil for the current one; swapping the two changes what scripts may
    // leave out.
    return LocalTree(UserArgument(args));
}

// The fallback applies to the user, not to the tree. A handle that resolves to a remote user is
// kept, so the result is null then and not the current user's tree.
HUDTree* CurrentUserTree(const ScriptAPIArguments& args) {
    return LocalTree(UserOrCurrent(args));
}

// The registered component of argument index, or null.
HUDElement* ComponentArgument(const ScriptAPIArguments& args, u32 index) {
    // Resolving the handle is not enough: the component must also have a tree, and that tree must
    // still list it. A component that fails either test is treated as if the argument named
    // nothing.
    HUDElement* component = args.ObjectOf<HUDElement>(index, AIModelManager::kHandleHUDComponent);
    const HUDTree* tree = component != nullptr ? component->GetTree() : nullptr;
    // Callers rely on this test: a component returned from here has a tree, so they call GetTree()
    // on it without checking for null.
    return tree != nullptr && tree->IsComponentRegistered(component) ? component : nullptr;
}

// The short form for functions whose subject is argument 0. Those that take a second component,
// such as Place and setComponentContainer, call ComponentArgument with its index, so both
// arguments pass the same registration test.
HUDElement* ComponentOf(const ScriptAPIArguments& args) {
    return ComponentArgument(args, 0);
}

// Actions follow the rule for components: one counts only while its own tree registers it, which
// lets destroyAction and getActionTag use GetTree() on the result untested.
HUDAction* ActionOf(const ScriptAPIArguments& args) {
    HUDAction* action = args.ObjectOf<HUDAction>(0, AIModelManager::kHandleHUDAction);
    const HUDTree* tree = action != nullptr ? action->GetTree() : nullptr;
    return tree != nullptr && tree->IsActionRegistered(action) ? action : nullptr;
}

// Timers do not know their tree: the user whose tree registers it.
HUDTree* TreeOfTimer(const HUDTimer* timer) {
    // A null timer leaves game null, so the loop does not run and the result is null. Callers can
    // pass the outcome of a handle lookup without testing it first.
    Game* game = timer != nullptr ? CurrentGame() : nullptr;
    for (u32 i = 0; game != nullptr && i < game->GetUserCount(); ++i) {
        const GamePlayer* user = game->GetUserAt(i);
        // The tree is read from the user directly and not through LocalTree, so a timer registered
        // with a remote user's tree is found too.
        HUDTree* tree = user != nullptr ? user->hudTree : nullptr;
        if (tree != nullptr && tree->IsTimerRegistered(timer)) {
            return tree;
        }
    }
    // Reaching this point means that no user's tree lists the timer. TimerOf and destroyTimer take
    // that as the sign that the timer may not be touched.
    return nullptr;
}

// A tag or prefix: texts, numbers as "%g"; null for anything else.
const char* TagText(const ScriptAPIArguments& args, u32 index) {
    // Callers decide what null means: newComponent and newAction pass it on as "no tag", lookups
    // by tag give up, and destroyTemplateInstance puts an empty prefix in its place.
    return args.Text(index);
}

// No text, or "".
bool NoName(const ScriptAPIArguments& args, u32 index) {
    // Null and an empty text count alike. The resource setters take both as a request to clear, so
    // they test this before FetchResource; otherwise clearing would look like a failed load.
    // newTemplateInstance instead treats a missing name as failure.
    const char* text = args.Text(index);
    return text == nullptr || *text == 0;
}

// The resource of that type named by argument index, resolved under the
// running model's package folders, with a reference; null when it cannot
// be had (an unsafe name is reported, the factory logs the rest).
Resource* FetchResource(const ScriptAPIArguments& args, u32 index, i32 type) {
    const char* name = args.SafeName(index);
    ResourceFactory* factory = ResourceFactory::GetInstance();
    // A name that SafeName turned down and a missing factory end the same way, with null. The
    // setters then keep the resource they have and report false where they have a result.
    if (name == nullptr || factory == nullptr) {
        return nullptr;
    }
    // No model needs to be running. ResolveResourceName then gets a null model and works from the
    // name alone.
    const AIModelInstance* running = AIModelInstance::GetRunning();
    String resolved;
    AIModel::ResolveResourceName(resolved, WrappedString(name).Get(),
                                 running != nullptr ? running->GetModel() : nullptr);
    // The caller owns the reference it gets and has to release it once, after handing the resource
    // to its new holder. Releasing earlier could destroy the resource before the holder has taken
    // its own reference.
    return factory->GetResource(type, resolved);
}

// A byte channel: the low 8 bits of the saturated integer; NaN gives 0
// and is reported.
u8 ByteArgument(const ScriptAPIArguments& args, u32 index) {
    // The report does not stop the caller. The conversion below still runs, so a setter stores a
    // byte in either case.
    if (std::isnan(args.Number(index))) {
        args.Report(index, BadArgument::kNotFinite);
    }
    return args.Byte(index);
}

// Packs four consecutive arguments with the first in the top byte: 255, 128, 0, 255 become
// 0xFF8000FF. The casts to u32 come before the shifts because a u8 is promoted to a signed int,
// which cannot hold 255 shifted left by 24.
u32 ColorArguments(const ScriptAPIArguments& args, u32 first) {
    return static_cast<u32>(ByteArgument(args, first)) << 24 | static_cast<u32>(ByteArgument(args, first + 1)) << 16 |
           static_cast<u32>(ByteArgument(args, first + 2)) << 8 | ByteArgument(args, first + 3);
}

// Undoes ColorArguments and writes four results in the same order: 0xFF8000FF gives 255, 128, 0,
// 255. The top byte needs no mask, as the shift leaves nothing above it.
void PutColor(ScriptAPIResults& out, u32 rgba) {
    out.Unsigned(rgba >> 24);
    out.Unsigned((rgba >> 16) & 0xFFu);
    out.Unsigned((rgba >> 8) & 0xFFu);
    out.Unsigned(rgba & 0xFFu);
}

// A missing resource gives an empty text rather than nil. Passed back to the matching setter, that
// text counts as no name and clears the slot again, so a saved name can be restored either way.
void PutResourceName(ScriptAPIResults& out, const Resource* resource) {
    if (resource != nullptr) {
        out.EngineText(resource->GetName());
    } else {
        out.Text("");
    }
}

// Maps 0 to -1, 50 to 0 and 100 to 1. Nothing is clamped: 150 gives 2, a point outside the screen
// or parent.
float ToHUD(float percent) {
    return percent * 0.02f - 1.0f;
}

// The inverse of ToHUD: -1 gives 0, 0 gives 50 and 1 gives 100.
float ToPercent(float hud) {
    return 50.0f + 50.0f * hud;
}

// The screen point of a local point of the component, in percent; nil,
// nil on failure.
i32 ScreenPoint(Slot slot, i32 argc, const Value* arguments, Value* results, Vector2 local) {
    // Serves the five screen-space getters, which differ only in the local point they pass. Both
    // coordinates are computed from one call, so they belong to the same layout state.
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    // Two nils are written, not one, so the number of results is the same on failure and success.
    if (component == nullptr) {
        out.Nil();
        out.Nil();
        return out.Done();
    }
    // The inverse aspect ratio comes from the component's own tree, which ComponentOf has shown to
    // exist.
    const Vector2 p = component->GetScreenPosition(local, component->GetTree()->GetInverseAspectRatio());
    // The same mapping as ToPercent: a HUD coordinate of 0 gives 50, and -1 gives 0.
    out.Number((p.x + 1.0f) * 50.0f);
    out.Number((p.y + 1.0f) * 50.0f);
    return out.Done();
}

// Selects the HUDElement call in Place, so the five placement functions can share the argument
// checks. A new value needs its own case there, as the switch has no default.
enum class Corner : u8 { kCenter, kBottomLeft, kTopLeft, kBottomRight, kTopRight };

// Moves the component of argument 0 to a point of the component of argument 1. It writes no
// results, so a script cannot tell from the call whether a bad argument stopped the move.
i32 Place(Slot slot, i32 argc, const Value* arguments, Corner corner) {
    ScriptAPIArguments args(slot, argc, arguments);
    HUDElement* component = ComponentOf(args);
    // Argument 1 is not looked up unless argument 0 gave a component.
    const HUDElement* other = component != nullptr ? ComponentArgument(args, 1) : nullptr;
    // The null test on other also covers a null component, because other stays null in that case;
    // that is why component can be used on the right-hand side. Components of different trees are
    // refused.
    if (other == nullptr || other->GetTree() != component->GetTree()) {
        return 0;
    }
    switch (corner) {
        case Corner::kCenter:
            component->PlaceAtCenterOf(other);
            break;
        case Corner::kBottomLeft:
            component->PlaceAtBottomLeftCornerOf(other);
            break;
        case Corner::kTopLeft:
            component->PlaceAtTopLeftCornerOf(other);
            break;
        case Corner::kBottomRight:
            component->PlaceAtBottomRightCornerOf(other);
            break;
        case Corner::kTopRight:
            component->PlaceAtTopRightCornerOf(other);
            break;
    }
    return 0;
}

// Changes just the given bits and keeps the rest: with flags 0101 and flag 0010, on gives 0111 and
// off gives 0101.
void SetFlag(HUDElement* component, u32 flag, bool on) {
    component->flags = on ? (component->flags | flag) : (component->flags & ~flag);
}

// Sets or clears a flag of the component of argument 0 by argument 1.
void FlagSetter(const ScriptAPIArguments& args, u32 flag) {
    // Writes the bit and does nothing else. A flag whose change must also make cached text stale
    // needs its own code, as setComponentAspectRatioCorrected has.
    if (HUDElement* component = ComponentOf(args)) {
        SetFlag(component, flag, args.Boolean(1));
    }
}

// False means either that the flag is clear or that there is no such component; the script cannot
// tell the two apart.
i32 FlagGetter(Slot slot, i32 argc, const Value* arguments, Value* results, u32 flag) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    out.Boolean(component != nullptr && (component->flags & flag) != 0);
    return out.Done();
}

}  // namespace

// [SECTION] tree, templates and lookups

i32 AIAPI::hud::checkValidity(i32 argc, const Value* arguments, Value* results) {
    // The user must be given: UserTree has no fallback, so nil or a remote user yields false
    // without any tree being checked.
    ScriptAPIArguments args(Slot::hud_checkValidity, argc, arguments);
    ScriptAPIResults out(results);
    const HUDTree* tree = UserTree(args);
    out.Boolean(tree != nullptr && tree->CheckIntegrity());
    return out.Done();
}

// Builds the components of a template in the user's tree under a prefix. Each step runs only if
// the one before gave something, so done stays false if the tree, the name, the resource, its type
// or the prefix is missing.
i32 AIAPI::hud::newTemplateInstance(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_newTemplateInstance, argc, arguments);
    ScriptAPIResults out(results);
    HUDTree* tree = UserTree(args);
    // The tree and the name are tested first, so nothing is loaded for a user without a local tree
    // or for a missing name.
    Resource* resource = tree != nullptr && !NoName(args, 1) ? FetchResource(args, 1, HUDTemplate::kType) : nullptr;
    // The cast yields null when the resource is not a HUDTemplate, and also when it is null. The
    // original pointer is kept because it is the one that must be released.
    const HUDTemplate* source = dynamic_cast<const HUDTemplate*>(resource);
    // A prefix that is not text stops the call, while an empty text is accepted, since only null
    // is tested.
    const char* prefix = source != nullptr ? TagText(args, 2) : nullptr;
    bool done = false;
    if (prefix != nullptr) {
        // The prefix may sit in the string pool, which the instantiation
        // does not touch.
        const String kept(prefix);
        done = tree->InstantiateTemplate(source, kept.GetText());
    }
    // The test is on resource and not on source: a resource that failed the cast above still holds
    // the reference that FetchResource gave.
    if (resource != nullptr) {
        resource->Release();
    }
    out.Boolean(done);
    return out.Done();
}

// Unlike newTemplateInstance, this does not stop at a missing prefix: null is replaced by an empty
// text and the tree is called all the same.
i32 AIAPI::hud::destroyTemplateInstance(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_destroyTemplateInstance, argc, arguments);
    if (HUDTree* tree = UserTree(args)) {
        const char* prefix = TagText(args, 1);
        // The copy keeps the prefix text independent of the argument while the tree takes the
        // instance apart.
        const String kept(prefix != nullptr ? prefix : "");
        tree->DestroyTemplateInstance(kept.GetText());
    }
    return 0;
}

// With nil for the user the component goes into the current user's tree. Argument 1 is the
// component type as a byte; argument 2 is an optional tag, passed on as null when it is not text.
// Neither is read when there is no tree, and the handle is then made from null.
i32 AIAPI::hud::newComponent(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_newComponent, argc, arguments);
    ScriptAPIResults out(results);
    HUDTree* tree = CurrentUserTree(args);
    out.Handle(AIModelManager::kHandleHUDComponent,
               tree != nullptr ? tree->CreateComponent(ByteArgument(args, 1), TagText(args, 2)) : nullptr);
    return out.Done();
}

// Creates an action in the tree of the given or current user. The script gets a handle, while the
// functions that start or stop by name find the action through its tag.
i32 AIAPI::hud::newAction(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_newAction, argc, arguments);
    ScriptAPIResults out(results);
    HUDTree* tree = CurrentUserTree(args);
    // The tag is read only when there are exactly two arguments; with one, or with more than two,
    // the action is created with a null tag.
    const char* tag = args.GetCount() == 2 ? TagText(args, 1) : nullptr;
    out.Handle(AIModelManager::kHandleHUDAction, tree != nullptr ? tree->CreateAction(tag) : nullptr);
    return out.Done();
}

// Timers are created without a tag: null is passed, and this family has no lookup of timers by
// name. The script has to keep the handle or walk the timers with getTimerAt.
i32 AIAPI::hud::newTimer(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_newTimer, argc, arguments);
    ScriptAPIResults out(results);
    HUDTree* tree = CurrentUserTree(args);
    out.Handle(AIModelManager::kHandleHUDTimer, tree != nullptr ? tree->CreateTimer(nullptr) : nullptr);
    return out.Done();
}

// The component is destroyed through the tree that registers it. ComponentOf has already ruled out
// one that is no longer registered, so such a component is left alone.
i32 AIAPI::hud::destroyComponent(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_destroyComponent, argc, arguments);
    if (HUDElement* component = ComponentOf(args)) {
        component->GetTree()->DestroyComponent(component);
    }
    return 0;
}

// As for components, the action's own tree does the work, and an action that its tree no longer
// registers is ignored. No user argument is needed, because the action knows its tree.
i32 AIAPI::hud::destroyAction(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_destroyAction, argc, arguments);
    if (HUDAction* action = ActionOf(args)) {
        action->GetTree()->DestroyAction(action);
    }
    return 0;
}

// A timer has no link to its tree, so the search through the users both finds the tree to call and
// proves that the timer is still registered.
i32 AIAPI::hud::destroyTimer(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_destroyTimer, argc, arguments);
    HUDTimer* timer = args.ObjectOf<HUDTimer>(0, AIModelManager::kHandleHUDTimer);
    if (HUDTree* tree = TreeOfTimer(timer)) {
        tree->DestroyTimer(timer);
    }
    return 0;
}

// This and the two counts below use UserTree, so nil gives 0 and not the count of the current
// user.
i32 AIAPI::hud::getComponentCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getComponentCount, argc, arguments);
    ScriptAPIResults out(results);
    const HUDTree* tree = UserTree(args);
    out.Unsigned(tree != nullptr ? tree->GetComponentCount() : 0);
    return out.Done();
}

// Counts the actions registered in the tree, which is what getActionAt indexes; whether they are
// running plays no part in this call.
i32 AIAPI::hud::getActionCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getActionCount, argc, arguments);
    ScriptAPIResults out(results);
    const HUDTree* tree = UserTree(args);
    out.Unsigned(tree != nullptr ? tree->GetActionCount() : 0);
    return out.Done();
}

// The bound for a walk with getTimerAt. For timers, which have no tags here, this walk is the way
// to get a handle again.
i32 AIAPI::hud::getTimerCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getTimerCount, argc, arguments);
    ScriptAPIResults out(results);
    const HUDTree* tree = UserTree(args);
    out.Unsigned(tree != nullptr ? tree->GetTimerCount() : 0);
    return out.Done();
}

// Argument 1 is read only when there is a tree, and GetComponentAt decides what an index past the
// end gives. Creating or destroying components during a walk can change what an index refers to.
i32 AIAPI::hud::getComponentAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getComponentAt, argc, arguments);
    ScriptAPIResults out(results);
    const HUDTree* tree = UserTree(args);
    out.Handle(AIModelManager::kHandleHUDComponent, tree != nullptr ? tree->GetComponentAt(args.Unsigned(1)) : nullptr);
    return out.Done();
}

// Same pattern as getComponentAt. The handle gives access to actions that were created without a
// tag and so cannot be found with getAction.
i32 AIAPI::hud::getActionAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getActionAt, argc, arguments);
    ScriptAPIResults out(results);
    const HUDTree* tree = UserTree(args);
    out.Handle(AIModelManager::kHandleHUDAction, tree != nullptr ? tree->GetActionAt(args.Unsigned(1)) : nullptr);
    return out.Done();
}

// Same pattern as getComponentAt, with the handle kind for timers, which TimerOf expects when the
// script passes the handle back.
i32 AIAPI::hud::getTimerAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getTimerAt, argc, arguments);
    ScriptAPIResults out(results);
    const HUDTree* tree = UserTree(args);
    out.Handle(AIModelManager::kHandleHUDTimer, tree != nullptr ? tree->GetTimerAt(args.Unsigned(1)) : nullptr);
    return out.Done();
}

i32 AIAPI::hud::setDefaultFont(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_setDefaultFont, argc, arguments);
    ScriptAPIResults out(results);
    // Remote users keep their default font too.
    const GamePlayer* user = UserOrCurrent(args);
    // The tree is read without LocalTree here, so that a remote user's tree is reached as well.
    HUDTree* tree = user != nullptr ? user->hudTree : nullptr;
    bool done = false;
    // No name removes the default font and counts as success.
    if (tree != nullptr && NoName(args, 1)) {
        tree->SetDefaultFont(nullptr);
        done = true;
    } else if (tree != nullptr) {
        if (Resource* font = FetchResource(args, 1, GFXFont::kType)) {
            // The tree is given the font before the reference from FetchResource is released. If
            // the font does not load, the old one stays and the result is false.
            tree->SetDefaultFont(font);
            font->Release();
            done = true;
        }
    }
    out.Boolean(done);
    return out.Done();
}

// This reads through CurrentUserTree, so a remote user gives an empty name even though
// setDefaultFont can set a font on that user's tree.
i32 AIAPI::hud::getDefaultFontName(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getDefaultFontName, argc, arguments);
    ScriptAPIResults out(results);
    const HUDTree* tree = CurrentUserTree(args);
    PutResourceName(out, tree != nullptr ? tree->GetDefaultFont() : nullptr);
    return out.Done();
}

// The colour is taken from arguments 1 to 4 and stored as one packed value. A channel that is not
// a number is reported and stored as a byte all the same; it does not stop the call.
i32 AIAPI::hud::setDefaultTextShadowColor(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setDefaultTextShadowColor, argc, arguments);
    if (HUDTree* tree = CurrentUserTree(args)) {
        tree->SetDefaultTextShadowColor(ColorArguments(args, 1));
    }
    return 0;
}

// Without a tree the packed colour is 0, so the script gets four zeros, the same as for a fully
// zero colour.
i32 AIAPI::hud::getDefaultTextShadowColor(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getDefaultTextShadowColor, argc, arguments);
    ScriptAPIResults out(results);
    const HUDTree* tree = CurrentUserTree(args);
    PutColor(out, tree != nullptr ? tree->GetDefaultTextShadowColor() : 0);
    return out.Done();
}

// Looks a component up by tag in the tree of the given or current user. A tag that is not text
// skips the lookup, so GetComponentByTag is not called with null; an unknown tag is not logged
// here, unlike in callAction.
i32 AIAPI::hud::getComponent(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getComponent, argc, arguments);
    ScriptAPIResults out(results);
    const HUDTree* tree = CurrentUserTree(args);
    const char* tag = TagText(args, 1);
    out.Handle(AIModelManager::kHandleHUDComponent,
               tree != nullptr && tag != nullptr ? tree->GetComponentByTag(tag) : nullptr);
    return out.Done();
}

// The counterpart of getComponent for actions. It does not log an unknown tag, so a script can use
// it to test whether an action exists before calling it by name.
i32 AIAPI::hud::getAction(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getAction, argc, arguments);
    ScriptAPIResults out(results);
    const HUDTree* tree = CurrentUserTree(args);
    const char* tag = TagText(args, 1);
    out.Handle(AIModelManager::kHandleHUDAction,
               tree != nullptr && tag != nullptr ? tree->GetActionByTag(tag) : nullptr);
    return out.Done();
}

// The focus is set in the component's own tree, so no user is passed. False means a missing
// component or a refusal by the tree.
i32 AIAPI::hud::setFocus(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_setFocus, argc, arguments);
    ScriptAPIResults out(results);
    HUDElement* component = ComponentOf(args);
    out.Boolean(component != nullptr && component->GetTree()->SetFocus(component));
    return out.Done();
}

// The flag in the tree's input state is written as 1 or 0. UserTree is used, so nil does not stand
// for the current user here.
i32 AIAPI::hud::setCursorVisible(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setCursorVisible, argc, arguments);
    if (HUDTree* tree = UserTree(args)) {
        tree->input.cursorVisible = args.Boolean(1) ? 1 : 0;
    }
    return 0;
}

i32 AIAPI::hud::setCursorPosition(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setCursorPosition, argc, arguments);
    HUDTree* tree = UserTree(args);
    float p[2];
    // Both coordinates must be finite before either is used, so the cursor does not move along one
    // axis only. 50, 50 is the point 0, 0 in the middle of HUD space.
    if (tree != nullptr && ScriptAPI::FiniteArguments(args, 1, 2, p)) {
        tree->SetCursorPosition(ToHUD(p[0]), ToHUD(p[1]));
    }
    return 0;
}

i32 AIAPI::hud::getCursorPosition(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getCursorPosition, argc, arguments);
    ScriptAPIResults out(results);
    const HUDTree* tree = UserTree(args);
    // Without a tree the point 0, 0 is used, which comes out as 50, 50: the script gets the centre
    // of the screen and not nil.
    const Vector2 p = tree != nullptr ? tree->GetCursorPosition() : Vector2{0.0f, 0.0f};
    out.Number(ToPercent(p.x));
    out.Number(ToPercent(p.y));
    return out.Done();
}

i32 AIAPI::hud::setCursorShape(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setCursorShape, argc, arguments);
    if (HUDTree* tree = UserTree(args)) {
        // The shape is stored as a byte in the input state; this function does not interpret it.
        tree->input.cursorShape = ByteArgument(args, 1);
    }
    return 0;
}

// Nil stands for both a component that cannot be used and one for which the tree has no tag.
i32 AIAPI::hud::getComponentTag(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getComponentTag, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    const char* tag = component != nullptr ? component->GetTree()->GetComponentTag(component) : nullptr;
    if (tag != nullptr) {
        out.Text(tag);
    } else {
        out.Nil();
    }
    return out.Done();
}

// Reads what the input state last recorded as lying under the pointer; it does not search for a
// component. getComponentAtPoint is the call that does a fresh search.
i32 AIAPI::hud::getUnderCursorComponent(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getUnderCursorComponent, argc, arguments);
    ScriptAPIResults out(results);
    const HUDTree* tree = UserTree(args);
    HUDElement* under = tree != nullptr ? tree->input.underPointer : nullptr;
    // The pointer kept in the input state is checked against the tree's registrations before a
    // handle is made from it, so a component that has been removed does not reach the script.
    out.Handle(AIModelManager::kHandleHUDComponent,
               under != nullptr && tree->IsComponentRegistered(under) ? under : nullptr);
    return out.Done();
}

// The focus is kept per tree, so the user has to be named. Without a local tree the handle is made
// from null.
i32 AIAPI::hud::getFocusedComponent(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getFocusedComponent, argc, arguments);
    ScriptAPIResults out(results);
    const HUDTree* tree = UserTree(args);
    out.Handle(AIModelManager::kHandleHUDComponent, tree != nullptr ? tree->GetFocusedElement() : nullptr);
    return out.Done();
}

// Pushes the component onto its tree's modal components. False means a missing component or a
// refusal by the tree, so a script should leave modal mode only after a true result.
i32 AIAPI::hud::enterModalMode(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_enterModalMode, argc, arguments);
    ScriptAPIResults out(results);
    HUDElement* component = ComponentOf(args);
    out.Boolean(component != nullptr && component->GetTree()->PushModalComponent(component));
    return out.Done();
}

// Removal names the component and does not simply undo the last enterModalMode, so modal
// components need not be left in the order they were entered.
i32 AIAPI::hud::leaveModalMode(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_leaveModalMode, argc, arguments);
    if (const HUDElement* component = ComponentOf(args)) {
        component->GetTree()->RemoveModalComponent(component);
    }
    return 0;
}

i32 AIAPI::hud::getComponentAtPoint(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getComponentAtPoint, argc, arguments);
    ScriptAPIResults out(results);
    HUDTree* tree = UserTree(args);
    float p[2];
    // Stays null when there is no tree or a coordinate is not finite, so the handle below is made
    // in every case.
    HUDElement* hit = nullptr;
    if (tree != nullptr && ScriptAPI::FiniteArguments(args, 1, 2, p)) {
        // The point uses the same percent scale as the cursor functions, so the two results of
        // getCursorPosition can be passed in unchanged.
        hit = tree->GetComponentAtPoint(Vector2{ToHUD(p[0]), ToHUD(p[1])});
    }
    out.Handle(AIModelManager::kHandleHUDComponent, hit);
    return out.Done();
}

i32 AIAPI::hud::clearFocus(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_clearFocus, argc, arguments);
    ScriptAPIResults out(results);
    HUDTree* tree = UserTree(args);
    // Clearing goes through SetFocus with null, the same path as setting. The tree can refuse it,
    // so false does not prove that the user is missing.
    out.Boolean(tree != nullptr && tree->SetFocus(nullptr));
    return out.Done();
}

i32 AIAPI::hud::getActionTag(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getActionTag, argc, arguments);
    ScriptAPIResults out(results);
    // An action that its tree no longer registers gives nil, as does one for which the tree has no
    // tag.
    const HUDAction* action = ActionOf(args);
    const char* tag = action != nullptr ? action->GetTree()->GetActionTag(action) : nullptr;
    if (tag != nullptr) {
        out.Text(tag);
    } else {
        out.Nil();
    }
    return out.Done();
}

// [SECTION] component geometry and hierarchy

i32 AIAPI::hud::getComponentType(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getComponentType, argc, arguments);
    ScriptAPIResults out(results);
    // Failure is nil and not 0, which keeps it apart from the type numbers.
    if (const HUDElement* component = ComponentOf(args)) {
        out.Unsigned(component->GetType());
    } else {
        out.Nil();
    }
    return out.Done();
}

// The order goes through a setter of the element, unlike plain fields such as the origin; writing
// a field directly here would bypass whatever the setter does.
i32 AIAPI::hud::setComponentZOrder(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setComponentZOrder, argc, arguments);
    if (HUDElement* component = ComponentOf(args)) {
        component->SetZOrder(ByteArgument(args, 1));
    }
    return 0;
}

// Nil marks a missing component, so a z-order of 0 can be told from failure.
i32 AIAPI::hud::getComponentZOrder(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getComponentZOrder, argc, arguments);
    ScriptAPIResults out(results);
    if (const HUDElement* component = ComponentOf(args)) {
        out.Unsigned(component->GetZOrder());
    } else {
        out.Nil();
    }
    return out.Done();
}

i32 AIAPI::hud::setComponentContainer(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_setComponentContainer, argc, arguments);
    ScriptAPIResults out(results);
    // The component to move comes from argument 0. The container is looked up only if this one is
    // valid and argument 1 is not nil.
    HUDElement* component = ComponentOf(args);
    // nil (or a handle that no longer resolves) asks for the root list.
    HUDElement* container = component != nullptr && !args.IsNil(1) ? ComponentArgument(args, 1) : nullptr;
    // Set only after the parent has been read back, so true means that the hierarchy really has
    // the requested form.
    bool done = false;
    if (container != nullptr) {
        // A container of the same tree; AddChild also refuses one of the
        // component's descendants and nesting past its limit, which would
        // make parent walks loop or run too deep.
        if (container != component && container->GetType() == HUDElement::kTypeContainer &&
            container->GetTree() == component->GetTree()) {
            // Whether AddChild accepted the component is judged on the next line by its parent. A
            // component that already was in this container also passes.
            container->AddChild(component);
            done = component->GetParent() == container;
        }
    } else if (component != nullptr && component->GetParent() != nullptr) {
        // Taking the component out of its parent is what moves it to the root list. A component
        // that already has no parent does not get here, so asking for the root list again gives
        // false.
        component->GetParent()->RemoveChild(component);
        done = component->GetParent() == nullptr;
    }
    out.Boolean(done);
    return out.Done();
}

// A component in the root list has no parent, so it gives the same null handle as a component that
// cannot be used.
i32 AIAPI::hud::getComponentContainer(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getComponentContainer, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    out.Handle(AIModelManager::kHandleHUDComponent, component != nullptr ? component->GetParent() : nullptr);
    return out.Done();
}

// Stores the origin byte directly; the position and size of the component are not recomputed here,
// so a script that changes the origin may have to set the position again.
i32 AIAPI::hud::setComponentOrigin(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setComponentOrigin, argc, arguments);
    if (HUDElement* component = ComponentOf(args)) {
        component->origin = ByteArgument(args, 1);
    }
    return 0;
}

// Returns the byte as stored, or 0 for a missing component.
i32 AIAPI::hud::getComponentOrigin(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getComponentOrigin, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    out.Unsigned(component != nullptr ? component->origin : 0);
    return out.Done();
}

i32 AIAPI::hud::setComponentOffscreenOutput(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_setComponentOffscreenOutput, argc, arguments);
    ScriptAPIResults out(results);
    HUDElement* component = ComponentOf(args);
    bool done = false;
    // No name passes an empty String to the tree. This has to come before the SafeName branch,
    // which would treat a missing name as a failure.
    if (component != nullptr && NoName(args, 1)) {
        done = component->GetTree()->SetComponentOffscreenOutput(component, String());
    } else if (const char* name = component != nullptr ? args.SafeName(1) : nullptr) {
        // The name is resolved under the running model as in FetchResource, but nothing is
        // fetched: the tree is given the resolved name itself. A name that SafeName turns down
        // skips this branch and leaves the result false.
        const AIModelInstance* running = AIModelInstance::GetRunning();
        String resolved;
        AIModel::ResolveResourceName(resolved, WrappedString(name).Get(),
                                     running != nullptr ? running->GetModel() : nullptr);
        done = component->GetTree()->SetComponentOffscreenOutput(component, resolved);
    }
    out.Boolean(done);
    return out.Done();
}

i32 AIAPI::hud::setComponentPosition(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setComponentPosition, argc, arguments);
    HUDElement* component = ComponentOf(args);
    float p[2];
    // Both numbers are checked before either coordinate is written, so a bad second argument does
    // not leave a half-moved component.
    if (component != nullptr && ScriptAPI::FiniteArguments(args, 1, 2, p)) {
        // Percent becomes HUD space: 0 gives -1, 50 gives 0 and 100 gives 1. Values outside 0 to
        // 100 are kept, which lets a component lie beyond the edge.
        component->position[0] = ToHUD(p[0]);
        component->position[1] = ToHUD(p[1]);
    }
    return 0;
}

i32 AIAPI::hud::getComponentPosition(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getComponentPosition, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    // The failure value 50 is what ToPercent gives for a coordinate of 0, so a missing component
    // looks like a centred one.
    out.Number(component != nullptr ? ToPercent(component->position[0]) : 50.0f);
    out.Number(component != nullptr ? ToPercent(component->position[1]) : 50.0f);
    return out.Done();
}

i32 AIAPI::hud::setComponentSize(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setComponentSize, argc, arguments);
    HUDElement* component = ComponentOf(args);
    float s[2];
    if (component != nullptr && ScriptAPI::FiniteArguments(args, 1, 2, s)) {
        // A size is a length, so there is no offset of -1 as for positions: 100 percent gives 2,
        // the whole span from -1 to 1, and 25 percent gives 0.5.
        component->SetSize(s[0] * 0.02f, s[1] * 0.02f);
    }
    return 0;
}

i32 AIAPI::hud::getComponentSize(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getComponentSize, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    // Undoes the factor of setComponentSize: a width of 0.5 gives 25. A missing component gives 0,
    // 0.
    out.Number(component != nullptr ? component->GetWidth() * 50.0f : 0.0f);
    out.Number(component != nullptr ? component->GetHeight() * 50.0f : 0.0f);
    return out.Done();
}

i32 AIAPI::hud::setComponentRotation(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setComponentRotation, argc, arguments);
    HUDElement* component = ComponentOf(args);
    float degrees = 0.0f;
    // The angle must be finite, since fmod of an infinity gives NaN and that would end up in the
    // stored rotation.
    if (component != nullptr && ScriptAPI::FiniteArguments(args, 1, 1, &degrees)) {
        float r = degrees * kDegreesToRadians;
        // Takes off whole turns and keeps the sign: 450 degrees are about 7.854 radians and become
        // about 1.571, and -450 degrees become about -1.571. Angles of less than one turn are
        // stored as they are, so -90 does not turn into 270.
        if (std::fabs(r) >= kTwoPi) {
            r = std::fmod(r, kTwoPi);
        }
        component->rotation = r;
    }
    return 0;
}

i32 AIAPI::hud::getComponentRotation(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getComponentRotation, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    // Gives the reduced angle, not the number that was set: after setComponentRotation with 450
    // this returns about 90.
    out.Number(component != nullptr ? component->rotation * kRadiansToDegrees : 0.0f);
    return out.Done();
}

i32 AIAPI::hud::setComponentAspectRatioCorrected(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setComponentAspectRatioCorrected, argc, arguments);
    HUDElement* component = ComponentOf(args);
    const bool on = args.Boolean(1);
    // Compares first, so the text draw cache is marked stale only on a real change. Setting the
    // same value each frame costs no new text layout.
    if (component != nullptr && component->HasFlags(HUDElement::kFlagAspectRatioCorrected) != on) {
        SetFlag(component, HUDElement::kFlagAspectRatioCorrected, on);
        // The plain flag setter would miss this step, and text drawn from the cache would keep the
        // old proportions.
        component->SetTextDrawCacheStale(true);
    }
    return 0;
}

// In local coordinates the component runs from -1 to 1 on both axes, so 0, 0 is its centre. The
// corner getters below pass the four sign combinations, with y growing upwards: bottom is -1 and
// top is 1.
i32 AIAPI::hud::getComponentScreenSpaceCenter(i32 argc, const Value* arguments, Value* results) {
    return ScreenPoint(Slot::hud_getComponentScreenSpaceCenter, argc, arguments, results, Vector2{0.0f, 0.0f});
}

// Because the corner is transformed by the element, this is the corner of the component as it lies
// on the screen, and adding half the size to the centre is no substitute for a rotated component.
i32 AIAPI::hud::getComponentScreenSpaceBottomLeftCorner(i32 argc, const Value* arguments, Value* results) {
    return ScreenPoint(Slot::hud_getComponentScreenSpaceBottomLeftCorner, argc, arguments, results,
                       Vector2{-1.0f, -1.0f});
}

i32 AIAPI::hud::getComponentScreenSpaceTopLeftCorner(i32 argc, const Value* arguments, Value* results) {
    return ScreenPoint(Slot::hud_getComponentScreenSpaceTopLeftCorner, argc, arguments, results, Vector2{-1.0f, 1.0f});
}

i32 AIAPI::hud::getComponentScreenSpaceBottomRightCorner(i32 argc, const Value* arguments, Value* results) {
    return ScreenPoint(Slot::hud_getComponentScreenSpaceBottomRightCorner, argc, arguments, results,
                       Vector2{1.0f, -1.0f});
}

i32 AIAPI::hud::getComponentScreenSpaceTopRightCorner(i32 argc, const Value* arguments, Value* results) {
    return ScreenPoint(Slot::hud_getComponentScreenSpaceTopRightCorner, argc, arguments, results, Vector2{1.0f, 1.0f});
}

// Argument 0 is the component that moves and argument 1 the one it is placed on. This holds for
// the four corner variants below as well; both components must be in the same tree or nothing
// happens.
i32 AIAPI::hud::placeComponentAtScreenSpaceCenterOf(i32 argc, const Value* arguments, Value*) {
    return Place(Slot::hud_placeComponentAtScreenSpaceCenterOf, argc, arguments, Corner::kCenter);
}

i32 AIAPI::hud::placeComponentAtScreenSpaceBottomLeftCornerOf(i32 argc, const Value* arguments, Value*) {
    return Place(Slot::hud_placeComponentAtScreenSpaceBottomLeftCornerOf, argc, arguments, Corner::kBottomLeft);
}

i32 AIAPI::hud::placeComponentAtScreenSpaceTopLeftCornerOf(i32 argc, const Value* arguments, Value*) {
    return Place(Slot::hud_placeComponentAtScreenSpaceTopLeftCornerOf, argc, arguments, Corner::kTopLeft);
}

i32 AIAPI::hud::placeComponentAtScreenSpaceBottomRightCornerOf(i32 argc, const Value* arguments, Value*) {
    return Place(Slot::hud_placeComponentAtScreenSpaceBottomRightCornerOf, argc, arguments, Corner::kBottomRight);
}

i32 AIAPI::hud::placeComponentAtScreenSpaceTopRightCornerOf(i32 argc, const Value* arguments, Value*) {
    return Place(Slot::hud_placeComponentAtScreenSpaceTopRightCornerOf, argc, arguments, Corner::kTopRight);
}

// The kind of the component is not tested here; GetChildCount answers for whatever component is
// given. A missing one gives 0.
i32 AIAPI::hud::getContainerChildCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getContainerChildCount, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    out.Unsigned(component != nullptr ? component->GetChildCount() : 0);
    return out.Done();
}

// Meant for a walk together with getContainerChildCount. Moving a child out with
// setComponentContainer during the walk changes the child list, so the count should be read again.
i32 AIAPI::hud::getContainerChildAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getContainerChildAt, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    out.Handle(AIModelManager::kHandleHUDComponent,
               component != nullptr ? component->GetChildAt(args.Unsigned(1)) : nullptr);
    return out.Done();
}

// Switched through the element's own setter, while the getter below reads the bit directly.
i32 AIAPI::hud::setContainerClipping(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setContainerClipping, argc, arguments);
    if (HUDElement* component = ComponentOf(args)) {
        component->SetContainerClipping(args.Boolean(1));
    }
    return 0;
}

i32 AIAPI::hud::isContainerClipping(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_isContainerClipping, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    // The switch lives in kindFlags, not in flags, so FlagGetter cannot be used for it.
    out.Boolean(component != nullptr && (component->kindFlags & HUDElement::kKindFlagContainerClipping) != 0);
    return out.Done();
}

// Reads the bit that setComponentAspectRatioCorrected writes.
i32 AIAPI::hud::isComponentAspectRatioCorrected(i32 argc, const Value* arguments, Value* results) {
    return FlagGetter(Slot::hud_isComponentAspectRatioCorrected, argc, arguments, results,
                      HUDElement::kFlagAspectRatioCorrected);
}

// [SECTION] component appearance and pointer flags

namespace {

// A byte field of the component of argument 0, set from argument 1.
void ByteSetter(const ScriptAPIArguments& args, u8 HUDElement::*field) {
    // The pointer to member picks the field, so one function serves many script calls. The byte is
    // stored and nothing is invalidated; bytes that affect the text layout of labels, edits,
    // checks and buttons go through LayoutByteSetter instead.
    if (HUDElement* component = ComponentOf(args)) {
        component->*field = ByteArgument(args, 1);
    }
}

// The failure value is a parameter because the fields do not share one neutral value; the
// filtering mode, for example, passes 4.
i32 ByteGetter(Slot slot, i32 argc, const Value* arguments, Value* results, u8 HUDElement::*field, u32 failure) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    out.Unsigned(component != nullptr ? component->*field : failure);
    return out.Done();
}

// Reads arguments 1 to 4 into one packed colour. If the component is missing, the channels are not
// read, so a bad channel is then not reported either.
void ColorSetter(const ScriptAPIArguments& args, u32 HUDElement::*field) {
    if (HUDElement* component = ComponentOf(args)) {
        component->*field = ColorArguments(args, 1);
    }
}

// A missing component reads as colour 0, which PutColor splits into four zeros, so the script gets
// four results in every case.
i32 ColorGetter(Slot slot, i32 argc, const Value* arguments, Value* results, u32 HUDElement::*field) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    PutColor(out, component != nullptr ? component->*field : 0);
    return out.Done();
}

// Two floats stored as they come.
void PairSetter(const ScriptAPIArguments& args, float (HUDElement::*field)[2]) {
    if (HUDElement* component = ComponentOf(args)) {
        (component->*field)[0] = args.Number(1);
        (component->*field)[1] = args.Number(2);
    }
}

// 1, 1 on failure.
i32 PairGetter(Slot slot, i32 argc, const Value* arguments, Value* results, float (HUDElement::*field)[2]) {
    // Both results fall back separately but on the same test, so the script gets either the stored
    // pair or 1, 1 and not a mixture.
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    out.Number(component != nullptr ? (component->*field)[0] : 1.0f);
    out.Number(component != nullptr ? (component->*field)[1] : 1.0f);
    return out.Done();
}

void AngleSetter(const ScriptAPIArguments& args, float HUDElement::*field) {
    if (HUDElement* component = ComponentOf(args)) {
        // Whole turns are kept, unlike in setComponentRotation: an end angle of 360 is stored as
        // about 6.2832 and not as 0, so a full ellipse stays different from an empty one.
        component->*field = args.Number(1) * kDegreesToRadians;
    }
}

// The failure angle is given in degrees and returned as it is; only the stored radians are
// converted.
i32 AngleGetter(Slot slot, i32 argc, const Value* arguments, Value* results, float HUDElement::*field, float failure) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    out.Number(component != nullptr ? component->*field * kRadiansToDegrees : failure);
    return out.Done();
}

}  // namespace

i32 AIAPI::hud::setComponentOpacity(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setComponentOpacity, argc, arguments);
    if (HUDElement* component = ComponentOf(args)) {
        // The opacity is a byte from 0 to 255, not a percentage as for sizes and positions.
        component->SetOpacity(ByteArgument(args, 1));
    }
    return 0;
}

i32 AIAPI::hud::getComponentOpacity(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getComponentOpacity, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    // 0 also stands for a missing component, so it does not prove that a component is fully
    // transparent.
    out.Unsigned(component != nullptr ? component->GetOpacity() : 0);
    return out.Done();
}

// Goes through SetVisible and not FlagSetter, although isComponentVisible reads the plain bit; a
// direct write of the flag would skip whatever else the setter does.
i32 AIAPI::hud::setComponentVisible(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setComponentVisible, argc, arguments);
    if (HUDElement* component = ComponentOf(args)) {
        component->SetVisible(args.Boolean(1));
    }
    return 0;
}

// As with visibility, the element's setter makes the change, and isComponentActive reads the
// resulting flag.
i32 AIAPI::hud::setComponentActive(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setComponentActive, argc, arguments);
    if (HUDElement* component = ComponentOf(args)) {
        component->SetActive(args.Boolean(1));
    }
    return 0;
}

i32 AIAPI::hud::setComponentBackgroundImage(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_setComponentBackgroundImage, argc, arguments);
    ScriptAPIResults out(results);
    HUDElement* component = ComponentOf(args);
    bool done = false;
    // No name clears the image and counts as success. It is tested first so that FetchResource is
    // not asked for an empty name.
    if (component != nullptr && NoName(args, 1)) {
        component->SetBackgroundImage(nullptr);
        done = true;
    } else if (Resource* texture = component != nullptr ? FetchResource(args, 1, GFXTexture::kType) : nullptr) {
        // The component is given the texture before the local reference is released. If the
        // texture does not load, this branch is skipped and the old image stays.
        component->SetBackgroundImage(texture);
        texture->Release();
        done = true;
    }
    out.Boolean(done);
    return out.Done();
}

i32 AIAPI::hud::getComponentBackgroundImageName(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getComponentBackgroundImageName, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    // A component without an image and a missing component both give an empty name.
    PutResourceName(out, component != nullptr ? component->GetBackgroundImage() : nullptr);
    return out.Done();
}

// The temporary argument object lives until the end of the full expression, so the reference that
// ColorSetter holds stays valid for the whole call. The other one-line setters depend on the same
// rule.
i32 AIAPI::hud::setComponentBackgroundColor(i32 argc, const Value* arguments, Value*) {
    ColorSetter(ScriptAPIArguments(Slot::hud_setComponentBackgroundColor, argc, arguments),
                &HUDElement::backgroundColor);
    return 0;
}

// Returns the four channels in the order in which the setter takes them, so the results can be
// passed straight back to it.
i32 AIAPI::hud::getComponentBackgroundColor(i32 argc, const Value* arguments, Value* results) {
    return ColorGetter(Slot::hud_getComponentBackgroundColor, argc, arguments, results, &HUDElement::backgroundColor);
}

// Same packing as the background colour, stored in its own field.
i32 AIAPI::hud::setComponentForegroundColor(i32 argc, const Value* arguments, Value*) {
    ColorSetter(ScriptAPIArguments(Slot::hud_setComponentForegroundColor, argc, arguments),
                &HUDElement::foregroundColor);
    return 0;
}

i32 AIAPI::hud::getComponentForegroundColor(i32 argc, const Value* arguments, Value* results) {
    return ColorGetter(Slot::hud_getComponentForegroundColor, argc, arguments, results, &HUDElement::foregroundColor);
}

// The border has a colour field of its own; changing the foreground or background colour does not
// affect it.
i32 AIAPI::hud::setComponentBorderColor(i32 argc, const Value* arguments, Value*) {
    ColorSetter(ScriptAPIArguments(Slot::hud_setComponentBorderColor, argc, arguments), &HUDElement::borderColor);
    return 0;
}

i32 AIAPI::hud::getComponentBorderColor(i32 argc, const Value* arguments, Value* results) {
    return ColorGetter(Slot::hud_getComponentBorderColor, argc, arguments, results, &HUDElement::borderColor);
}

// The number is stored as a byte and reads back as that byte; this layer does not check it against
// the known modes. The same holds for the blend mode and shape type below.
i32 AIAPI::hud::setComponentFillMode(i32 argc, const Value* arguments, Value*) {
    ByteSetter(ScriptAPIArguments(Slot::hud_setComponentFillMode, argc, arguments), &HUDElement::fillMode);
    return 0;
}

i32 AIAPI::hud::getComponentFillMode(i32 argc, const Value* arguments, Value* results) {
    return ByteGetter(Slot::hud_getComponentFillMode, argc, arguments, results, &HUDElement::fillMode, 0);
}

i32 AIAPI::hud::setComponentBlendMode(i32 argc, const Value* arguments, Value*) {
    ByteSetter(ScriptAPIArguments(Slot::hud_setComponentBlendMode, argc, arguments), &HUDElement::blendMode);
    return 0;
}

// 0 is returned for a missing component as well as for a stored 0.
i32 AIAPI::hud::getComponentBlendMode(i32 argc, const Value* arguments, Value* results) {
    return ByteGetter(Slot::hud_getComponentBlendMode, argc, arguments, results, &HUDElement::blendMode, 0);
}

i32 AIAPI::hud::setComponentShapeType(i32 argc, const Value* arguments, Value*) {
    ByteSetter(ScriptAPIArguments(Slot::hud_setComponentShapeType, argc, arguments), &HUDElement::shapeType);
    return 0;
}

i32 AIAPI::hud::getComponentShapeType(i32 argc, const Value* arguments, Value* results) {
    return ByteGetter(Slot::hud_getComponentShapeType, argc, arguments, results, &HUDElement::shapeType, 0);
}

i32 AIAPI::hud::setComponentShapeRoundRectangleCornerRadius(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setComponentShapeRoundRectangleCornerRadius, argc, arguments);
    if (HUDElement* component = ComponentOf(args)) {
        // The percentage goes through a byte first, so it cannot be negative and fractions of a
        // percent are lost.
        const float radius = static_cast<float>(ByteArgument(args, 1)) * 0.01f;
        // Capped at half the size, since two corners share a side: 25 is stored as 0.25, while 80
        // is stored as 0.5 and reads back as 50.
        component->cornerRadius = radius > 0.5f ? 0.5f : radius;
    }
    return 0;
}

i32 AIAPI::hud::getComponentShapeRoundRectangleCornerRadius(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getComponentShapeRoundRectangleCornerRadius, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    // Turns the stored fraction back into a percentage. After a value above 50 was set, this gives
    // 50 and not the number the script passed.
    out.Number(component != nullptr ? component->cornerRadius * 100.0f : 0.0f);
    return out.Done();
}

i32 AIAPI::hud::setComponentOpacityWaveModifier(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setComponentOpacityWaveModifier, argc, arguments);
    if (HUDElement* component = ComponentOf(args)) {
        // Argument 1 selects the modifier type as a byte; arguments 2 to 5 reach SetOpacityWave as
        // plain numbers in the order in which the script gives them.
        component->SetOpacityWave(ByteArgument(args, 1), args.Number(2), args.Number(3), args.Number(4),
                                  args.Number(5));
    }
    return 0;
}

// Once set, the flag can be cleared again by passing false; isComponentIgnoredByPointer reads the
// same bit.
i32 AIAPI::hud::setComponentIgnoredByPointer(i32 argc, const Value* arguments, Value*) {
    FlagSetter(ScriptAPIArguments(Slot::hud_setComponentIgnoredByPointer, argc, arguments),
               HUDElement::kFlagIgnoredByPointer);
    return 0;
}

// Only the flag changes here. The stored position and size keep the values the script gave them.
i32 AIAPI::hud::setComponentPixelAligned(i32 argc, const Value* arguments, Value*) {
    FlagSetter(ScriptAPIArguments(Slot::hud_setComponentPixelAligned, argc, arguments), HUDElement::kFlagPixelAligned);
    return 0;
}

// The two numbers are the u and v offsets of arguments 1 and 2. Unlike positions they are not
// converted from percent.
i32 AIAPI::hud::setComponentBackgroundImageUVOffset(i32 argc, const Value* arguments, Value*) {
    PairSetter(ScriptAPIArguments(Slot::hud_setComponentBackgroundImageUVOffset, argc, arguments),
               &HUDElement::backgroundImageUVOffset);
    return 0;
}

// On failure this gives 1, 1 like the scale getter, because both share PairGetter; for an offset
// that is not the neutral value.
i32 AIAPI::hud::getComponentBackgroundImageUVOffset(i32 argc, const Value* arguments, Value* results) {
    return PairGetter(Slot::hud_getComponentBackgroundImageUVOffset, argc, arguments, results,
                      &HUDElement::backgroundImageUVOffset);
}

// The u and v factors are stored as given, so 1, 1 is the unscaled image.
i32 AIAPI::hud::setComponentBackgroundImageUVScale(i32 argc, const Value* arguments, Value*) {
    PairSetter(ScriptAPIArguments(Slot::hud_setComponentBackgroundImageUVScale, argc, arguments),
               &HUDElement::backgroundImageUVScale);
    return 0;
}

i32 AIAPI::hud::getComponentBackgroundImageUVScale(i32 argc, const Value* arguments, Value* results) {
    return PairGetter(Slot::hud_getComponentBackgroundImageUVScale, argc, arguments, results,
                      &HUDElement::backgroundImageUVScale);
}

i32 AIAPI::hud::setComponentBackgroundImageAddressingMode(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setComponentBackgroundImageAddressingMode, argc, arguments);
    // The modes for u and v are separate bytes, read from arguments 1 and 2. Both are written in
    // one call, so a script that changes one has to pass the other again.
    if (HUDElement* component = ComponentOf(args)) {
        component->backgroundImageAddressingU = ByteArgument(args, 1);
        component->backgroundImageAddressingV = ByteArgument(args, 2);
    }
    return 0;
}

i32 AIAPI::hud::getComponentBackgroundImageAddressingMode(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getComponentBackgroundImageAddressingMode, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    // A missing component gives 1, 1, unlike the byte getters above that give 0.
    out.Unsigned(component != nullptr ? component->backgroundImageAddressingU : 1);
    out.Unsigned(component != nullptr ? component->backgroundImageAddressingV : 1);
    return out.Done();
}

// Reads the component's own flag. A visible component inside a hidden container still gives true,
// since the parents are not looked at here.
i32 AIAPI::hud::isComponentVisible(i32 argc, const Value* arguments, Value* results) {
    return FlagGetter(Slot::hud_isComponentVisible, argc, arguments, results, HUDElement::kFlagVisible);
}

// Like isComponentVisible this looks at the one component and not at its containers.
i32 AIAPI::hud::isComponentActive(i32 argc, const Value* arguments, Value* results) {
    return FlagGetter(Slot::hud_isComponentActive, argc, arguments, results, HUDElement::kFlagActive);
}

// The angle is given in degrees and stored in radians through AngleSetter, without being reduced
// to one turn.
i32 AIAPI::hud::setComponentShapeEllipseStartAngle(i32 argc, const Value* arguments, Value*) {
    AngleSetter(ScriptAPIArguments(Slot::hud_setComponentShapeEllipseStartAngle, argc, arguments),
                &HUDElement::ellipseStartAngle);
    return 0;
}

i32 AIAPI::hud::getComponentShapeEllipseStartAngle(i32 argc, const Value* arguments, Value* results) {
    return AngleGetter(Slot::hud_getComponentShapeEllipseStartAngle, argc, arguments, results,
                       &HUDElement::ellipseStartAngle, 0.0f);
}

i32 AIAPI::hud::setComponentShapeEllipseEndAngle(i32 argc, const Value* arguments, Value*) {
    AngleSetter(ScriptAPIArguments(Slot::hud_setComponentShapeEllipseEndAngle, argc, arguments),
                &HUDElement::ellipseEndAngle);
    return 0;
}

// A missing component gives 360, and the start angle getter gives 0, so together they describe a
// full ellipse.
i32 AIAPI::hud::getComponentShapeEllipseEndAngle(i32 argc, const Value* arguments, Value* results) {
    return AngleGetter(Slot::hud_getComponentShapeEllipseEndAngle, argc, arguments, results,
                       &HUDElement::ellipseEndAngle, 360.0f);
}

i32 AIAPI::hud::setComponentBackgroundImageFilteringMode(i32 argc, const Value* arguments, Value*) {
    ByteSetter(ScriptAPIArguments(Slot::hud_setComponentBackgroundImageFilteringMode, argc, arguments),
               &HUDElement::backgroundImageFiltering);
    return 0;
}

// The failure value is 4 here, while the other calls of ByteGetter pass 0.
i32 AIAPI::hud::getComponentBackgroundImageFilteringMode(i32 argc, const Value* arguments, Value* results) {
    return ByteGetter(Slot::hud_getComponentBackgroundImageFilteringMode, argc, arguments, results,
                      &HUDElement::backgroundImageFiltering, 4);
}

// Reads the bit written by setComponentIgnoredByPointer; a missing component counts as not
// ignored.
i32 AIAPI::hud::isComponentIgnoredByPointer(i32 argc, const Value* arguments, Value* results) {
    return FlagGetter(Slot::hud_isComponentIgnoredByPointer, argc, arguments, results,
                      HUDElement::kFlagIgnoredByPointer);
}

// [SECTION] actions, timers and event actions

namespace {

// The first argument of the Log calls in this section, so that their messages go to one log
// channel.
constexpr u32 kLogScripting = 5;

// The registered action of argument index, or null (reported).
HUDAction* ActionArgument(const ScriptAPIArguments& args, u32 index) {
    // Does for any argument index what ActionOf does for argument 0. An action of another user's
    // tree passes, since the test is made against the action's own tree.
    HUDAction* action = args.ObjectOf<HUDAction>(index, AIModelManager::kHandleHUDAction);
    const HUDTree* tree = action != nullptr ? action->GetTree() : nullptr;
    return tree != nullptr && tree->IsActionRegistered(action) ? action : nullptr;
}

// The timer of argument 0 while a user's tree registers it, or null.
HUDTimer* TimerOf(const ScriptAPIArguments& args) {
    // Each call walks the users until a tree lists the timer. The timer is returned and not the
    // tree, because the functions that use this change the timer alone.
    HUDTimer* timer = args.ObjectOf<HUDTimer>(0, AIModelManager::kHandleHUDTimer);
    return TreeOfTimer(timer) != nullptr ? timer : nullptr;
}

// Slot of each event number 1-8 in HUDElement::eventActions.
constexpr u8 kEventSlots[HUDElement::kEventActionCount] = {0, 1, 2, 3, 6, 7, 4, 5};

// The object token of a handle-typed argument: 0 for anything that does
// not name a live user, scene object, component, action or timer.
u32 TokenArgument(const ScriptAPIArguments& args, u32 index) {
    const Value& value = args.Get(index);
    // Numbers, texts, booleans and nil are no objects and give the token 0.
    if (value.type != Value::kTypeHandle) {
        return 0;
    }
    // A handle value comes in two forms. With this mark in its text field, its word already is an
    // object token; GetKind confirms that the token still names something, and a token that no
    // longer does becomes 0.
    if (value.text == ScriptAPI::kObjectTokenMark) {
        return AIObjectTokens::GetKind(value.word) != AIObjectTokens::kKindNone ? value.word : 0;
    }
    // A null text marks an ordinary handle, to be resolved by the current manager. Any other text
    // leaves manager null, so the value is not resolved and the result is 0.
    const AIModelManager* manager = value.text == nullptr ? AIModelManager::GetCurrent() : nullptr;
    const HandleEntry* entry = manager != nullptr ? manager->ResolveHandle(value) : nullptr;
    if (entry == nullptr || entry->object == nullptr) {
        return 0;
    }
    // The mask isolates the kind from the other bits of the field. Kinds that are not listed, such
    // as pixel maps, give 0 even though the handle is valid.
    switch (entry->kind & AIModelManager::kHandleKindMask) {
        case AIModelManager::kHandleObject:
        case AIModelManager::kHandleUser:
        case AIModelManager::kHandleHUDComponent:
        case AIModelManager::kHandleHUDAction:
        case AIModelManager::kHandleHUDTimer:
            return AIObjectTokens::Find(entry->object);
        default:
            return 0;
    }
}

// The action argument 1 names in the tree of argument 0's user (the current
// user when it does not resolve); tree is null without a local user. A tag
// that names no action is logged under the function's name.
HUDAction* TaggedAction(const ScriptAPIArguments& args, HUDTree*& tree) {
    // The tree is handed out even if no action is found. QueryTaggedAction needs it to tell a
    // missing local user from an unknown tag.
    tree = CurrentUserTree(args);
    // A tag that is not text stays null and is neither looked up nor logged.
    const char* tag = tree != nullptr ? TagText(args, 1) : nullptr;
    HUDAction* action = tag != nullptr ? tree->GetActionByTag(tag) : nullptr;
    if (tag != nullptr && action == nullptr) {
        // The function name is taken from the slot table, so the message names the script function
        // that was called and not this shared helper.
        Log::WarningF(kLogScripting, "%s : action '%s' not found", ScriptAPI::kNames[static_cast<u32>(args.GetSlot())],
                      tag);
    }
    return action;
}

// Tells ChangeTaggedAction what to do once the action has been found and is known to be running.
enum class RunningChange : u8 { kStop, kPause, kResume, kFinish };

void ChangeTaggedAction(const ScriptAPIArguments& args, RunningChange change) {
    HUDTree* tree = nullptr;
    HUDAction* action = TaggedAction(args, tree);
    // An action implies a tree, so tree can be used on the right-hand side. The same test guards
    // resuming, so a paused action must still count as running in its tree, or it could not be
    // resumed.
    if (action == nullptr || !tree->IsActionRunning(action)) {
        return;
    }
    switch (change) {
        case RunningChange::kStop:
            // Stopping and finishing are separate operations of the tree, because both end the
            // run. Pausing and resuming below only change a flag on the action, which stays in the
            // running set.
            tree->StopAction(action, false);
            break;
        case RunningChange::kPause:
            action->paused = 1;
            break;
        case RunningChange::kResume:
            action->paused = 0;
            break;
        case RunningChange::kFinish:
            tree->FinishAction(action, false);
            break;
    }
}

// No result at all without a local user; false for an unknown tag.
i32 QueryTaggedAction(Slot slot, i32 argc, const Value* arguments, Value* results, bool paused) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    HUDTree* tree = nullptr;
    const HUDAction* action = TaggedAction(args, tree);
    // The script can therefore tell three cases apart: no result without a local tree, false for
    // an unknown or stopped action, and true.
    if (tree != nullptr) {
        // For the paused query the action must be running as well as paused: a flag left on an
        // action that no longer runs does not count.
        out.Boolean(action != nullptr && tree->IsActionRunning(action) && (!paused || action->paused != 0));
    }
    return out.Done();
}

// Stores one call-time argument; false (logged) for a type without a slot.
bool StoreCallArgument(HUDAction* action, u32 slot, const Value& value) {
    // The value is passed by address and size with its type, so each case must give the exact size
    // of what it points to. The slot number is the caller's responsibility.
    switch (value.type) {
        case Value::kTypeString: {
            const char* text = value.ToString();
            // The length includes the terminating zero: "abc" is stored as 4 bytes, and the slot
            // can be read as a C string.
            action->SetSlot(slot, HUDAction::kValueString, text, static_cast<u32>(std::strlen(text)) + 1);
            return true;
        }
        case Value::kTypeBoolean: {
            // The boolean is first put into a byte of 0 or 1, so the stored size of 1 does not
            // depend on how bool is represented.
            const u8 on = value.GetBoolean() ? 1 : 0;
            action->SetSlot(slot, HUDAction::kValueBoolean, &on, 1);
            return true;
        }
        case Value::kTypeNumber: {
            const float number = value.GetNumber();
            action->SetSlot(slot, HUDAction::kValueNumber, &number, sizeof(number));
            return true;
        }
        // Nil and handles end up here. The false result tells callAction not to count the slot as
        // used.
        default:
            Log::Warning(kLogScripting, "Unsupported argument type");
            return false;
    }
}

}  // namespace

// Starts an action that is given by handle in argument 1, in the tree of the user in argument 0.
// The call arguments stored in the action are not touched; callAction is the one that finds the
// action by tag and fills them.
i32 AIAPI::hud::startAction(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_startAction, argc, arguments);
    HUDTree* tree = CurrentUserTree(args);
    // The action is not looked up without a tree to start it in.
    HUDAction* action = tree != nullptr ? ActionArgument(args, 1) : nullptr;
    if (action != nullptr) {
        tree->StartAction(action);
    }
    return 0;
}

i32 AIAPI::hud::setComponentEventAction(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setComponentEventAction, argc, arguments);
    HUDElement* component = ComponentOf(args);
    // Event numbers start at 1 for scripts.
    const u32 event = args.Unsigned(1);
    // The range is tested before 1 is subtracted: 0 would wrap around to a huge unsigned index.
    if (component != nullptr && event >= 1 && event <= HUDElement::kEventActionCount) {
        // Events go through the table, as the numbers scripts use and the storage order differ:
        // event 2 is stored in slot 1, event 5 in slot 6 and event 7 in slot 4. Nil clears the
        // slot, and so does an action handle that cannot be used.
        component->eventActions[kEventSlots[event - 1]] = args.IsNil(2) ? nullptr : ActionArgument(args, 2);
    }
    return 0;
}

i32 AIAPI::hud::clearComponentEventAction(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_clearComponentEventAction, argc, arguments);
    HUDElement* component = ComponentOf(args);
    const u32 event = args.Unsigned(1);
    if (component != nullptr && event >= 1 && event <= HUDElement::kEventActionCount) {
        // Must use the same table as setComponentEventAction; indexing by event number alone would
        // clear the wrong slot for events 5 to 8.
        component->eventActions[kEventSlots[event - 1]] = nullptr;
    }
    return 0;
}

// A command is built in several calls: beginActionCommand, then one push call per argument in
// order, then endActionCommand. The unfinished command is kept in the action, so each call only
// needs the action handle again.
i32 AIAPI::hud::beginActionCommand(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_beginActionCommand, argc, arguments);
    if (HUDAction* action = ActionArgument(args, 0)) {
        // The command is given by a byte number; the arguments that follow are pushed without
        // being checked against it here.
        action->BeginCommand(ByteArgument(args, 1));
    }
    return 0;
}

// Adds a constant: the value is taken now and used whenever the action runs. For a value that is
// to be determined during the run, pushActionCommandRuntimeArgument is used instead.
i32 AIAPI::hud::pushActionCommandArgument(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_pushActionCommandArgument, argc, arguments);
    HUDAction* action = ActionArgument(args, 0);
    if (action == nullptr) {
        return 0;
    }
    const Value& value = args.Get(1);
    switch (value.type) {
        case Value::kTypeNumber:
            // The number is passed as the value's raw word, with no conversion here.
            action->PushArgument(HUDAction::kValueNumber, value.word, nullptr);
            break;
        case Value::kTypeString:
            // A text travels through the pointer parameter and leaves the word 0; the other types
            // do the reverse.
            action->PushArgument(HUDAction::kValueString, 0, value.ToString());
            break;
        case Value::kTypeBoolean:
            action->PushArgument(HUDAction::kValueBoolean, value.GetBoolean() ? 1 : 0, nullptr);
            break;
        default:
            // Everything else is pushed as an object token. Nil or a dead handle becomes token 0
            // but is still pushed, so the arguments after it keep their positions.
            action->PushArgument(HUDAction::kValueObject, TokenArgument(args, 1), nullptr);
            break;
    }
    return 0;
}

// Argument 1 is a byte code for a value that is supplied when the action runs, so no value is
// stored with the command.
i32 AIAPI::hud::pushActionCommandRuntimeArgument(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_pushActionCommandRuntimeArgument, argc, arguments);
    if (HUDAction* action = ActionArgument(args, 0)) {
        action->PushRuntimeArgument(ByteArgument(args, 1));
    }
    return 0;
}

// Closes the command opened by beginActionCommand. A script calls it once after the last argument
// and before it begins the next command.
i32 AIAPI::hud::endActionCommand(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_endActionCommand, argc, arguments);
    if (HUDAction* action = ActionArgument(args, 0)) {
        action->EndCommand();
    }
    return 0;
}

i32 AIAPI::hud::setTimerOnTickAction(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setTimerOnTickAction, argc, arguments);
    HUDTimer* timer = TimerOf(args);
    HUDAction* action = timer != nullptr ? ActionArgument(args, 1) : nullptr;
    // An action that cannot be used, nil included, leaves the old one in place. This differs from
    // setComponentEventAction, where nil clears the slot.
    if (action != nullptr) {
        timer->action = action;
    }
    return 0;
}

i32 AIAPI::hud::setTimerTickTime(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setTimerTickTime, argc, arguments);
    HUDTimer* timer = TimerOf(args);
    const float seconds = args.Number(1);
    // The bad number is reported only if there is a timer to set, and the old tick time is then
    // kept.
    if (timer != nullptr && std::isnan(seconds)) {
        args.Report(1, BadArgument::kNotFinite);
    } else if (timer != nullptr) {
        timer->tickTime = seconds;
    }
    return 0;
}

// Starts an action by tag with up to HUDAction::kSlotCount call arguments, which the action keeps
// in its slots. The order matters: look up, refuse if running, fill the slots, clear leftovers,
// store the count, then start.
i32 AIAPI::hud::callAction(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_callAction, argc, arguments);
    ScriptAPIResults out(results);
    HUDTree* tree = CurrentUserTree(args);
    const char* tag = tree != nullptr ? TagText(args, 1) : nullptr;
    HUDAction* action = tag != nullptr ? tree->GetActionByTag(tag) : nullptr;
    bool started = false;
    if (tag != nullptr && action == nullptr) {
        Log::WarningF(kLogScripting, "hud.callAction : action '%s' not found", tag);
    } else if (action != nullptr && tree->IsActionRunning(action)) {
        Log::WarningF(kLogScripting, "hud.callAction : action '%s' already running", tag);
    } else if (action != nullptr) {
        // The slots the new arguments do not fill are cleared after them:
        // clearing all first would write most slots twice.
        const u32 previous = action->callArgumentCount;
        // Counts filled slots, not arguments looked at. Both differ as soon as one argument has a
        // type that cannot be stored.
        u32 count = 0;
        bool warned = false;
        // Arguments 0 and 1 are the user and the tag, so the call's own arguments start at 2.
        for (u32 i = 2; i < args.GetCount(); ++i) {
            // Further arguments are dropped once the slots are full. The loop goes on but warns
            // only the first time, so a long argument list gives one message.
            if (count == HUDAction::kSlotCount) {
                if (!warned) {
                    Log::Warning(kLogScripting, "HUD : too many call arguments (max 8)");
                    warned = true;
                }
            } else if (StoreCallArgument(action, count, args.Get(i))) {
                // An argument of an unsupported type takes no slot, and the later ones move down:
                // 5, nil, "a" fill slot 0 with 5 and slot 1 with "a", and count ends at 2.
                ++count;
            }
        }
        // Only slots left over from the last call are cleared: with 5 arguments before and 2 now,
        // slots 2, 3 and 4 are set to nil.
        for (u32 i = count; i < previous && i < HUDAction::kSlotCount; ++i) {
            action->SetSlot(i, HUDAction::kValueNil, nullptr, 0);
        }
        // The count fits the byte, since it stops at the slot count. It is stored before the
        // start, so the run sees the new arguments together with their number.
        action->callArgumentCount = static_cast<u8>(count);
        started = tree->StartAction(action);
    }
    // False covers a missing user, a missing tag, an unknown or running action and a refused
    // start; the log tells the unknown and the running one apart.
    out.Boolean(started);
    return out.Done();
}

// Stops by tag. An action that is not running is left alone without a message, while an unknown
// tag is logged by TaggedAction.
i32 AIAPI::hud::stopAction(i32 argc, const Value* arguments, Value*) {
    ChangeTaggedAction(ScriptAPIArguments(Slot::hud_stopAction, argc, arguments), RunningChange::kStop);
    return 0;
}

// The action keeps its place among the running actions, so isActionRunning stays true while
// isActionPaused becomes true as well.
i32 AIAPI::hud::pauseAction(i32 argc, const Value* arguments, Value*) {
    ChangeTaggedAction(ScriptAPIArguments(Slot::hud_pauseAction, argc, arguments), RunningChange::kPause);
    return 0;
}

// Has no effect on an action that was stopped in the meantime, because it no longer counts as
// running; it has to be started again.
i32 AIAPI::hud::resumeAction(i32 argc, const Value* arguments, Value*) {
    ChangeTaggedAction(ScriptAPIArguments(Slot::hud_resumeAction, argc, arguments), RunningChange::kResume);
    return 0;
}

// Unlike a stop, this asks the tree to finish the action. As with the other three, only a running
// action is affected.
i32 AIAPI::hud::finishAction(i32 argc, const Value* arguments, Value*) {
    ChangeTaggedAction(ScriptAPIArguments(Slot::hud_finishAction, argc, arguments), RunningChange::kFinish);
    return 0;
}

// UserTree has no fallback, so the four functions for all actions need an explicit user, while
// their counterparts by tag take nil for the current user.
i32 AIAPI::hud::stopAllActions(i32 argc, const Value* arguments, Value*) {
    if (HUDTree* tree = UserTree(ScriptAPIArguments(Slot::hud_stopAllActions, argc, arguments))) {
        tree->StopAllActions(false);
    }
    return 0;
}

// Works on the whole tree. An action that is started afterwards is not covered by this call and
// has to be paused on its own.
i32 AIAPI::hud::pauseAllActions(i32 argc, const Value* arguments, Value*) {
    if (HUDTree* tree = UserTree(ScriptAPIArguments(Slot::hud_pauseAllActions, argc, arguments))) {
        tree->PauseAllActions();
    }
    return 0;
}

// Resumes through the tree and makes no difference here between actions paused one by one with
// pauseAction and those paused together.
i32 AIAPI::hud::resumeAllActions(i32 argc, const Value* arguments, Value*) {
    if (HUDTree* tree = UserTree(ScriptAPIArguments(Slot::hud_resumeAllActions, argc, arguments))) {
        tree->ResumeAllActions();
    }
    return 0;
}

// The same flag value is passed as for finishing a single action, so both ways of finishing behave
// alike in that respect.
i32 AIAPI::hud::finishAllActions(i32 argc, const Value* arguments, Value*) {
    if (HUDTree* tree = UserTree(ScriptAPIArguments(Slot::hud_finishAllActions, argc, arguments))) {
        tree->FinishAllActions(false);
    }
    return 0;
}

// A paused action still counts as running here; isActionPaused makes the finer distinction.
i32 AIAPI::hud::isActionRunning(i32 argc, const Value* arguments, Value* results) {
    return QueryTaggedAction(Slot::hud_isActionRunning, argc, arguments, results, false);
}

i32 AIAPI::hud::isActionPaused(i32 argc, const Value* arguments, Value* results) {
    return QueryTaggedAction(Slot::hud_isActionPaused, argc, arguments, results, true);
}

// Takes the timer alone: TimerOf searches the users' trees, so a timer that was destroyed is not
// started.
i32 AIAPI::hud::startTimer(i32 argc, const Value* arguments, Value*) {
    if (HUDTimer* timer = TimerOf(ScriptAPIArguments(Slot::hud_startTimer, argc, arguments))) {
        timer->Start();
    }
    return 0;
}

// Stops the timer but keeps it registered, together with its tick time and action, so startTimer
// can be used on it again.
i32 AIAPI::hud::stopTimer(i32 argc, const Value* arguments, Value*) {
    if (HUDTimer* timer = TimerOf(ScriptAPIArguments(Slot::hud_stopTimer, argc, arguments))) {
        timer->Stop();
    }
    return 0;
}

// [SECTION] text properties

namespace {

// The low 16 bits of the saturated integer; NaN gives 0 and is reported.
u16 ShortArgument(const ScriptAPIArguments& args, u32 index) {
    // NaN is reported here because the conversion below would turn it into a number without a
    // trace.
    if (std::isnan(args.Number(index))) {
        args.Report(index, BadArgument::kNotFinite);
    }
    // The cast keeps the low 16 bits, so values wrap and do not stop at the limit: 65535 stays,
    // 65536 becomes 0 and 65537 becomes 1.
    return static_cast<u16>(args.Unsigned(index));
}

// Every setter that changes how text is laid out has to call this after a change, or the text goes
// on being drawn from the old cached layout.
void Invalidate(HUDElement* component) {
    component->SetTextDrawCacheStale(true);
}

// Replaced whole (no length limit) unless equal; null text is "".
void SetWholeText(HUDElement* component, const char* text) {
    const char* value = text != nullptr ? text : "";
    const size_t length = std::strlen(value);
    const String& current = component->text;
    // The lengths are compared first, so memcmp reads no further than either text reaches. Setting
    // an equal text returns early and keeps the cached layout, which matters for scripts that set
    // a label every frame.
    if (length == current.GetTextLength() && std::memcmp(current.GetText(), value, length) == 0) {
        return;
    }
    // The new text must be in place before the glyphs are cached, as CacheTextGlyphs works on the
    // element's current text.
    component->text.SetText(value);
    Invalidate(component);
    component->CacheTextGlyphs();
}

// A text setter of labels, checks and buttons (edit: true goes through
// the edit's maximum length and caret).
void TextSetter(const ScriptAPIArguments& args, bool edit) {
    HUDElement* component = ComponentOf(args);
    if (component == nullptr) {
        return;
    }
    // An edit has a length limit and a caret that must stay in step with its text, so its text
    // goes through the element's SetText. The other kinds have neither and replace the text
    // directly.
    if (edit) {
        // A missing text becomes an empty one, so passing nil empties the edit. SetWholeText does
        // the same replacement for the other kinds.
        const char* text = args.Text(1);
        component->SetText(WrappedString(text != nullptr ? text : "").Get());
    } else {
        SetWholeText(component, args.Text(1));
    }
}

i32 TextGetter(Slot slot, i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    // The text field belongs to every element, so the kind is not tested; a missing component
    // gives an empty text and not nil.
    if (component != nullptr) {
        out.EngineText(component->text);
    } else {
        out.Text("");
    }
    return out.Done();
}

// Percent in, fraction stored; NaN is refused.
void PercentSetter(Slot slot, i32 argc, const Value* arguments, float HUDElement::*field) {
    // Also used for the list's row height, paddings and scroll-bar sizes. A change of those
    // therefore marks the text draw cache as stale too.
    ScriptAPIArguments args(slot, argc, arguments);
    HUDElement* component = ComponentOf(args);
    const float percent = args.Number(1);
    if (component == nullptr) {
        return;
    }
    // Tested only after the component, so a call on a missing component gives no second report.
    // The old value is kept.
    if (std::isnan(percent)) {
        args.Report(1, BadArgument::kNotFinite);
        return;
    }
    const float stored = percent * 0.01f;
    // 5 percent is stored as 0.05. The comparison is made on the stored form, so setting the same
    // percentage again finds an equal float and does not invalidate anything.
    if (component->*field != stored) {
        component->*field = stored;
        Invalidate(component);
    }
}

i32 PercentGetter(Slot slot, i32 argc, const Value* arguments, Value* results, float HUDElement::*field) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    // Multiplies the fraction back to percent: 0.05 gives about 5. A missing component gives 0.
    out.Number(component != nullptr ? component->*field * 100.0f : 0.0f);
    return out.Done();
}

// A byte of the text layout: a change invalidates the layout.
void LayoutByteSetter(Slot slot, i32 argc, const Value* arguments, u8 HUDElement::*field) {
    ScriptAPIArguments args(slot, argc, arguments);
    if (HUDElement* component = ComponentOf(args)) {
        const u8 value = ByteArgument(args, 1);
        // Compared as a byte, after the conversion, so two script values that give the same byte
        // do not cause a new layout.
        if (component->*field != value) {
            component->*field = value;
            Invalidate(component);
        }
    }
}

void AlignmentSetter(Slot slot, i32 argc, const Value* arguments) {
    ScriptAPIArguments args(slot, argc, arguments);
    if (HUDElement* component = ComponentOf(args)) {
        const u8 horizontal = ByteArgument(args, 1);
        const u8 vertical = ByteArgument(args, 2);
        // Both values are read before either is stored, and a change of one or both costs a single
        // invalidation.
        if (component->textAlignmentH != horizontal || component->textAlignmentV != vertical) {
            component->textAlignmentH = horizontal;
            component->textAlignmentV = vertical;
            Invalidate(component);
        }
    }
}

i32 AlignmentGetter(Slot slot, i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    // Gives two results in the order in which the setter takes them, horizontal first, or 0, 0
    // without a component.
    const HUDElement* component = ComponentOf(args);
    out.Unsigned(component != nullptr ? component->textAlignmentH : 0);
    out.Unsigned(component != nullptr ? component->textAlignmentV : 0);
    return out.Done();
}

// The edit's own setter does the same on any kind.
void EncodingSetter(Slot slot, i32 argc, const Value* arguments) {
    ScriptAPIArguments args(slot, argc, arguments);
    HUDElement* component = ComponentOf(args);
    // The byte is read only if there is a component, so a bad value is not reported for a missing
    // one.
    const u8 encoding = component != nullptr ? ByteArgument(args, 1) : 0;
    if (component != nullptr && component->textEncoding != encoding) {
        // Uses the element's method and not LayoutByteSetter, because the encoding is more than a
        // stored byte for the element.
        component->SetTextEncoding(encoding);
        Invalidate(component);
    }
}

i32 FontSetter(Slot slot, i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    HUDElement* component = ComponentOf(args);
    bool done = false;
    // No name goes back to having no font of its own and counts as success; this must be tested
    // before the fetch.
    if (component != nullptr && NoName(args, 1)) {
        component->SetFont(nullptr);
        done = true;
    } else if (Resource* font = component != nullptr ? FetchResource(args, 1, GFXFont::kType) : nullptr) {
        // The element is given the font before the local reference is released. A font that does
        // not load leaves the old one in place and the result false.
        component->SetFont(font);
        font->Release();
        done = true;
    }
    out.Boolean(done);
    return out.Done();
}

i32 FontNameGetter(Slot slot, i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    // Names the font set on the component itself. With none set the name is empty, even if the
    // tree has a default font.
    PutResourceName(out, component != nullptr ? component->GetFont() : nullptr);
    return out.Done();
}

void VisibleRangeSetter(Slot slot, i32 argc, const Value* arguments) {
    ScriptAPIArguments args(slot, argc, arguments);
    HUDElement* component = ComponentOf(args);
    if (component == nullptr) {
        return;
    }
    // Both limits are 16-bit positions, so numbers above 65535 wrap around. They are stored as
    // given: the end is not compared with the first position here.
    const u16 first = ShortArgument(args, 1);
    const u16 end = ShortArgument(args, 2);
    // The two limits are compared one by one, and either change marks the layout as stale; doing
    // it twice does no harm, as it only sets a mark.
    if (component->textVisibleFirst != first) {
        component->textVisibleFirst = first;
        Invalidate(component);
    }
    if (component->textVisibleEnd != end) {
        component->textVisibleEnd = end;
        Invalidate(component);
    }
}

i32 VisibleRangeGetter(Slot slot, i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    out.Unsigned(component != nullptr ? component->textVisibleFirst : 0);
    // Without a component the result is 0, 65535, the widest range the two fields can express.
    out.Unsigned(component != nullptr ? component->textVisibleEnd : 0xFFFF);
    return out.Done();
}

}  // namespace

// The rows every text kind has alike, once per kind.
#define KORVA_HUD_TEXT_ROWS(Kind)                                                                                   \
    i32 AIAPI::hud::get##Kind##Text(i32 argc, const Value* arguments, Value* results) {                            \
        return TextGetter(Slot::hud_get##Kind##Text, argc, arguments, results);                                    \
    }                                                                                                              \
    i32 AIAPI::hud::set##Kind##TextHeight(i32 argc, const Value* arguments, Value*) {                              \
        PercentSetter(Slot::hud_set##Kind##TextHeight, argc, arguments, &HUDElement::textHeight);                  \
        return 0;                                                                                                  \
    }                                                                                                              \
    i32 AIAPI::hud::get##Kind##TextHeight(i32 argc, const Value* arguments, Value* results) {                      \
        return PercentGetter(Slot::hud_get##Kind##TextHeight, argc, arguments, results, &HUDElement::textHeight);  \
    }                                                                                                              \
    i32 AIAPI::hud::set##Kind##TextLetterSpacing(i32 argc, const Value* arguments, Value*) {                       \
        PercentSetter(Slot::hud_set##Kind##TextLetterSpacing, argc, arguments, &HUDElement::textLetterSpacing);    \
        return 0;                                                                                                  \
    }                                                                                                              \
    i32 AIAPI::hud::get##Kind##TextLetterSpacing(i32 argc, const Value* arguments, Value* results) {               \
        return PercentGetter(Slot::hud_get##Kind##TextLetterSpacing, argc, arguments, results,                     \
                             &HUDElement::textLetterSpacing);                                                      \
    }                                                                                                              \
    i32 AIAPI::hud::set##Kind##TextLineSpacing(i32 argc, const Value* arguments, Value*) {                         \
        PercentSetter(Slot::hud_set##Kind##TextLineSpacing, argc, arguments, &HUDElement::textLineSpacing);        \
        return 0;                                                                                                  \
    }                                                                                                              \
    i32 AIAPI::hud::get##Kind##TextLineSpacing(i32 argc, const Value* arguments, Value* results) {                 \
        return PercentGetter(Slot::hud_get##Kind##TextLineSpacing, argc, arguments, results,                       \
                             &HUDElement::textLineSpacing);                                                        \
    }                                                                                                              \
    i32 AIAPI::hud::set##Kind##TextAlignment(i32 argc, const Value* arguments, Value*) {                           \
        AlignmentSetter(Slot::hud_set##Kind##TextAlignment, argc, arguments);                                      \
        return 0;                                                                                                  \
    }                                                                                                              \
    i32 AIAPI::hud::get##Kind##TextAlignment(i32 argc, const Value* arguments, Value* results) {                   \
        return AlignmentGetter(Slot::hud_get##Kind##TextAlignment, argc, arguments, results);                      \
    }                                                                                                              \
    i32 AIAPI::hud::set##Kind##TextMonospaced(i32 argc, const Value* arguments, Value*) {                          \
        LayoutByteSetter(Slot::hud_set##Kind##TextMonospaced, argc, arguments, &HUDElement::textMonospaced);       \
        return 0;                                                                                                  \
    }                                                                                                              \
    i32 AIAPI::hud::get##Kind##TextMonospaced(i32 argc, const Value* arguments, Value* results) {                  \
        return ByteGetter(Slot::hud_get##Kind##TextMonospaced, argc, arguments, results, &HUDElement::textMonospaced, \
                          0);                                                                                      \
    }                                                                                                              \
    i32 AIAPI::hud::get##Kind##TextEncoding(i32 argc, const Value* arguments, Value* results) {                    \
        return ByteGetter(Slot::hud_get##Kind##TextEncoding, argc, arguments, results, &HUDElement::textEncoding,  \
                          0);                                                                                      \
    }                                                                                                              \
    i32 AIAPI::hud::set##Kind##TextDirection(i32 argc, const Value* arguments, Value*) {                           \
        LayoutByteSetter(Slot::hud_set##Kind##TextDirection, argc, arguments, &HUDElement::textDirection);         \
        return 0;                                                                                                  \
    }                                                                                                              \
    i32 AIAPI::hud::get##Kind##TextDirection(i32 argc, const Value* arguments, Value* results) {                   \
        return ByteGetter(Slot::hud_get##Kind##TextDirection, argc, arguments, results, &HUDElement::textDirection, \
                          0);                                                                                      \
    }                                                                                                              \
    i32 AIAPI::hud::set##Kind##Font(i32 argc, const Value* arguments, Value* results) {                            \
        return FontSetter(Slot::hud_set##Kind##Font, argc, arguments, results);                                    \
    }                                                                                                              \
    i32 AIAPI::hud::get##Kind##FontName(i32 argc, const Value* arguments, Value* results) {                        \
        return FontNameGetter(Slot::hud_get##Kind##FontName, argc, arguments, results);                            \
    }

// Each expansion pastes the kind into the function names and the slot names, so getLabelText
// reports its errors under Slot::hud_getLabelText. A new kind needs all those declarations and
// slots. The kind of the component is not tested, so a label function also works on a button. The
// text and encoding setters are written out below.
KORVA_HUD_TEXT_ROWS(Label)
KORVA_HUD_TEXT_ROWS(Edit)
KORVA_HUD_TEXT_ROWS(Check)
KORVA_HUD_TEXT_ROWS(Button)
#undef KORVA_HUD_TEXT_ROWS

i32 AIAPI::hud::setLabelText(i32 argc, const Value* arguments, Value*) {
    // False picks the direct replacement, which applies no length limit.
    TextSetter(ScriptAPIArguments(Slot::hud_setLabelText, argc, arguments), false);
    return 0;
}

i32 AIAPI::hud::setEditText(i32 argc, const Value* arguments, Value*) {
    // True sends the text through the edit's own setter. With false, a script could exceed the
    // maximum length, and the caret would not follow the new text.
    TextSetter(ScriptAPIArguments(Slot::hud_setEditText, argc, arguments), true);
    return 0;
}

i32 AIAPI::hud::setCheckText(i32 argc, const Value* arguments, Value*) {
    TextSetter(ScriptAPIArguments(Slot::hud_setCheckText, argc, arguments), false);
    return 0;
}

i32 AIAPI::hud::setButtonText(i32 argc, const Value* arguments, Value*) {
    TextSetter(ScriptAPIArguments(Slot::hud_setButtonText, argc, arguments), false);
    return 0;
}

// The four encoding setters differ in their slot only, which decides the function name used in
// reports.
i32 AIAPI::hud::setLabelTextEncoding(i32 argc, const Value* arguments, Value*) {
    EncodingSetter(Slot::hud_setLabelTextEncoding, argc, arguments);
    return 0;
}

i32 AIAPI::hud::setEditTextEncoding(i32 argc, const Value* arguments, Value*) {
    EncodingSetter(Slot::hud_setEditTextEncoding, argc, arguments);
    return 0;
}

i32 AIAPI::hud::setCheckTextEncoding(i32 argc, const Value* arguments, Value*) {
    EncodingSetter(Slot::hud_setCheckTextEncoding, argc, arguments);
    return 0;
}

i32 AIAPI::hud::setButtonTextEncoding(i32 argc, const Value* arguments, Value*) {
    EncodingSetter(Slot::hud_setButtonTextEncoding, argc, arguments);
    return 0;
}

// Also registered for the edit, check, button and list kinds.
i32 AIAPI::hud::setLabelTextMipmapped(i32 argc, const Value* arguments, Value*) {
    FlagSetter(ScriptAPIArguments(Slot::hud_setLabelTextMipmapped, argc, arguments), HUDElement::kFlagTextMipmapped);
    return 0;
}

// Also registered for the edit, check, button and list kinds.
i32 AIAPI::hud::isLabelTextMipmapped(i32 argc, const Value* arguments, Value* results) {
    return FlagGetter(Slot::hud_isLabelTextMipmapped, argc, arguments, results, HUDElement::kFlagTextMipmapped);
}

// Also registered for the edit, check and button kinds.
i32 AIAPI::hud::getLabelTextLineCount(i32 argc, const Value* arguments, Value* results) {
    // Reads the number of lines from the element; a missing component gives 0.
    ScriptAPIArguments args(Slot::hud_getLabelTextLineCount, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    out.Unsigned(component != nullptr ? component->GetTextLineCount() : 0);
    return out.Done();
}

// A way to show part of a text, for example one that appears letter by letter, without changing
// the text itself.
i32 AIAPI::hud::setLabelTextVisibleRange(i32 argc, const Value* arguments, Value*) {
    VisibleRangeSetter(Slot::hud_setLabelTextVisibleRange, argc, arguments);
    return 0;
}

i32 AIAPI::hud::getLabelTextVisibleRange(i32 argc, const Value* arguments, Value* results) {
    return VisibleRangeGetter(Slot::hud_getLabelTextVisibleRange, argc, arguments, results);
}

// Limits what is drawn of the edit. The text, its maximum length and the caret are not changed by
// this function.
i32 AIAPI::hud::setEditTextVisibleRange(i32 argc, const Value* arguments, Value*) {
    VisibleRangeSetter(Slot::hud_setEditTextVisibleRange, argc, arguments);
    return 0;
}

i32 AIAPI::hud::getEditTextVisibleRange(i32 argc, const Value* arguments, Value* results) {
    return VisibleRangeGetter(Slot::hud_getEditTextVisibleRange, argc, arguments, results);
}

// [SECTION] edit, check and button behaviour

namespace {

// The component of argument 0 when it is of that kind, else null.
HUDElement* ComponentOfKind(const ScriptAPIArguments& args, u8 kind) {
    HUDElement* component = ComponentOf(args);
    // Used where a field has a meaning for one kind alone or is shared between kinds, such as
    // barType, which progress bars and sliders both use. A component of another kind is treated
    // like a missing one.
    return component != nullptr && component->GetType() == kind ? component : nullptr;
}

// Stores the action of argument 1 in one of the kind's action slots;
// nothing when it does not resolve.
void KindActionSetter(const ScriptAPIArguments& args, HUDAction* HUDElement::*slot) {
    HUDElement* component = ComponentOf(args);
    // Nil does not resolve either, so these setters cannot clear a slot. setSliderOnChangedAction
    // handles nil itself for that reason.
    HUDAction* action = component != nullptr ? ActionArgument(args, 1) : nullptr;
    if (action != nullptr) {
        component->*slot = action;
    }
}

// A handle to the action of the slot while its tree still registers it.
i32 KindActionGetter(Slot slot, i32 argc, const Value* arguments, Value* results, HUDAction* HUDElement::*field) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    // A missing component leaves action null, so GetTree() below is reached only with a component.
    // The stored pointer is checked against the tree before a handle is made from it.
    HUDAction* action = component != nullptr ? component->*field : nullptr;
    out.Handle(AIModelManager::kHandleHUDAction,
               action != nullptr && component->GetTree()->IsActionRegistered(action) ? action : nullptr);
    return out.Done();
}

// Three outcomes are needed because callers judge clearing differently: setCheckImages counts only
// a loaded image as success, while setSliderThumbImage also accepts a cleared one.
enum class ImageChange : u8 { kUnchanged, kCleared, kSet };

// The image of argument index: no name clears it, a name that loads sets
// it, any other leaves it.
ImageChange SetImageByName(const ScriptAPIArguments& args, u32 index, HUDElement* component,
                           void (HUDElement::*setter)(Resource*)) {
    if (NoName(args, index)) {
        (component->*setter)(nullptr);
        return ImageChange::kCleared;
    }
    Resource* texture = FetchResource(args, index, GFXTexture::kType);
    if (texture == nullptr) {
        return ImageChange::kUnchanged;
    }
    (component->*setter)(texture);
    // The element is given the texture on the line above; only then is the reference from
    // FetchResource dropped.
    texture->Release();
    return ImageChange::kSet;
}

i32 CaretText(Slot slot, i32 argc, const Value* arguments, Value* results, bool before) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    // Only an edit has a caret, so the kind is tested here, unlike in the getters for plain text.
    // Other kinds give an empty text.
    const HUDElement* edit = ComponentOfKind(args, HUDElement::kTypeEdit);
    if (edit != nullptr) {
        out.EngineText(before ? edit->GetTextBeforeCaret() : edit->GetTextAfterCaret());
    } else {
        out.Text("");
    }
    return out.Done();
}

}  // namespace

i32 AIAPI::hud::setEditTextMaxLength(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setEditTextMaxLength, argc, arguments);
    if (HUDElement* component = ComponentOf(args)) {
        const u16 length = ShortArgument(args, 1);
        // A new limit marks the layout as stale, but a text that is already longer is not
        // shortened here; the limit takes effect when text goes through the edit's setter.
        if (component->maxTextLength != length) {
            component->maxTextLength = length;
            Invalidate(component);
        }
    }
    return 0;
}

i32 AIAPI::hud::getEditTextMaxLength(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getEditTextMaxLength, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    out.Unsigned(component != nullptr ? component->maxTextLength : 0);
    return out.Done();
}

i32 AIAPI::hud::setEditOnValidateAction(i32 argc, const Value* arguments, Value*) {
    // The two kind action slots are shared by the kinds: kindActionB holds the validate action of
    // an edit, the unchecked action of a check, the clicked action of a button and the changed
    // action of a slider.
    KindActionSetter(ScriptAPIArguments(Slot::hud_setEditOnValidateAction, argc, arguments), &HUDElement::kindActionB);
    return 0;
}

i32 AIAPI::hud::setEditPasswordMode(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setEditPasswordMode, argc, arguments);
    if (HUDElement* component = ComponentOf(args)) {
        const bool on = args.Boolean(1);
        // The bit is turned into a bool before the comparison, so the check works for any bit
        // position. The mode is switched only on a real change, which spares a new layout.
        if (((component->kindFlags & HUDElement::kKindFlagEditPasswordMode) != 0) != on) {
            component->SetEditPasswordMode(on);
            Invalidate(component);
        }
    }
    return 0;
}

i32 AIAPI::hud::isEditPasswordMode(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_isEditPasswordMode, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    // Reads the bit from kindFlags that setEditPasswordMode compares with; a missing component
    // counts as not in password mode.
    out.Boolean(component != nullptr && (component->kindFlags & HUDElement::kKindFlagEditPasswordMode) != 0);
    return out.Done();
}

i32 AIAPI::hud::setCheckImages(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_setCheckImages, argc, arguments);
    ScriptAPIResults out(results);
    HUDElement* component = ComponentOf(args);
    // Becomes true if at least one of the two images was loaded. Clearing both images therefore
    // works but gives false.
    bool loaded = false;
    if (component != nullptr) {
        // The checked image is drawn from the foreground slot.
        loaded = SetImageByName(args, 1, component, &HUDElement::SetForegroundImage) == ImageChange::kSet;
        // The call stands before "|| loaded" on purpose: the other way round, a loaded first image
        // would skip the second one.
        loaded = SetImageByName(args, 2, component, &HUDElement::SetAlternateImage) == ImageChange::kSet || loaded;
    }
    out.Boolean(loaded);
    return out.Done();
}

i32 AIAPI::hud::setCheckOnCheckedAction(i32 argc, const Value* arguments, Value*) {
    // A check keeps its checked action in slot A and its unchecked action in slot B; mixing them
    // up would swap the two events.
    KindActionSetter(ScriptAPIArguments(Slot::hud_setCheckOnCheckedAction, argc, arguments), &HUDElement::kindActionA);
    return 0;
}

i32 AIAPI::hud::setCheckOnUncheckedAction(i32 argc, const Value* arguments, Value*) {
    KindActionSetter(ScriptAPIArguments(Slot::hud_setCheckOnUncheckedAction, argc, arguments),
                     &HUDElement::kindActionB);
    return 0;
}

i32 AIAPI::hud::getCheckState(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getCheckState, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    // Reads the checked bit among the kind flags. False also stands for a missing component.
    out.Boolean(component != nullptr && (component->kindFlags & HUDElement::kKindFlagCheckChecked) != 0);
    return out.Done();
}

i32 AIAPI::hud::setCheckState(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setCheckState, argc, arguments);
    if (HUDElement* component = ComponentOf(args)) {
        // Goes through the element's setter and not through the bit that getCheckState reads, so
        // the element can keep the rest of its state in step.
        component->SetChecked(args.Boolean(1));
    }
    return 0;
}

i32 AIAPI::hud::setButtonOnPressedAction(i32 argc, const Value* arguments, Value*) {
    // For a button, slot A is the pressed action and slot B the clicked one. The getters further
    // down read the same slots.
    KindActionSetter(ScriptAPIArguments(Slot::hud_setButtonOnPressedAction, argc, arguments),
                     &HUDElement::kindActionA);
    return 0;
}

i32 AIAPI::hud::setButtonOnClickedAction(i32 argc, const Value* arguments, Value*) {
    KindActionSetter(ScriptAPIArguments(Slot::hud_setButtonOnClickedAction, argc, arguments),
                     &HUDElement::kindActionB);
    return 0;
}

i32 AIAPI::hud::setEditCursorPosition(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setEditCursorPosition, argc, arguments);
    // Components of other kinds are left alone. The position is cut to 16 bits before it reaches
    // SetCaret.
    if (HUDElement* edit = ComponentOfKind(args, HUDElement::kTypeEdit)) {
        edit->SetCaret(ShortArgument(args, 1), true);
    }
    return 0;
}

i32 AIAPI::hud::getEditCursorPosition(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getEditCursorPosition, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* edit = ComponentOfKind(args, HUDElement::kTypeEdit);
    // 0 is returned for a caret at the start and also for a component that is not an edit.
    out.Unsigned(edit != nullptr ? edit->GetCaretCharacterIndex(true) : 0);
    return out.Done();
}

// Together with getEditTextAfterCursor this splits the edit's text at the caret; a missing or
// different component gives an empty text in both.
i32 AIAPI::hud::getEditTextBeforeCursor(i32 argc, const Value* arguments, Value* results) {
    return CaretText(Slot::hud_getEditTextBeforeCursor, argc, arguments, results, true);
}

i32 AIAPI::hud::getEditTextAfterCursor(i32 argc, const Value* arguments, Value* results) {
    return CaretText(Slot::hud_getEditTextAfterCursor, argc, arguments, results, false);
}

// The handle is given only while the action is registered, so it can be null although an action
// was set earlier and has been destroyed since.
i32 AIAPI::hud::getButtonOnPressedAction(i32 argc, const Value* arguments, Value* results) {
    return KindActionGetter(Slot::hud_getButtonOnPressedAction, argc, arguments, results, &HUDElement::kindActionA);
}

i32 AIAPI::hud::getButtonOnClickedAction(i32 argc, const Value* arguments, Value* results) {
    return KindActionGetter(Slot::hud_getButtonOnClickedAction, argc, arguments, results, &HUDElement::kindActionB);
}

// [SECTION] progress bars, sliders and list scroll-bar thumbs

namespace {

// The low 16 bits of the saturated integer as a signed value; NaN gives 0
// and is reported.
i16 SignedShortArgument(const ScriptAPIArguments& args, u32 index) {
    if (std::isnan(args.Number(index))) {
        args.Report(index, BadArgument::kNotFinite);
    }
    // Each cast keeps the low bits: -5 becomes 0xFFFFFFFB, then 0xFFFB, then -5 again. A value
    // outside the 16-bit range wraps, so 40000 becomes -25536.
    return static_cast<i16>(static_cast<u16>(static_cast<u32>(args.Signed(index))));
}

void ProgressByteSetter(const ScriptAPIArguments& args, u8 HUDElement::*field) {
    // The kind is tested for writing. The matching getters use ByteGetter without that test and so
    // return the field of any component.
    if (HUDElement* bar = ComponentOfKind(args, HUDElement::kTypeProgress)) {
        bar->*field = ByteArgument(args, 1);
    }
}

}  // namespace

// The value is a byte, so a full bar is 255 and not 100.
i32 AIAPI::hud::setProgressValue(i32 argc, const Value* arguments, Value*) {
    ProgressByteSetter(ScriptAPIArguments(Slot::hud_setProgressValue, argc, arguments), &HUDElement::progressValue);
    return 0;
}

i32 AIAPI::hud::getProgressValue(i32 argc, const Value* arguments, Value* results) {
    return ByteGetter(Slot::hud_getProgressValue, argc, arguments, results, &HUDElement::progressValue, 0);
}

// Stored in barType, which is also the slider's field. The kind test in ProgressByteSetter keeps
// this function from changing a slider.
i32 AIAPI::hud::setProgressType(i32 argc, const Value* arguments, Value*) {
    ProgressByteSetter(ScriptAPIArguments(Slot::hud_setProgressType, argc, arguments), &HUDElement::barType);
    return 0;
}

i32 AIAPI::hud::getProgressType(i32 argc, const Value* arguments, Value* results) {
    return ByteGetter(Slot::hud_getProgressType, argc, arguments, results, &HUDElement::barType, 0);
}

// Here "slider" means the thumb of the list's scroll bar and has nothing to do with slider
// components.
i32 AIAPI::hud::setListVerticalScrollBarSliderColor(i32 argc, const Value* arguments, Value*) {
    ColorSetter(ScriptAPIArguments(Slot::hud_setListVerticalScrollBarSliderColor, argc, arguments),
                &HUDElement::listScrollBarSliderColor);
    return 0;
}

i32 AIAPI::hud::setListVerticalScrollBarSliderImages(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_setListVerticalScrollBarSliderImages, argc, arguments);
    ScriptAPIResults out(results);
    HUDElement* component = ComponentOf(args);
    // Becomes true if at least one of the three images was set or cleared, so a partial success
    // also counts.
    bool changed = false;
    // Thumb top, middle and bottom are scroll-bar images 5, 6 and 7.
    for (u32 i = 0; component != nullptr && i < 3; ++i) {
        // Arguments 1, 2 and 3 go to images 5, 6 and 7. Each is handled on its own: one that does
        // not load keeps its old image, and the loop goes on with the next.
        if (NoName(args, 1 + i)) {
            component->SetListScrollBarImage(5 + i, nullptr);
            changed = true;
        } else if (Resource* texture = FetchResource(args, 1 + i, GFXTexture::kType)) {
            component->SetListScrollBarImage(5 + i, texture);
            texture->Release();
            changed = true;
        }
    }
    out.Boolean(changed);
    return out.Done();
}

i32 AIAPI::hud::setSliderType(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setSliderType, argc, arguments);
    // barType is shared with progress bars, so the kind is tested before it is written.
    if (HUDElement* slider = ComponentOfKind(args, HUDElement::kTypeSlider)) {
        slider->barType = ByteArgument(args, 1);
    }
    return 0;
}

i32 AIAPI::hud::getSliderType(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getSliderType, argc, arguments);
    ScriptAPIResults out(results);
    // Tested for the kind as well, so a progress bar gives 0 here and not its own bar type.
    const HUDElement* slider = ComponentOfKind(args, HUDElement::kTypeSlider);
    out.Unsigned(slider != nullptr ? slider->barType : 0);
    return out.Done();
}

i32 AIAPI::hud::setSliderRange(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setSliderRange, argc, arguments);
    if (HUDElement* slider = ComponentOfKind(args, HUDElement::kTypeSlider)) {
        // Both ends are signed 16-bit values. The current slider value is not adjusted to the new
        // range here; that happens at the next setSliderValue.
        slider->sliderMin = SignedShortArgument(args, 1);
        slider->sliderMax = SignedShortArgument(args, 2);
    }
    return 0;
}

i32 AIAPI::hud::getSliderRange(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getSliderRange, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* slider = ComponentOfKind(args, HUDElement::kTypeSlider);
    // Two nils mark a missing slider, since any pair of numbers could be a real range.
    if (slider != nullptr) {
        out.Signed(slider->sliderMin);
        out.Signed(slider->sliderMax);
    } else {
        out.Nil();
        out.Nil();
    }
    return out.Done();
}

i32 AIAPI::hud::setSliderValue(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setSliderValue, argc, arguments);
    if (HUDElement* slider = ComponentOfKind(args, HUDElement::kTypeSlider)) {
        i16 value = SignedShortArgument(args, 1);
        // The upper limit is applied first and the lower one last: with a range of 0 to 100, 150
        // becomes 100 and -5 becomes 0. If the range was set the wrong way round, as 10 to 0, the
        // lower limit wins and every value becomes 10.
        value = value < slider->sliderMax ? value : slider->sliderMax;
        slider->sliderValue = value > slider->sliderMin ? value : slider->sliderMin;
    }
    return 0;
}

i32 AIAPI::hud::getSliderValue(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getSliderValue, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* slider = ComponentOfKind(args, HUDElement::kTypeSlider);
    // 0 is a possible value as well as the answer for a missing slider; getSliderRange can tell
    // the two apart, as it gives nil then.
    out.Signed(slider != nullptr ? slider->sliderValue : 0);
    return out.Done();
}

i32 AIAPI::hud::setSliderThumbImage(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_setSliderThumbImage, argc, arguments);
    ScriptAPIResults out(results);
    // Null for other kinds, which protects the foreground image that a check uses for its checked
    // state.
    HUDElement* slider = ComponentOfKind(args, HUDElement::kTypeSlider);
    // The thumb is drawn from the foreground slot.
    out.Boolean(slider != nullptr &&
                SetImageByName(args, 1, slider, &HUDElement::SetForegroundImage) != ImageChange::kUnchanged);
    return out.Done();
}

i32 AIAPI::hud::setSliderOnChangedAction(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setSliderOnChangedAction, argc, arguments);
    if (HUDElement* component = ComponentOf(args)) {
        // Nil clears the action, and a handle that cannot be used clears it too. The kind is not
        // tested, and kindActionB is shared with edits, checks and buttons.
        component->kindActionB = args.IsNil(1) ? nullptr : ActionArgument(args, 1);
    }
    return 0;
}

// [SECTION] sounds

namespace {

// A volume of 0-255 as a gain of 0-1; NaN gives 0 and is reported.
float SoundVolume(const ScriptAPIArguments& args, u32 index) {
    const float volume = args.Number(index);
    // NaN has to be caught first, as it would fail both comparisons below and come out as 0
    // without a report.
    if (std::isnan(volume)) {
        args.Report(index, BadArgument::kNotFinite);
        return 0.0f;
    }
    // The factor is 1 / 255: 255 gives a gain of 1 and 128 gives about 0.502.
    const float gain = volume * 0.003921569f;
    // Clamps to the range 0 to 1, so 300 gives 1 and a negative volume gives 0.
    return gain > 0.0f ? (gain < 1.0f ? gain : 1.0f) : 0.0f;
}

// A tree operation on the sound of argument 1.
void SoundChannelCall(const ScriptAPIArguments& args, void (HUDTree::*operation)(u32)) {
    // The pointer to member lets pausing, resuming and stopping share the argument handling. The
    // user must be named, since UserTree has no fallback.
    if (HUDTree* tree = UserTree(args)) {
        (tree->*operation)(args.Unsigned(1));
    }
}

}  // namespace

i32 AIAPI::hud::setSoundBank(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_setSoundBank, argc, arguments);
    ScriptAPIResults out(results);
    HUDTree* tree = CurrentUserTree(args);
    bool done = false;
    // No name takes the sound bank away from the tree and counts as success.
    if (tree != nullptr && NoName(args, 1)) {
        tree->SetSoundBank(nullptr);
        done = true;
    } else if (tree != nullptr) {
        Resource* resource = FetchResource(args, 1, SoundBank::kType);
        // SetSoundBank needs the derived type. A resource of another type fails the cast, and the
        // tree keeps its old bank.
        if (SoundBank* bank = dynamic_cast<SoundBank*>(resource)) {
            tree->SetSoundBank(bank);
            done = true;
        }
        // Released through the base pointer, so the reference is also given back when the cast
        // failed.
        if (resource != nullptr) {
            resource->Release();
        }
    }
    out.Boolean(done);
    return out.Done();
}

i32 AIAPI::hud::getSoundBankName(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getSoundBankName, argc, arguments);
    ScriptAPIResults out(results);
    const HUDTree* tree = CurrentUserTree(args);
    // Unlike setSoundBank this cannot fail for the script: with no tree or no bank it gives an
    // empty name.
    PutResourceName(out, tree != nullptr ? tree->GetSoundBank() : nullptr);
    return out.Done();
}

i32 AIAPI::hud::playSound(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_playSound, argc, arguments);
    if (HUDTree* tree = UserTree(args)) {
        // The sound is given by its index, the same one that the other sound functions take. A
        // volume that is not a number is reported, and the sound is then played with a gain of 0.
        tree->PlaySound(args.Unsigned(1), SoundVolume(args, 2), args.Boolean(3));
    }
    return 0;
}

// Acts on the sound with the index in argument 1; the user's other sounds are not affected.
i32 AIAPI::hud::pauseSound(i32 argc, const Value* arguments, Value*) {
    SoundChannelCall(ScriptAPIArguments(Slot::hud_pauseSound, argc, arguments), &HUDTree::PauseSound);
    return 0;
}

i32 AIAPI::hud::resumeSound(i32 argc, const Value* arguments, Value*) {
    SoundChannelCall(ScriptAPIArguments(Slot::hud_resumeSound, argc, arguments), &HUDTree::ResumeSound);
    return 0;
}

i32 AIAPI::hud::stopSound(i32 argc, const Value* arguments, Value*) {
    SoundChannelCall(ScriptAPIArguments(Slot::hud_stopSound, argc, arguments), &HUDTree::StopSound);
    return 0;
}

// Stops everything at once through the tree, so no sound index is read.
i32 AIAPI::hud::stopAllSounds(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_stopAllSounds, argc, arguments);
    if (HUDTree* tree = UserTree(args)) {
        tree->StopAllSounds();
    }
    return 0;
}

i32 AIAPI::hud::setSoundVolume(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setSoundVolume, argc, arguments);
    if (HUDTree* tree = UserTree(args)) {
        // Uses the same 0 to 255 scale as playSound, so one script value means the same loudness
        // in both.
        tree->SetSoundVolume(args.Unsigned(1), SoundVolume(args, 2));
    }
    return 0;
}

i32 AIAPI::hud::getSoundPlaybackProgress(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getSoundPlaybackProgress, argc, arguments);
    ScriptAPIResults out(results);
    const HUDTree* tree = UserTree(args);
    // The fraction is scaled to 0 to 255 like a progress bar's value, but not rounded: half-way
    // gives 127.5. A missing tree gives 0.
    out.Number(tree != nullptr ? tree->GetSoundPlaybackProgress(args.Unsigned(1)) * 255.0f : 0.0f);
    return out.Done();
}

i32 AIAPI::hud::isSoundPlaying(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_isSoundPlaying, argc, arguments);
    ScriptAPIResults out(results);
    const HUDTree* tree = UserTree(args);
    // The question asked is whether the sound still has a channel. A script that needs to know if
    // it is also paused has to call isSoundPaused.
    out.Boolean(tree != nullptr && tree->HasSoundChannel(args.Unsigned(1)));
    return out.Done();
}

i32 AIAPI::hud::isSoundPaused(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_isSoundPaused, argc, arguments);
    ScriptAPIResults out(results);
    const HUDTree* tree = UserTree(args);
    // Answered by the tree from the sound index; without a local tree the result is false.
    out.Boolean(tree != nullptr && tree->IsSoundPaused(args.Unsigned(1)));
    return out.Done();
}

i32 AIAPI::hud::getSoundName(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getSoundName, argc, arguments);
    ScriptAPIResults out(results);
    const HUDTree* tree = UserTree(args);
    const SoundBank* bank = tree != nullptr ? tree->GetSoundBank() : nullptr;
    const u32 index = args.Unsigned(1);
    // The index is compared with the bank's next free index before GetSound is called. An index in
    // range without a sound gives null, which PutResourceName turns into an empty name.
    PutResourceName(out, bank != nullptr && index < bank->GetNextIndex() ? bank->GetSound(index) : nullptr);
    return out.Done();
}

// [SECTION] lists

namespace {

// Images of a list besides the scroll bar's (0-7, HUDElement).
constexpr u32 kRowImage = 0x100;
// The two row images have numbers far above those of the scroll bar, so a single value can name
// any image of a list in PutListImage.
constexpr u32 kSelectedRowImage = 0x101;
// The scroll-bar images are numbered in groups: two arrows from 0, three parts of the track from 2
// and three of the thumb from 5. ListImages relies on the parts of a group being consecutive.
constexpr u32 kScrollBarArrowUp = 0;
constexpr u32 kScrollBarTrackTop = 2;
// HUD input's hit zone for the rows of a list.
constexpr i32 kPartListRows = 1;

// Sends the image to the setter that belongs to its number. A null texture passes through
// unchanged and removes the image.
void PutListImage(HUDElement* list, u32 which, Resource* texture) {
    if (which == kRowImage) {
        list->SetListItemsBackgroundImage(texture);
    } else if (which == kSelectedRowImage) {
        list->SetListItemsSelectedBackgroundImage(texture);
    } else {
        list->SetListScrollBarImage(which, texture);
    }
}

// The image named by argument index: no name removes it, a texture that
// loads replaces it. False when the texture does not load (the image
// stays).
bool ApplyListImage(const ScriptAPIArguments& args, u32 index, HUDElement* list, u32 which) {
    // Tested before the fetch, so that a missing name removes the image and does not look like a
    // failed load.
    if (NoName(args, index)) {
        PutListImage(list, which, nullptr);
        return true;
    }
    Resource* texture = FetchResource(args, index, GFXTexture::kType);
    if (texture == nullptr) {
        return false;
    }
    // The list is given the texture before the local reference is released.
    PutListImage(list, which, texture);
    texture->Release();
    return true;
}

// Images from count arguments starting at 1; true when any applied.
i32 ListImages(Slot slot, i32 argc, const Value* arguments, Value* results, u32 first, u32 count) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    HUDElement* list = ComponentOf(args);
    bool any = false;
    for (u32 i = 0; list != nullptr && i < count; ++i) {
        // The |= form evaluates its right-hand side in every round, so each image is applied even
        // after an earlier one succeeded; "any || ..." would stop at the first.
        any |= ApplyListImage(args, 1 + i, list, first + i);
    }
    out.Boolean(any);
    return out.Done();
}

// The action of argument index when it belongs to the tree, or null.
HUDAction* TreeActionArgument(const ScriptAPIArguments& args, u32 index, const HUDTree* tree) {
    // Nil is an accepted way to ask for no action, so it is answered before the handle is
    // resolved.
    if (args.IsNil(index)) {
        return nullptr;
    }
    HUDAction* action = args.ObjectOf<HUDAction>(index, AIModelManager::kHandleHUDAction);
    // Stricter than ActionArgument: the action must belong to the given tree and not just to some
    // tree, so a list cannot refer to another user's action.
    return action != nullptr && action->GetTree() == tree && tree->IsActionRegistered(action) ? action : nullptr;
}

// A list switch set from argument 1.
void ListSwitch(const ScriptAPIArguments& args, void (HUDElement::*set)(bool)) {
    // The switches go through setters of the element, not through flags written here. The pointer
    // to member picks the setter, so a new list switch needs one line.
    if (HUDElement* list = ComponentOf(args)) {
        (list->*set)(args.Boolean(1));
    }
}

// Climbs from the component to the root, starting with the component itself. The walk ends because
// the parent chain has no loops, which is the very property setListItemChildAt protects with this
// test.
bool IsAncestorOrSelf(const HUDElement* candidate, const HUDElement* component) {
    for (const HUDElement* p = component; p != nullptr; p = p->GetParent()) {
        if (p == candidate) {
            return true;
        }
    }
    return false;
}

}  // namespace

i32 AIAPI::hud::getListItemCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getListItemCount, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* list = ComponentOf(args);
    // The number of rows, which bounds the row index of the item functions below; 0 for a missing
    // list.
    out.Unsigned(list != nullptr ? list->GetListRowCount() : 0);
    return out.Done();
}

i32 AIAPI::hud::addListItem(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_addListItem, argc, arguments);
    ScriptAPIResults out(results);
    HUDElement* list = ComponentOf(args);
    const i32 row = list != nullptr ? list->AddListRow(WrappedString(args.Text(1)).Get(), nullptr) : -1;
    // A negative row means failure and becomes nil, so the script can use the result directly as
    // the index of the new row.
    if (row < 0) {
        out.Nil();
    } else {
        out.Signed(row);
    }
    return out.Done();
}

i32 AIAPI::hud::removeListItemAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_removeListItemAt, argc, arguments);
    if (HUDElement* list = ComponentOf(args)) {
        // Rows are addressed by position, so after a removal a script should not reuse indexes it
        // remembered for the rows behind it.
        list->RemoveListRow(args.Unsigned(1));
    }
    return 0;
}

i32 AIAPI::hud::selectListItemAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_selectListItemAt, argc, arguments);
    HUDElement* list = ComponentOf(args);
    // The index is truncated first: -0.5 is row 0, -1 no row.
    if (list != nullptr && std::trunc(args.Number(1)) > -0.000001f) {
        // A NaN index has already failed the comparison above, as every comparison with NaN is
        // false, so it selects nothing. Argument 2 is handed to SelectListRow as a boolean.
        list->SelectListRow(args.Unsigned(1), args.Boolean(2));
    }
    return 0;
}

i32 AIAPI::hud::removeListAllItems(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_removeListAllItems, argc, arguments);
    if (HUDElement* list = ComponentOf(args)) {
        // Removes all rows in one call, which spares a script the changing indexes of a loop over
        // removeListItemAt.
        list->RemoveAllListRows();
    }
    return 0;
}

i32 AIAPI::hud::selectListAllItems(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_selectListAllItems, argc, arguments);
    if (HUDElement* list = ComponentOf(args)) {
        // The same call serves both directions: argument 1 is passed on as the wanted state for
        // all rows.
        list->SelectAllListRows(args.Boolean(1));
    }
    return 0;
}

i32 AIAPI::hud::getListItemTextAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getListItemTextAt, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* list = ComponentOf(args);
    const HUDListRow* row = list != nullptr ? list->GetListRowAt(args.Unsigned(1)) : nullptr;
    const u32 column = args.Unsigned(2);
    // The column is checked against the cells this row holds and not against the list's column
    // count. A missing row is caught first, so cellTexts is not read through null.
    if (row != nullptr && column < row->cellTexts.GetCount()) {
        out.EngineText(row->cellTexts[column]);
    } else {
        out.Text("");
    }
    return out.Done();
}

i32 AIAPI::hud::setListItemTextAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setListItemTextAt, argc, arguments);
    if (HUDElement* list = ComponentOf(args)) {
        // Row and column are passed on unchecked by this layer; SetListCellText decides what
        // happens to a position that does not exist.
        list->SetListCellText(args.Unsigned(1), args.Unsigned(2), WrappedString(args.Text(3)).Get());
    }
    return 0;
}

i32 AIAPI::hud::setListItemIconAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_setListItemIconAt, argc, arguments);
    ScriptAPIResults out(results);
    HUDElement* list = ComponentOf(args);
    const u32 row = args.Unsigned(1);
    const u32 column = args.Unsigned(2);
    bool done = false;
    // The row is tested here, which is why the row pointer fetched below is used without a null
    // test.
    if (list != nullptr && row < list->GetListRowCount()) {
        // Removing an icon leaves the result false; true is reserved for a texture that was really
        // placed.
        if (NoName(args, 3)) {
            list->SetListCellIcon(row, column, nullptr);
        } else if (Resource* texture = FetchResource(args, 3, GFXTexture::kType)) {
            list->SetListCellIcon(row, column, texture);
            texture->Release();
            // Refused past the column cap.
            const HUDListRow* r = list->GetListRowAt(row);
            // The column is tested before the array is read. After the release, only the address
            // of the texture is compared and nothing is read through it, so this holds even if the
            // list refused the texture.
            done = column < r->cellIcons.GetCount() && r->cellIcons[column] == texture;
        }
    }
    out.Boolean(done);
    return out.Done();
}

i32 AIAPI::hud::setListItemChildAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_setListItemChildAt, argc, arguments);
    ScriptAPIResults out(results);
    HUDElement* list = ComponentOf(args);
    const u32 row = args.Unsigned(1);
    const u32 column = args.Unsigned(2);
    // Null can mean that the script passed nil or that the handle did not resolve. The test below
    // asks IsNil again to tell the two apart: nil empties the cell, a bad handle is refused.
    HUDElement* child = list != nullptr && !args.IsNil(3) ? ComponentArgument(args, 3) : nullptr;
    bool done = false;
    // The row is tested first, as the cell is read back through the row pointer below.
    if (list != nullptr && row < list->GetListRowCount()) {
        // The list itself, its ancestors and other trees' components are
        // refused before the cell changes.
        const bool refused = !args.IsNil(3) && (child == nullptr || child->GetTree() != list->GetTree() ||
                                                IsAncestorOrSelf(child, list));
        if (!refused) {
            // A null child empties the cell; that is the only way null gets here, since bad
            // handles have been refused.
            list->SetListCellChild(row, column, child);
            const HUDListRow* r = list->GetListRowAt(row);
            // The result is read back from the cell, which also detects a column the list did not
            // accept. For nil, an existing cell that is now empty counts as success.
            done = column < r->cellComponents.GetCount() && r->cellComponents[column] == child;
        }
    }
    out.Boolean(done);
    return out.Done();
}

i32 AIAPI::hud::setListItemEnabledAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setListItemEnabledAt, argc, arguments);
    if (HUDElement* list = ComponentOf(args)) {
        // The script passes "enabled" while the element stores "disabled", hence the negation.
        list->SetListRowDisabled(args.Unsigned(1), !args.Boolean(2));
    }
    return 0;
}

i32 AIAPI::hud::getUnderCursorListItem(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getUnderCursorListItem, argc, arguments);
    ScriptAPIResults out(results);
    const HUDTree* tree = UserTree(args);
    const HUDElement* under = tree != nullptr ? tree->input.underPointer : nullptr;
    // Registration is tested before GetType() is called, because the pointer comes from the input
    // state and must not be used for a removed component. The pointer also has to be over the
    // rows, not over the scroll bar, and a negative row means that none is hit.
    if (under != nullptr && tree->IsComponentRegistered(under) && under->GetType() == HUDElement::kTypeList &&
        tree->input.partUnderPointer == kPartListRows && tree->input.rowUnderPointer >= 0) {
        out.Signed(tree->input.rowUnderPointer);
    } else {
        out.Nil();
    }
    return out.Done();
}

i32 AIAPI::hud::getListColumnCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getListColumnCount, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* list = ComponentOf(args);
    // The number of columns of the list; a single row may hold fewer cells, which is why
    // getListItemTextAt checks the row itself.
    out.Unsigned(list != nullptr ? list->GetListColumnCount() : 0);
    return out.Done();
}

// Failure is not nil here, unlike in addListItem, so a script cannot test the result for nil and
// has to compare it with the large number.
i32 AIAPI::hud::addListColumn(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_addListColumn, argc, arguments);
    ScriptAPIResults out(results);
    HUDElement* list = ComponentOf(args);
    // The failure index is 0xFFFFFFFF read as an unsigned number.
    out.Unsigned(static_cast<u32>(list != nullptr ? list->AddListColumn() : -1));
    return out.Done();
}

i32 AIAPI::hud::setListColumnTextAlignmentAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setListColumnTextAlignmentAt, argc, arguments);
    if (HUDElement* list = ComponentOf(args)) {
        // Argument 1 is the column, and arguments 2 and 3 are the horizontal and vertical
        // alignment as bytes, in the same order as for the text alignment of the other kinds.
        list->SetListColumnTextAlignment(args.Unsigned(1), ByteArgument(args, 2), ByteArgument(args, 3));
    }
    return 0;
}

i32 AIAPI::hud::setListColumnWidthAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setListColumnWidthAt, argc, arguments);
    if (HUDElement* list = ComponentOf(args)) {
        // The width is a percentage for scripts and a fraction in the column: 25 is passed as
        // 0.25. PercentSetter cannot be used, as the width belongs to a column and not to the
        // element.
        list->SetListColumnWidth(args.Unsigned(1), args.Number(2) * 0.01f);
    }
    return 0;
}

i32 AIAPI::hud::getListColumnWidthAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getListColumnWidthAt, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* list = ComponentOf(args);
    const HUDListColumn* column = list != nullptr ? list->GetListColumnAt(args.Unsigned(1)) : nullptr;
    // Turns the fraction back into percent, 0.25 into 25. A missing list and a missing column both
    // give 0.
    out.Number(column != nullptr ? column->width * 100.0f : 0.0f);
    return out.Done();
}

// This and the other list switches differ only in the slot and the setter they pass to ListSwitch;
// none of them reports whether a list was found.
i32 AIAPI::hud::setListSelectionEnabled(i32 argc, const Value* arguments, Value*) {
    ListSwitch(ScriptAPIArguments(Slot::hud_setListSelectionEnabled, argc, arguments), &HUDElement::SetListSelectionEnabled);
    return 0;
}

// True asks for at most one selected row. How an existing selection of several rows is treated is
// up to the element's setter.
i32 AIAPI::hud::setListSingleSelection(i32 argc, const Value* arguments, Value*) {
    ListSwitch(ScriptAPIArguments(Slot::hud_setListSingleSelection, argc, arguments), &HUDElement::SetListSingleSelection);
    return 0;
}

i32 AIAPI::hud::setListEmptySelectionAllowed(i32 argc, const Value* arguments, Value*) {
    ListSwitch(ScriptAPIArguments(Slot::hud_setListEmptySelectionAllowed, argc, arguments), &HUDElement::SetListEmptySelectionAllowed);
    return 0;
}

i32 AIAPI::hud::getListSelectedItemCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getListSelectedItemCount, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* list = ComponentOf(args);
    // The bound for walking the selection with getListSelectedItemAt.
    out.Unsigned(list != nullptr ? list->GetListSelectedRowCount() : 0);
    return out.Done();
}

i32 AIAPI::hud::getListSelectedItemAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getListSelectedItemAt, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* list = ComponentOf(args);
    // A missing list gives 0, which is also the index of the first row, so a script should ask
    // getListSelectedItemCount before it trusts the result.
    out.Signed(list != nullptr ? list->GetListSelectedRowAt(args.Unsigned(1)) : 0);
    return out.Done();
}

i32 AIAPI::hud::setListOnSelectionChangeAction(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setListOnSelectionChangeAction, argc, arguments);
    if (HUDElement* list = ComponentOf(args)) {
        // The action must be registered in the list's own tree. Nil clears the slot, and so does
        // an action that is unusable or belongs to another tree. A list uses slot A, which buttons
        // use for pressed and checks for checked.
        list->kindActionA = TreeActionArgument(args, 1, list->GetTree());
    }
    return 0;
}

i32 AIAPI::hud::setListSmoothScrolling(i32 argc, const Value* arguments, Value*) {
    ListSwitch(ScriptAPIArguments(Slot::hud_setListSmoothScrolling, argc, arguments), &HUDElement::SetListSmoothScrolling);
    return 0;
}

i32 AIAPI::hud::setListDragScrolling(i32 argc, const Value* arguments, Value*) {
    ListSwitch(ScriptAPIArguments(Slot::hud_setListDragScrolling, argc, arguments), &HUDElement::SetListDragScrolling);
    return 0;
}

i32 AIAPI::hud::setListMouseWheelScrolling(i32 argc, const Value* arguments, Value*) {
    ListSwitch(ScriptAPIArguments(Slot::hud_setListMouseWheelScrolling, argc, arguments), &HUDElement::SetListMouseWheelScrolling);
    return 0;
}

i32 AIAPI::hud::setListVerticalScrollPos(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setListVerticalScrollPos, argc, arguments);
    if (HUDElement* list = ComponentOf(args)) {
        // The position is a percentage of the largest possible scroll: with a maximum of 2, a
        // value of 25 scrolls to 0.5. The same number therefore means another row once rows have
        // been added.
        list->SetListScroll(args.Number(1) * list->GetListMaxScroll() * 0.01f);
    }
    return 0;
}

i32 AIAPI::hud::getListVerticalScrollPos(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getListVerticalScrollPos, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* list = ComponentOf(args);
    const float most = list != nullptr ? list->GetListMaxScroll() : 0.0f;
    // The test avoids a division by zero for a list whose rows all fit and whose maximum is 0; the
    // position is then 0. With a maximum of 2, a scroll of 0.5 gives 25.
    const float percent = most >= 0.000001f ? list->GetListScroll() / most * 100.0f : 0.0f;
    // A scroll value that is itself NaN is turned into 0, so scripts do not get NaN.
    out.Number(std::isnan(percent) ? 0.0f : percent);
    return out.Done();
}

i32 AIAPI::hud::setListScrollInertia(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setListScrollInertia, argc, arguments);
    if (HUDElement* list = ComponentOf(args)) {
        // The inertia is passed on as a plain number without a percentage or byte conversion, and
        // the getter below returns the field in the same way.
        list->SetListScrollInertia(args.Number(1));
    }
    return 0;
}

i32 AIAPI::hud::getListScrollInertia(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getListScrollInertia, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* list = ComponentOf(args);
    out.Number(list != nullptr ? list->listScrollInertia : 0.0f);
    return out.Done();
}

i32 AIAPI::hud::setListItemsHeight(i32 argc, const Value* arguments, Value*) {
    // Stored as a fraction like a text height. PercentSetter refuses NaN and marks the text draw
    // cache as stale when the height changes.
    PercentSetter(Slot::hud_setListItemsHeight, argc, arguments, &HUDElement::listRowHeight);
    return 0;
}

i32 AIAPI::hud::getListItemsHeight(i32 argc, const Value* arguments, Value* results) {
    return PercentGetter(Slot::hud_getListItemsHeight, argc, arguments, results, &HUDElement::listRowHeight);
}

i32 AIAPI::hud::setListItemsBackgroundImage(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setListItemsBackgroundImage, argc, arguments);
    if (HUDElement* list = ComponentOf(args)) {
        // The outcome of ApplyListImage is dropped, because this script function has no result. A
        // texture that does not load leaves the old image.
        ApplyListImage(args, 1, list, kRowImage);
    }
    return 0;
}

i32 AIAPI::hud::getListItemsBackgroundImageName(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getListItemsBackgroundImageName, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* list = ComponentOf(args);
    PutResourceName(out, list != nullptr ? list->GetListItemsBackgroundImage() : nullptr);
    return out.Done();
}

i32 AIAPI::hud::setListItemsBackgroundColor(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setListItemsBackgroundColor, argc, arguments);
    if (HUDElement* list = ComponentOf(args)) {
        // The arguments are read once and the result is copied for the even rows, so a bad channel
        // is reported once and not twice.
        list->listItemsBackgroundColorOdd = ColorArguments(args, 1);
        list->listItemsBackgroundColorEven = list->listItemsBackgroundColorOdd;
    }
    return 0;
}

// Changes one half of what setListItemsBackgroundColor sets, so calling that function afterwards
// overwrites this colour.
i32 AIAPI::hud::setListItemsBackgroundColorOdd(i32 argc, const Value* arguments, Value*) {
    ColorSetter(ScriptAPIArguments(Slot::hud_setListItemsBackgroundColorOdd, argc, arguments),
                &HUDElement::listItemsBackgroundColorOdd);
    return 0;
}

i32 AIAPI::hud::getListItemsBackgroundColorOdd(i32 argc, const Value* arguments, Value* results) {
    return ColorGetter(Slot::hud_getListItemsBackgroundColorOdd, argc, arguments, results,
                       &HUDElement::listItemsBackgroundColorOdd);
}

// The counterpart for even rows. There is no getter for both colours together, so a script has to
// read the odd and the even one separately.
i32 AIAPI::hud::setListItemsBackgroundColorEven(i32 argc, const Value* arguments, Value*) {
    ColorSetter(ScriptAPIArguments(Slot::hud_setListItemsBackgroundColorEven, argc, arguments),
                &HUDElement::listItemsBackgroundColorEven);
    return 0;
}

i32 AIAPI::hud::getListItemsBackgroundColorEven(i32 argc, const Value* arguments, Value* results) {
    return ColorGetter(Slot::hud_getListItemsBackgroundColorEven, argc, arguments, results,
                       &HUDElement::listItemsBackgroundColorEven);
}

i32 AIAPI::hud::setListItemsBackgroundImageSelected(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setListItemsBackgroundImageSelected, argc, arguments);
    if (HUDElement* list = ComponentOf(args)) {
        // Selected rows have their own image and colours, which are independent of the odd and
        // even ones.
        ApplyListImage(args, 1, list, kSelectedRowImage);
    }
    return 0;
}

i32 AIAPI::hud::getListItemsBackgroundImageSelectedName(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getListItemsBackgroundImageSelectedName, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* list = ComponentOf(args);
    PutResourceName(out, list != nullptr ? list->GetListItemsSelectedBackgroundImage() : nullptr);
    return out.Done();
}

// The selected background is one colour for all rows, without a distinction between odd and even.
i32 AIAPI::hud::setListItemsBackgroundColorSelected(i32 argc, const Value* arguments, Value*) {
    ColorSetter(ScriptAPIArguments(Slot::hud_setListItemsBackgroundColorSelected, argc, arguments),
                &HUDElement::listItemsSelectedBackgroundColor);
    return 0;
}

i32 AIAPI::hud::getListItemsBackgroundColorSelected(i32 argc, const Value* arguments, Value* results) {
    return ColorGetter(Slot::hud_getListItemsBackgroundColorSelected, argc, arguments, results,
                       &HUDElement::listItemsSelectedBackgroundColor);
}

// Sets the foreground for selected rows only; the list's ordinary foreground colour is set with
// setComponentForegroundColor.
i32 AIAPI::hud::setListItemsForegroundColorSelected(i32 argc, const Value* arguments, Value*) {
    ColorSetter(ScriptAPIArguments(Slot::hud_setListItemsForegroundColorSelected, argc, arguments),
                &HUDElement::listItemsSelectedForegroundColor);
    return 0;
}

i32 AIAPI::hud::getListItemsForegroundColorSelected(i32 argc, const Value* arguments, Value* results) {
    return ColorGetter(Slot::hud_getListItemsForegroundColorSelected, argc, arguments, results,
                       &HUDElement::listItemsSelectedForegroundColor);
}

// Paddings are percentages for scripts and fractions in the element, so 2 is stored as 0.02. The
// left and right paddings are separate fields.
i32 AIAPI::hud::setListTextLeftPadding(i32 argc, const Value* arguments, Value*) {
    PercentSetter(Slot::hud_setListTextLeftPadding, argc, arguments,
                  &HUDElement::listTextLeftPadding);
    return 0;
}

i32 AIAPI::hud::getListTextLeftPadding(i32 argc, const Value* arguments, Value* results) {
    return PercentGetter(Slot::hud_getListTextLeftPadding, argc, arguments, results,
                         &HUDElement::listTextLeftPadding);
}

i32 AIAPI::hud::setListTextRightPadding(i32 argc, const Value* arguments, Value*) {
    PercentSetter(Slot::hud_setListTextRightPadding, argc, arguments,
                  &HUDElement::listTextRightPadding);
    return 0;
}

i32 AIAPI::hud::getListTextRightPadding(i32 argc, const Value* arguments, Value* results) {
    return PercentGetter(Slot::hud_getListTextRightPadding, argc, arguments, results,
                         &HUDElement::listTextRightPadding);
}

// As this goes through PercentSetter, a new width also marks the text draw cache as stale, and
// setting the same width again does nothing.
i32 AIAPI::hud::setListVerticalScrollBarWidth(i32 argc, const Value* arguments, Value*) {
    PercentSetter(Slot::hud_setListVerticalScrollBarWidth, argc, arguments,
                  &HUDElement::listScrollBarWidth);
    return 0;
}

i32 AIAPI::hud::setListVerticalScrollBarArrowHeight(i32 argc, const Value* arguments, Value*) {
    PercentSetter(Slot::hud_setListVerticalScrollBarArrowHeight, argc, arguments,
                  &HUDElement::listScrollBarArrowHeight);
    return 0;
}

// Track, arrows and thumb have separate colours; this one is the track's.
i32 AIAPI::hud::setListVerticalScrollBarBackgroundColor(i32 argc, const Value* arguments, Value*) {
    ColorSetter(ScriptAPIArguments(Slot::hud_setListVerticalScrollBarBackgroundColor, argc, arguments),
                &HUDElement::listScrollBarBackgroundColor);
    return 0;
}

i32 AIAPI::hud::setListVerticalScrollBarArrowColor(i32 argc, const Value* arguments, Value*) {
    ColorSetter(ScriptAPIArguments(Slot::hud_setListVerticalScrollBarArrowColor, argc, arguments),
                &HUDElement::listScrollBarArrowColor);
    return 0;
}

// Arguments 1, 2 and 3 go to images 2, 3 and 4, the three parts of the track. True means that at
// least one of them was applied.
i32 AIAPI::hud::setListVerticalScrollBarBackgroundImages(i32 argc, const Value* arguments, Value* results) {
    return ListImages(Slot::hud_setListVerticalScrollBarBackgroundImages, argc, arguments, results,
                      kScrollBarTrackTop, 3);
}

// Arguments 1 and 2 go to images 0 and 1, the two arrows.
i32 AIAPI::hud::setListVerticalScrollBarArrowImages(i32 argc, const Value* arguments, Value* results) {
    return ListImages(Slot::hud_setListVerticalScrollBarArrowImages, argc, arguments, results, kScrollBarArrowUp,
                      2);
}

// Lists use the same text fields as the other text kinds but are not part of the macro expansion
// above, so their functions are written out one by one here.
i32 AIAPI::hud::setListTextHeight(i32 argc, const Value* arguments, Value*) {
    PercentSetter(Slot::hud_setListTextHeight, argc, arguments, &HUDElement::textHeight);
    return 0;
}

i32 AIAPI::hud::getListTextHeight(i32 argc, const Value* arguments, Value* results) {
    return PercentGetter(Slot::hud_getListTextHeight, argc, arguments, results, &HUDElement::textHeight);
}

i32 AIAPI::hud::setListTextLetterSpacing(i32 argc, const Value* arguments, Value*) {
    PercentSetter(Slot::hud_setListTextLetterSpacing, argc, arguments,
                  &HUDElement::textLetterSpacing);
    return 0;
}

i32 AIAPI::hud::getListTextLetterSpacing(i32 argc, const Value* arguments, Value* results) {
    return PercentGetter(Slot::hud_getListTextLetterSpacing, argc, arguments, results,
                         &HUDElement::textLetterSpacing);
}

i32 AIAPI::hud::setListTextLineSpacing(i32 argc, const Value* arguments, Value*) {
    PercentSetter(Slot::hud_setListTextLineSpacing, argc, arguments,
                  &HUDElement::textLineSpacing);
    return 0;
}

i32 AIAPI::hud::getListTextLineSpacing(i32 argc, const Value* arguments, Value* results) {
    return PercentGetter(Slot::hud_getListTextLineSpacing, argc, arguments, results, &HUDElement::textLineSpacing);
}

i32 AIAPI::hud::setListFont(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_setListFont, argc, arguments);
    ScriptAPIResults out(results);
    HUDElement* list = ComponentOf(args);
    bool done = false;
    // Follows FontSetter step by step; a change to the rules there has to be made here as well.
    if (list != nullptr && NoName(args, 1)) {
        list->SetFont(nullptr);
        done = true;
    } else if (Resource* font = list != nullptr ? FetchResource(args, 1, GFXFont::kType) : nullptr) {
        // As in the other font setters, the reference is released only after the list has been
        // given the font.
        list->SetFont(font);
        font->Release();
        done = true;
    }
    out.Boolean(done);
    return out.Done();
}

i32 AIAPI::hud::getListFontName(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getListFontName, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* list = ComponentOf(args);
    PutResourceName(out, list != nullptr ? list->GetFont() : nullptr);
    return out.Done();
}

i32 AIAPI::hud::setListTextMonospaced(i32 argc, const Value* arguments, Value*) {
    ByteSetter(ScriptAPIArguments(Slot::hud_setListTextMonospaced, argc, arguments), &HUDElement::textMonospaced);
    return 0;
}

i32 AIAPI::hud::getListTextMonospaced(i32 argc, const Value* arguments, Value* results) {
    return ByteGetter(Slot::hud_getListTextMonospaced, argc, arguments, results, &HUDElement::textMonospaced, 0);
}

i32 AIAPI::hud::setListTextEncoding(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setListTextEncoding, argc, arguments);
    if (HUDElement* list = ComponentOf(args)) {
        list->textEncoding = ByteArgument(args, 1);
        // The glyphs are cached after the new encoding is stored, since the encoding decides which
        // characters the bytes of the text stand for.
        list->CacheTextGlyphs();
    }
    return 0;
}

i32 AIAPI::hud::getListTextEncoding(i32 argc, const Value* arguments, Value* results) {
    return ByteGetter(Slot::hud_getListTextEncoding, argc, arguments, results, &HUDElement::textEncoding, 0);
}

i32 AIAPI::hud::setListTextDirection(i32 argc, const Value* arguments, Value*) {
    ByteSetter(ScriptAPIArguments(Slot::hud_setListTextDirection, argc, arguments), &HUDElement::textDirection);
    return 0;
}

i32 AIAPI::hud::getListTextDirection(i32 argc, const Value* arguments, Value* results) {
    return ByteGetter(Slot::hud_getListTextDirection, argc, arguments, results, &HUDElement::textDirection, 0);
}

// [SECTION] movie, render map and pixel map components

namespace {

// The movie of a movie component, or null.
MOVMovie* MovieOf(const ScriptAPIArguments& args) {
    // Most movie functions start here. The kind is tested before the movie is read, and the cast
    // gives null both for a component without a movie and for a resource that is not a MOVMovie.
    const HUDElement* component = ComponentOf(args);
    return component != nullptr && component->GetType() == HUDElement::kTypeMovie
               ? dynamic_cast<MOVMovie*>(component->GetMovie())
               : nullptr;
}

// May give null, so callers test it before they load or open a movie.
MOVPlayer* MoviePlayer() {
    return Kernel::GetInstance()->GetMoviePlayer();
}

// A movie's fraction of 0-1 times scale; 0 without a movie.
i32 MovieNumber(Slot slot, i32 argc, const Value* arguments, Value* results, float (MOVMovie::*read)() const,
                float scale) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const MOVMovie* movie = MovieOf(args);
    // The pointer to member picks the value and the caller picks the scale: 255 for the two
    // progress values and 1000 for the playback cursor.
    out.Number(movie != nullptr ? (movie->*read)() * scale : 0.0f);
    return out.Done();
}

// The map named by argument 1 replaces the component's; no name removes
// it, a name that does not load keeps it.
void SetMap(const ScriptAPIArguments& args, i32 type, void (HUDElement::*set)(Resource*)) {
    // Shared by render maps and pixel maps. The type restricts what is fetched, and the pointer to
    // member has to be the setter that fits this type.
    HUDElement* component = ComponentOf(args);
    if (component == nullptr) {
        return;
    }
    if (NoName(args, 1)) {
        (component->*set)(nullptr);
    } else if (Resource* map = FetchResource(args, 1, type)) {
        (component->*set)(map);
        // The component has been given the map on the line above, so the local reference can go.
        map->Release();
    }
}

}  // namespace

i32 AIAPI::hud::setMovieClip(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_setMovieClip, argc, arguments);
    ScriptAPIResults out(results);
    HUDElement* component = ComponentOf(args);
    bool done = false;
    if (component != nullptr) {
        // The old movie is dropped before the new one is looked for. Unlike with images and fonts,
        // a name that does not load leaves the component without a movie.
        component->SetMovie(nullptr);
        // With the movie already gone, no name means that the request is complete, hence true.
        if (NoName(args, 1)) {
            done = true;
        } else if (const char* name = args.SafeName(1); name != nullptr && MoviePlayer() != nullptr) {
            // Under the kernel's current resource folder.
            String path;
            // The movie is not fetched through FetchResource: it is no factory resource here but a
            // file that the movie player loads from the resolved path.
            ResourceFactory::ResolveStoredName(name, path);
            if (MOVMovie* movie = MoviePlayer()->LoadMovie(path)) {
                // The component is given the movie before the reference from LoadMovie is
                // released.
                component->SetMovie(movie);
                movie->Release();
                done = true;
            }
        }
    }
    out.Boolean(done);
    return out.Done();
}

i32 AIAPI::hud::setMovieExternalClip(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_setMovieExternalClip, argc, arguments);
    ScriptAPIResults out(results);
    HUDElement* component = ComponentOf(args);
    bool done = false;
    if (component != nullptr) {
        // The old movie goes first here as well, so every failure leaves the component empty.
        // Passing no name also empties it, but gives false, unlike in setMovieClip.
        component->SetMovie(nullptr);
        // The path is opened as given: that is this function's job.
        if (!NoName(args, 1) && MoviePlayer() != nullptr) {
            if (MOVMovie* movie = MoviePlayer()->OpenMovie(WrappedString(args.Text(1)).Get())) {
                component->SetMovie(movie);
                movie->Release();
                done = true;
            }
        }
    }
    out.Boolean(done);
    return out.Done();
}

// Scaled like a progress bar's value: a fraction of 0.5 gives 127.5, and the result can be passed
// on to setProgressValue.
i32 AIAPI::hud::getMovieBufferingProgress(i32 argc, const Value* arguments, Value* results) {
    return MovieNumber(Slot::hud_getMovieBufferingProgress, argc, arguments, results,
                       &MOVMovie::GetBufferingProgress, 255.0f);
}

i32 AIAPI::hud::getMoviePlaybackProgress(i32 argc, const Value* arguments, Value* results) {
    return MovieNumber(Slot::hud_getMoviePlaybackProgress, argc, arguments, results, &MOVMovie::GetPlaybackProgress,
                       255.0f);
}

// Uses the factor 1000, not 255, so its results cannot be compared with those of the two progress
// functions.
i32 AIAPI::hud::getMoviePlaybackCursor(i32 argc, const Value* arguments, Value* results) {
    return MovieNumber(Slot::hud_getMoviePlaybackCursor, argc, arguments, results, &MOVMovie::GetPlaybackCursor,
                       1000.0f);
}

i32 AIAPI::hud::setMovieTransparentColor(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_setMovieTransparentColor, argc, arguments);
    if (MOVMovie* movie = MovieOf(args)) {
        // Alpha is read as a signed 16-bit value: negative removes the key.
        if (static_cast<i16>(static_cast<u16>(static_cast<u32>(args.Signed(4)) & 0xFFFFu)) < 0) {
            // The test looks at the low 16 bits: -1 gives 0xFFFF and is negative, and so are 32768
            // and 65535. An ordinary alpha of 0 to 255 stays positive and sets the colour below.
            movie->ClearTransparency();
        } else {
            // Argument 4 is read a second time here, now as a byte, together with the three colour
            // channels.
            movie->SetTransparentColor(ColorArguments(args, 1));
        }
    }
    return 0;
}

// The movie stays attached to the component after the stop, so playMovie can be called without
// loading the clip again.
i32 AIAPI::hud::stopMovie(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_stopMovie, argc, arguments);
    if (MOVMovie* movie = MovieOf(args)) {
        movie->Stop();
    }
    return 0;
}

// Has no result: a component without a movie is ignored silently. A script that needs to know
// should look at the result of setMovieClip.
i32 AIAPI::hud::playMovie(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_playMovie, argc, arguments);
    if (MOVMovie* movie = MovieOf(args)) {
        movie->Play();
    }
    return 0;
}

// Like stopping, this keeps the movie attached; the two are separate operations of the movie.
i32 AIAPI::hud::pauseMovie(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::hud_pauseMovie, argc, arguments);
    if (MOVMovie* movie = MovieOf(args)) {
        movie->Pause();
    }
    return 0;
}

// The kind of the component is not tested, and there is no result. Whether the map loaded can be
// seen from getRenderMapName, which keeps giving the old name after a failure.
i32 AIAPI::hud::setRenderMap(i32 argc, const Value* arguments, Value*) {
    SetMap(ScriptAPIArguments(Slot::hud_setRenderMap, argc, arguments), GFXRenderMap::kResourceType,
           &HUDElement::SetRenderMap);
    return 0;
}

i32 AIAPI::hud::getRenderMapName(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getRenderMapName, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    PutResourceName(out, component != nullptr ? component->GetRenderMap() : nullptr);
    return out.Done();
}

// Works like setRenderMap with the type and setter for pixel maps; the two maps are held in
// separate slots of the component.
i32 AIAPI::hud::setPixelMap(i32 argc, const Value* arguments, Value*) {
    SetMap(ScriptAPIArguments(Slot::hud_setPixelMap, argc, arguments), GFXPixelMap::kResourceType,
           &HUDElement::SetPixelMap);
    return 0;
}

i32 AIAPI::hud::getPixelMapName(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getPixelMapName, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    PutResourceName(out, component != nullptr ? component->GetPixelMap() : nullptr);
    return out.Done();
}

// Gives a handle to the map itself, where getPixelMapName gives only its name. The cast is needed
// because the handle kind promises a GFXPixelMap; a component without one gives a handle made from
// null.
i32 AIAPI::hud::getPixelMap(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::hud_getPixelMap, argc, arguments);
    ScriptAPIResults out(results);
    const HUDElement* component = ComponentOf(args);
    out.Handle(AIModelManager::kHandlePixelMap,
               component != nullptr ? dynamic_cast<GFXPixelMap*>(component->GetPixelMap()) : nullptr);
    return out.Done();
}
