// HUDAnimationFactory: the pool of HUD animation objects and the launches.
//
// [SECTION] Helpers
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] Launches
// [SECTION] Handlers

#include "hud/HUDAnimationFactory.h"

#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::N;
using OVXX::S;
using OVXX::table;
using OVXX::user;

namespace {

using namespace model_helpers;

// [SECTION] Helpers

constexpr const char* kPoolObjectModel = "RT_Fwk_HUDAnimation";
// Events to a pooled object name this AI model, while the runtime objects themselves are created
// from kPoolObjectModel.
constexpr const char* kAnimationModel = "HUDAnimation";
// Bounds both Launch::forwarded and the packed array in launch. A launch kind that forwards more
// than 12 arguments needs a larger value here.
constexpr int kMaxForwarded = 12;
// The ID string of a handle whose object is gone (runtime objects never
// have the ID 0).
constexpr const char* kNoObjectID = "00000000";

// Script truth: only nil and the boolean false count as absent. The number 0 and an empty string
// exist, so an optional numeric argument passed as 0 is still taken as given.
bool Exists(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil && !(value.type == AIVariable::kTypeBoolean && !value.IsTrue());
}

bool Missing(const AIVariable& value) {
    return !Exists(value);
}

// Both sides must be strings. Two nil values, or a number and its text, never match, so a
// non-string tag finds no running animation.
bool SameText(const AIVariable& a, const AIVariable& b) {
    return a.type == AIVariable::kTypeString && b.type == AIVariable::kTypeString &&
           std::string(a.ToString()) == b.ToString();
}

// The part of a tag before its first ".".
std::string MenuPrefix(const AIVariable& tag) {
    // A tag that is not a string, or that has no dot, gives an empty prefix. "Shop.Buy" gives
    // "Shop", and "Shop.Buy.Icon" gives "Shop" as well, because only the first dot counts.
    const std::string text = tag.type == AIVariable::kTypeString ? std::string(tag.ToString()) : std::string();
    const size_t at = text.find('.');
    return at == std::string::npos ? std::string() : text.substr(0, at);
}

}  // namespace

// How one launch handler forwards its arguments: the indexes of the launch
// arguments (0 the tag, 1 the caller, 2 the third) passed behind the tag.
struct HUDAnimationFactory::Launch {
    // Sent back to the caller as the last argument of onHUDAnimationEnd, so calling models may
    // compare against this text.
    const char* animationName;
    // Handler of the HUDAnimation model that receives the tag followed by the forwarded arguments.
    const char* startHandler;
    // Zero-based indexes into the launch arguments, in the order the start handler expects them.
    // Entries left out of an initializer are 0, which is the index of the tag.
    int forwarded[kMaxForwarded];
    // Must equal the number of indexes listed. A larger count would forward the tag again through
    // the zero entries, and one above kMaxForwarded would run past the arrays.
    int count;
};

namespace {

using Launch = HUDAnimationFactory::Launch;

// Reads as: launch arguments 2 to 6 go behind the tag, five in all. The caller, argument 1, is
// left out of each row because the factory keeps it for the end report.
constexpr Launch kFade = {"LinearFade", "onStartFade", {2, 3, 4, 5, 6}, 5};
constexpr Launch kScale = {"LinearScale", "onStartScale", {2, 3, 4, 5, 6, 7, 8}, 7};
// The factory takes the loop flag before the angle and passes it after.
constexpr Launch kRotate = {"Rotate", "onStartRotate", {2, 4, 3}, 3};
constexpr Launch kKorvaMana = {"KorvaMana", "onStartKorvaMana", {2}, 1};
// The fourth argument is not used.
constexpr Launch kTranslate = {"Translate", "onStartTranslation", {2, 4, 5, 6}, 4};
constexpr Launch kBlinkColor = {"BlinkColor", "onStartBlinkWithColor", {2, 3, 4, 5, 6, 7, 8, 9}, 8};
constexpr Launch kSpriteAnim = {"SpriteAnim", "onStartAnimatedSprite", {2, 3, 4, 5, 6}, 5};
constexpr Launch kProgressBar = {"ProgressBar", "onStartProgressBarUpdate", {2, 3}, 2};
constexpr Launch kWithAnimClip = {"AnimationClip", "onStartAnimationWithAnimClip", {2, 3, 4, 5}, 4};
constexpr Launch kIncrementScore = {"IncrementScore", "onStartIncrementScore", {2, 3, 4, 5}, 4};
constexpr Launch kSinusoidalFade = {"SinusoidalFade", "onStartSinusoidalFade", {2, 3, 4, 5, 6, 7, 8}, 7};
constexpr Launch kSinusoidalScale = {"SinusoidalScale", "onStartSinusoidalScale", {2, 3, 4, 5, 6, 7, 8, 9}, 8};
constexpr Launch kSinusoidalShake = {"SinusoidalShake", "onStartSinusoidalShake", {2, 3, 4, 5, 6, 7, 8}, 7};
constexpr Launch kInterpolateColor = {"InterpolateColor", "onStartInterpolateColor", {2, 3, 4, 5, 6, 7, 8}, 7};
// The longest row: 11 of the 12 places are in use, so one more argument still fits without raising
// kMaxForwarded.
constexpr Launch kSinusoidalColorChange = {
    "SinusoidalColorChange", "onStartSinusoidalColorChange", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 11};

}  // namespace

// [SECTION] Tables

#define HUDFACTORY_HANDLER(name) OVXX_HANDLER_ENTRY(HUDAnimationFactory, name)

// The factory has no states, so the table holds nothing but its closing entry. Its work is done
// entirely in handlers.
const OVXX::StateDescriptor* HUDAnimationFactory::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* HUDAnimationFactory::GetHandlers() {
    // Static storage keeps the table valid after the return. The entry with the null pointer
    // closes it, so new handlers go before that one.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        HUDFACTORY_HANDLER(onStart),
        HUDFACTORY_HANDLER(onAnimationEnd),
        HUDFACTORY_HANDLER(onStopHUDAnimation),
        HUDFACTORY_HANDLER(onStopAllHUDAnimation),
        HUDFACTORY_HANDLER(onLaunchHUDAnimationFade),
        HUDFACTORY_HANDLER(onLaunchHUDAnimationScale),
        HUDFACTORY_HANDLER(onLaunchHUDAnimationRotate),
        HUDFACTORY_HANDLER(onLaunchHUDAnimationKorvaMana),
        HUDFACTORY_HANDLER(onLaunchHUDAnimationTranslate),
        HUDFACTORY_HANDLER(onLaunchHUDSpecificShopButton),
        HUDFACTORY_HANDLER(onLaunchHUDAnimationBlinkColor),
        HUDFACTORY_HANDLER(onLaunchHUDAnimationSpriteAnim),
        HUDFACTORY_HANDLER(onLaunchHUDAnimationProgressBar),
        HUDFACTORY_HANDLER(onStopAllHUDAnimationShopButton),
        HUDFACTORY_HANDLER(onLaunchHUDAnimationWithAnimClip),
        HUDFACTORY_HANDLER(onLaunchHUDAnimationIncrementScore),
        HUDFACTORY_HANDLER(onLaunchHUDAnimationSinusoidalFade),
        HUDFACTORY_HANDLER(onStopHUDAnimationShopButtonOfMenu),
        HUDFACTORY_HANDLER(onLaunchHUDAnimationSinusoidalScale),
        HUDFACTORY_HANDLER(onLaunchHUDAnimationSinusoidalShake),
        HUDFACTORY_HANDLER(onLaunchHUDAnimationInterpolateColor),
        HUDFACTORY_HANDLER(onLaunchHUDAnimationSinusoidalColorChange),
        {"", nullptr}};
    return kHandlers;
}

#undef HUDFACTORY_HANDLER

const OVXX::VariableDescriptor* HUDAnimationFactory::GetVariables() {
    // The names must match the strings given to GetVariable letter for letter; note that
    // htAnimationNameByHashcode has a small "c" where the other tables have "HashCode". The four
    // hashtables share one key, the ID string of a lent object: htCurrentObjectInAnimation says
    // which objects are out, and the others hold the tag, caller and animation name of that
    // launch.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nPoolSize", kNumber},
                                                              {"tShakeCoords", kTable},
                                                              {"tShopButtons", kTable},
                                                              {"tAnimObjectPool", kTable},
                                                              {"htCallingModelByHashCode", kHashtable},
                                                              {"htTagComponentByHashCode", kHashtable},
                                                              {"htAnimationNameByHashcode", kHashtable},
                                                              {"htCurrentObjectInAnimation", kHashtable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(HUDAnimationFactory)

// [SECTION] Model functions

AIVariable HUDAnimationFactory::takeObjectFromPool() {
    // Lends the first live object of the pool and records it under its ID. From here until
    // resetObjectAnimation the object is in htCurrentObjectInAnimation and not in tAnimObjectPool,
    // which keeps it from being lent twice.
    const AIVariable pool = GetVariable(S("tAnimObjectPool"));
    // Limits the warning to one per call, however many dead handles are skipped.
    bool warnedDead = false;
    while (!table.isEmpty(pool).IsTrue()) {
        const AIVariable object = table.getFirst(pool);
        // Removed before the handle is checked, so a dead one leaves the pool for good and the
        // loop gets shorter on each pass.
        table.removeFirst(pool);
        const AIVariable id = OVXX::object.getIDString(object);
        if (id.type != AIVariable::kTypeString || std::string(id.ToString()) == kNoObjectID) {
            // Its object went with its scene: skipped, never lent.
            if (!warnedDead) {
                OVXX::log.warning(S("[HUD] HUDAnimationFactory.takeObjectFromPool: a pool object is gone, skipped"));
                warnedDead = true;
            }
            continue;
        }
        hashtable.add(GetVariable(S("htCurrentObjectInAnimation")), id, object);
        return object;
    }
    OVXX::log.warning(S("[HUD] Error not enought object in the animation hud pool"));
    return OVXX::kNil;
}

// Takes an object and files the launch under its ID, so that onAnimationEnd can later work from
// the ID alone. Returns nil when the pool has nothing left to lend.
AIVariable HUDAnimationFactory::getAnimationObject(const AIVariable& sTag, const AIVariable& sCallingModel,
                                                   const AIVariable& sAnimationName) {
    const AIVariable object = takeObjectFromPool();
    if (Exists(object)) {
        const AIVariable id = OVXX::object.getIDString(object);
        hashtable.add(GetVariable(S("htTagComponentByHashCode")), id, sTag);
        // The name is needed only for the report to the caller. Without a caller neither entry is
        // made, and onAnimationEnd then sends nothing.
        if (Exists(sCallingModel)) {
            hashtable.add(GetVariable(S("htAnimationNameByHashcode")), id, sAnimationName);
            hashtable.add(GetVariable(S("htCallingModelByHashCode")), id, sCallingModel);
        }
        return object;
    }
    OVXX::log.warning(S("[HUD] No animation launched, no object in the pool"));
    // A caller waiting for the end gets it at once, although nothing ran; otherwise a sequence
    // chained on onHUDAnimationEnd would stop here.
    if (Exists(sCallingModel)) {
        user.sendEvent(GetLinkedUser(), sCallingModel, S("onHUDAnimationEnd"), sTag, sAnimationName);
    }
    return OVXX::kNil;
}

// Tells whether no lent object is working on the component. The animation name is ignored, so an
// animation of any kind makes the component busy. The tags are keyed by object ID, not by tag,
// which is why all entries have to be scanned.
bool HUDAnimationFactory::isComponentFree(const AIVariable& sTag, const AIVariable&) {
    const AIVariable tags = GetVariable(S("htTagComponentByHashCode"));
    const AIVariable lent = GetVariable(S("htCurrentObjectInAnimation"));
    const int count = OVXX::ToCount(hashtable.getSize(tags));
    for (int i = 0; i < count; ++i) {
        const AIVariable at = N(static_cast<float>(i));
        if (SameText(hashtable.getAt(tags, at), sTag) && Exists(hashtable.get(lent, hashtable.getKeyAt(tags, at)))) {
            return false;
        }
    }
    return true;
}

// Ends a loan: clears the four entries of the ID and puts the object back in the pool. Every lent
// object must come through here, or the pool shrinks by one for each launch.
void HUDAnimationFactory::resetObjectAnimation(const AIVariable& sHashCode) {
    const AIVariable lent = GetVariable(S("htCurrentObjectInAnimation"));
    const AIVariable object = hashtable.get(lent, sHashCode);
    // A second end report for the same ID finds no loan and stops here, so one object cannot enter
    // the pool twice and be shared by two animations.
    if (!Exists(object)) {
        OVXX::log.error(
            S("[HUD] Error when try to put an animation object in the pool -> "
              "HUDAnimationFactory.resetObjectAnimation"));
        return;
    }
    // The handle was read above because this removal drops the entry it came from.
    hashtable.remove(lent, sHashCode);
    hashtable.remove(GetVariable(S("htCallingModelByHashCode")), sHashCode);
    hashtable.remove(GetVariable(S("htTagComponentByHashCode")), sHashCode);
    hashtable.remove(GetVariable(S("htAnimationNameByHashcode")), sHashCode);
    table.add(GetVariable(S("tAnimObjectPool")), object);
}

// [SECTION] Launches

int HUDAnimationFactory::launch(const Launch& kind, int argumentCount, const AIVariable* arguments) {
    // Common path of the launch handlers: check the component and the arguments, borrow an object,
    // then send it the start event. The checks come before the loan, since an object taken and
    // never started would not report an end and so would not return. A launch refused by a check
    // sends the caller no onHUDAnimationEnd; only an empty pool does.
    const AIVariable tag = Arg(argumentCount, arguments, 0);
    if (!Exists(hud.getComponent(GetLinkedUser(), tag))) {
        OVXX::log.message(S("Try to do an animation with a nil component"));
        return 0;
    }
    // Counts from 1, unlike Arg and Launch::forwarded: a(3) is arguments[2].
    const auto a = [&](int n) { return Arg(argumentCount, arguments, n - 1); };
    // Kinds are told apart by address, so launch must be given the constants themselves; a copy
    // with the same contents would skip these checks. A sprite animation needs at least one of
    // a(3) and a(5) and at least one of a(6) and a(7). With a(3) and a(7) alone it passes; with
    // a(3) and a(5) but neither a(6) nor a(7) it is refused.
    if (&kind == &kSpriteAnim && ((Missing(a(3)) && Missing(a(5))) || (Missing(a(6)) && Missing(a(7))))) {
        OVXX::log.warning(S("Not enought parameters when try to launch animation : onLaunchHUDAnimationSpriteAnim"));
        return 0;
    }
    // One of the two is enough; the launch is refused only when both are nil or false.
    if (&kind == &kSinusoidalScale && Missing(a(8)) && Missing(a(9))) {
        OVXX::log.warning(S("Not enought parameter when you try to start a sinusoidal scale."));
        return 0;
    }
    if (&kind == &kSinusoidalShake && Missing(a(7))) {
        OVXX::log.warning(S("Not enought parameter when you try to start a shaking animation."));
        return 0;
    }
    const AIVariable name = S(kind.animationName);
    // Scale alone demands a free component and is dropped without a log line otherwise. The other
    // kinds may run side by side on one component.
    if (&kind == &kScale && !isComponentFree(tag, name)) {
        return 0;
    }
    const AIVariable object = getAnimationObject(tag, Arg(argumentCount, arguments, 1), name);
    if (!Exists(object)) {
        return 0;
    }
    // Four fixed places come first: the target object, the model, the handler and the tag. The
    // rest is room for the longest permitted row.
    AIVariable packed[4 + kMaxForwarded];
    packed[0] = object;
    packed[1] = S(kAnimationModel);
    packed[2] = S(kind.startHandler);
    packed[3] = tag;
    for (int i = 0; i < kind.count; ++i) {
        // For kRotate, launch arguments 2, 4 and 3 land in packed[4], packed[5] and packed[6],
        // which is how the loop flag and the angle change places.
        packed[4 + i] = Arg(argumentCount, arguments, kind.forwarded[i]);
    }
    // The number of arguments differs by kind and is known only at run time, so the call goes
    // through the slot with an explicit count: 4 + 5 = 9 for a fade, 4 + 11 = 15 for a sinusoidal
    // colour change.
    OVXX::CallScriptAPI(OVXX::Slot::object_sendEvent, 4 + kind.count, packed, nullptr);
    return 0;
}

// Like the launch handlers after it, this one only picks its row. It passes the constant by
// reference, which the address comparisons in launch depend on.
int HUDAnimationFactory::onLaunchHUDAnimationFade(int argumentCount, const AIVariable* arguments) {
    return launch(kFade, argumentCount, arguments);
}
// Has no effect while the component already has an animation running; stop that one first or wait
// for its end.
int HUDAnimationFactory::onLaunchHUDAnimationScale(int argumentCount, const AIVariable* arguments) {
    return launch(kScale, argumentCount, arguments);
}
int HUDAnimationFactory::onLaunchHUDAnimationRotate(int argumentCount, const AIVariable* arguments) {
    return launch(kRotate, argumentCount, arguments);
}
int HUDAnimationFactory::onLaunchHUDAnimationKorvaMana(int argumentCount, const AIVariable* arguments) {
    return launch(kKorvaMana, argumentCount, arguments);
}
int HUDAnimationFactory::onLaunchHUDAnimationTranslate(int argumentCount, const AIVariable* arguments) {
    return launch(kTranslate, argumentCount, arguments);
}
int HUDAnimationFactory::onLaunchHUDAnimationBlinkColor(int argumentCount, const AIVariable* arguments) {
    return launch(kBlinkColor, argumentCount, arguments);
}
// Arguments 2 to 6 are partly optional; launch checks which combinations will do before it borrows
// an object.
int HUDAnimationFactory::onLaunchHUDAnimationSpriteAnim(int argumentCount, const AIVariable* arguments) {
    return launch(kSpriteAnim, argumentCount, arguments);
}
int HUDAnimationFactory::onLaunchHUDAnimationProgressBar(int argumentCount, const AIVariable* arguments) {
    return launch(kProgressBar, argumentCount, arguments);
}
int HUDAnimationFactory::onLaunchHUDAnimationWithAnimClip(int argumentCount, const AIVariable* arguments) {
    return launch(kWithAnimClip, argumentCount, arguments);
}
int HUDAnimationFactory::onLaunchHUDAnimationIncrementScore(int argumentCount, const AIVariable* arguments) {
    return launch(kIncrementScore, argumentCount, arguments);
}
int HUDAnimationFactory::onLaunchHUDAnimationSinusoidalFade(int argumentCount, const AIVariable* arguments) {
    return launch(kSinusoidalFade, argumentCount, arguments);
}
int HUDAnimationFactory::onLaunchHUDAnimationSinusoidalScale(int argumentCount, const AIVariable* arguments) {
    return launch(kSinusoidalScale, argumentCount, arguments);
}
// Also reached by event name from onLaunchHUDSpecificShopButton, so a change in the argument order
// has to be made there too.
int HUDAnimationFactory::onLaunchHUDAnimationSinusoidalShake(int argumentCount, const AIVariable* arguments) {
    return launch(kSinusoidalShake, argumentCount, arguments);
}
int HUDAnimationFactory::onLaunchHUDAnimationInterpolateColor(int argumentCount, const AIVariable* arguments) {
    return launch(kInterpolateColor, argumentCount, arguments);
}
int HUDAnimationFactory::onLaunchHUDAnimationSinusoidalColorChange(int argumentCount, const AIVariable* arguments) {
    return launch(kSinusoidalColorChange, argumentCount, arguments);
}

// [SECTION] Handlers

int HUDAnimationFactory::onStart(int, const AIVariable*) {
    // Fills the pool with runtime objects of user 0's scene. Without a scene the pool is not
    // filled, and launches then take the empty-pool path of getAnimationObject.
    const AIVariable scene = user.getScene(application.getUserAt(N(0.0f)));
    if (!Exists(scene)) {
        OVXX::log.error(S("No scene found for user 0 in HUDAnimationFactory.onInit"));
        return 0;
    }
    const AIVariable pool = GetVariable(S("tAnimObjectPool"));
    // Drops handles left from an earlier start, so that running this handler again does not pile
    // new objects on old ones.
    table.empty(pool);
    // The size is pack data: a huge one would stall the start for ever.
    constexpr int kMaxPoolSize = 256;
    int last = OVXX::ToCount(GetVariable(S("nPoolSize")));
    if (last > kMaxPoolSize) {
        OVXX::log.warning(S("[HUD] HUDAnimationFactory.onStart: nPoolSize is capped at 256"));
        last = kMaxPoolSize;
    }
    for (int i = 0; i <= last; ++i) {
        const AIVariable object = OVXX::scene.createRuntimeObject(scene, S(kPoolObjectModel));
        // An object that could not be created is left out; the pool is then smaller than asked,
        // but holds no nil entries.
        if (Exists(object)) {
            table.add(pool, object);
        }
    }
    return 0;
}

// (sHashCode)
int HUDAnimationFactory::onAnimationEnd(int argumentCount, const AIVariable* arguments) {
    const AIVariable id = Arg(argumentCount, arguments, 0);
    // All three values are read before resetObjectAnimation, which removes them from the tables.
    const AIVariable caller = hashtable.get(GetVariable(S("htCallingModelByHashCode")), id);
    const AIVariable tag = hashtable.get(GetVariable(S("htTagComponentByHashCode")), id);
    const AIVariable name = hashtable.get(GetVariable(S("htAnimationNameByHashcode")), id);
    // The object is back in the pool before the caller hears of the end, so a launch made in
    // answer to onHUDAnimationEnd can already use it.
    resetObjectAnimation(id);
    // No caller is found when the launch gave none or when a stop handler removed it, and the end
    // then stays silent.
    if (Exists(caller)) {
        user.sendEvent(GetLinkedUser(), caller, S("onHUDAnimationEnd"), tag, name);
    }
    return 0;
}

// (sComponentTag)
int HUDAnimationFactory::onStopHUDAnimation(int argumentCount, const AIVariable* arguments) {
    const AIVariable tag = Arg(argumentCount, arguments, 0);
    const AIVariable tags = GetVariable(S("htTagComponentByHashCode"));
    const AIVariable lent = GetVariable(S("htCurrentObjectInAnimation"));
    const int count = OVXX::ToCount(hashtable.getSize(tags));
    // The scan goes on after a match, because several animations can run on one component and each
    // has its own object and entry.
    for (int i = 0; i < count; ++i) {
        const AIVariable at = N(static_cast<float>(i));
        if (!SameText(hashtable.getAt(tags, at), tag)) {
            continue;
        }
        const AIVariable key = hashtable.getKeyAt(tags, at);
        const AIVariable object = hashtable.get(lent, key);
        if (Exists(object)) {
            // Name and caller go before the stop event, since stopping makes the object report its
            // end and onAnimationEnd would otherwise notify the caller. The tag and the loan must
            // stay: resetObjectAnimation needs the loan to return the object to the pool.
            hashtable.remove(GetVariable(S("htAnimationNameByHashcode")), key);
            hashtable.remove(GetVariable(S("htCallingModelByHashCode")), key);
            OVXX::object.sendEventImmediate(object, S(kAnimationModel), S("onStopAnimation"));
        } else {
            OVXX::log.warning(
                S("[HUDAnimationFactory -> onStopHUDAnimation] Error when try to stop animation of component : "), tag);
        }
    }
    return 0;
}

// Asks every lent object to stop, whatever its component. As in onStopHUDAnimation, callers are
// forgotten first and so get no onHUDAnimationEnd, while the objects return to the pool through
// their own end reports.
int HUDAnimationFactory::onStopAllHUDAnimation(int, const AIVariable*) {
    const AIVariable tags = GetVariable(S("htTagComponentByHashCode"));
    const AIVariable lent = GetVariable(S("htCurrentObjectInAnimation"));
    const int count = OVXX::ToCount(hashtable.getSize(tags));
    for (int i = 0; i < count; ++i) {
        const AIVariable key = hashtable.getKeyAt(tags, N(static_cast<float>(i)));
        const AIVariable object = hashtable.get(lent, key);
        if (Exists(object)) {
            hashtable.remove(GetVariable(S("htAnimationNameByHashcode")), key);
            hashtable.remove(GetVariable(S("htCallingModelByHashCode")), key);
            OVXX::object.sendEvent(object, S(kAnimationModel), S("onStopAnimation"));
        } else {
            OVXX::log.warning(S("No component find when you try to stop All animation "));
        }
    }
    return 0;
}

// (sButtonTag, sCallingModel, nDelay)
int HUDAnimationFactory::onLaunchHUDSpecificShopButton(int argumentCount, const AIVariable* arguments) {
    const AIVariable tag = Arg(argumentCount, arguments, 0);
    AIVariable delay = Arg(argumentCount, arguments, 2);
    // A delay of nil or false becomes 0, so postEvent gets a number when the argument is left out.
    if (Missing(delay)) {
        delay = N(0.0f);
    }
    OVXX::log.message(S("Animate button "), tag, S(" with "), delay, S(" delay."));
    // Listed at once, before the delayed launch runs. The tag stays here even after its animation
    // ends, until one of the two shop button stop handlers removes it.
    table.add(GetVariable(S("tShopButtons")), tag);
    // The values line up with the indexes in kSinusoidalShake: tag 0, caller 1, then 4, 0.2, 10,
    // 20, 0.1, true and true as 2 to 8. The 0.1 is argument 6, the a(7) without which launch
    // refuses a shake.
    user.postEvent(GetLinkedUser(), delay, S("HUDAnimationFactory"), S("onLaunchHUDAnimationSinusoidalShake"), tag,
                   Arg(argumentCount, arguments, 1), N(4.0f), N(0.2f), N(10.0f), N(20.0f), N(0.1f), B(true), B(true));
    return 0;
}

// Empties the button list from the front and sends a stop for each tag. A tag listed twice is
// stopped twice; the second request does nothing if no entry with that tag is left.
int HUDAnimationFactory::onStopAllHUDAnimationShopButton(int, const AIVariable*) {
    const AIVariable buttons = GetVariable(S("tShopButtons"));
    while (!table.isEmpty(buttons).IsTrue()) {
        user.sendEventImmediate(GetLinkedUser(), S("HUDAnimationFactory"), S("onStopHUDAnimation"),
                                table.getFirst(buttons));
        table.removeFirst(buttons);
    }
    return 0;
}

// (sMenuTag)
int HUDAnimationFactory::onStopHUDAnimationShopButtonOfMenu(int argumentCount, const AIVariable* arguments) {
    const AIVariable buttons = GetVariable(S("tShopButtons"));
    const AIVariable menu = Arg(argumentCount, arguments, 0);
    if (table.isEmpty(buttons).IsTrue() || Missing(menu)) {
        return 0;
    }
    // The menu tag is cut at its first dot just like the button tags, so "Shop.Root" selects
    // "Shop.Buy" and "Shop.Sell" but not "Bag.Buy".
    const std::string prefix = MenuPrefix(menu);
    int i = 0;
    // The size is read anew on each pass because the loop removes entries.
    while (i < OVXX::ToCount(table.getSize(buttons))) {
        const AIVariable at = N(static_cast<float>(i));
        const AIVariable button = table.getAt(buttons, at);
        if (MenuPrefix(button) == prefix) {
            user.sendEventImmediate(GetLinkedUser(), S("HUDAnimationFactory"), S("onStopHUDAnimation"), button);
            // The next button moves into this place, so the index stays. With matches at 1 and 2,
            // removing 1 brings the other to 1; stepping on would miss it.
            table.removeAt(buttons, at);
        } else {
            ++i;
        }
    }
    return 0;
}
