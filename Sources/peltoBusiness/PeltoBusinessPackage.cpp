/*
 * Translates script calls into calls on the engine's statistics logger, advertiser collection and
 * notification service. A handler wraps its raw arguments in ScriptArgs, finds its service through
 * one of the lookup helpers, and either returns 0 or writes one answer through ScriptResults. A
 * missing engine or service is an ordinary case: commands then do nothing and queries give a fixed
 * fallback. Nothing is kept here between calls, so the state lives in the services themselves.
 */
#include "peltoBusiness/PeltoBusinessPackage.h"

#include <string>

#include "Common/pEngine/Core/FrameworkLog.h"
#include "Common/pEngine/Core/ScriptArgs.h"
#include "Common/pEngine/Core/ScriptResults.h"
#include "Common/pEngine/Game/AdvertiserCollection.h"
#include "Common/pEngine/Game/GameEngine.h"
#include "Common/pEngine/Game/NotificationService.h"
#include "Common/pEngine/Game/StatisticsLogger.h"

using Value = OVXX::AIVariable;

// This has to stay a macro: __FILE__ and __LINE__ expand where it is used, so the log names the
// calling handler's line. In a function they would name the function itself.
#define BUSINESS_INFO(...) pEngine::Log(pEngine::kLogInfo, pEngine::kLogGeneral, __FILE__, "", __LINE__, __VA_ARGS__)

// [SECTION] statistics
// [SECTION] the offer wall
// [SECTION] notifications
// [SECTION] descriptors

namespace {

// The instance is fetched anew on each call and may be null. A cached pointer would miss an engine
// that is created or replaced later.
GameEngine* Engine() {
    return GameEngine::GetInstance();
}

// Null has two sources here, no engine or an engine without a collection. Callers need a single
// test on the returned pointer and can't tell the two apart.
AdvertiserCollection* Advertisers() {
    GameEngine* engine = Engine();
    return engine != nullptr ? engine->GetAdvertiserCollection() : nullptr;
}

// Like Advertisers(), folds a missing engine and a missing logger into one null, which the
// statistics handlers take as "drop the event".
StatisticsLogger* Statistics() {
    GameEngine* engine = Engine();
    return engine != nullptr ? engine->GetStatisticsLogger() : nullptr;
}

// The two notification handlers treat a null from here differently: the setter does nothing, the
// getter answers true.
NotificationService* Notifications() {
    GameEngine* engine = Engine();
    return engine != nullptr ? engine->GetNotificationService() : nullptr;
}

// ---- statistics ----

i32 InhibStats(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    if (StatisticsLogger* logger = Statistics()) {
        // The flag is handed to the logger and not stored here, so the log handlers below still
        // make their calls while inhibited. Holding events back is the logger's part.
        logger->SetInhibited(in.IsTrue(0));
    }
    return 0;
}

// Pairs (name, value) from argument first on, count pairs at most: a text
// name with a text or number value; a later name replaces the earlier value.
StatisticsLogger::Parameters ReadParameters(const pEngine::ScriptArgs& in, i32 first, i32 count) {
    StatisticsLogger::Parameters parameters;
    // The loop runs over count pairs, not over the arguments really passed, and so relies on
    // ScriptArgs to answer the type checks for indexes past the end.
    for (i32 pair = 0; pair < count; ++pair) {
        const i32 name = first + 2 * pair;
        // A pair that fails the check is skipped and the next ones are still read. With first = 2
        // and the arguments ("start", true, "level", 3, nil, 5, "mode", "hard"), pair 0 at 2 and 3
        // is kept, pair 1 at 4 and 5 is dropped, and pair 2 at 6 and 7 is kept.
        if (in.IsString(name) && (in.IsString(name + 1) || in.IsNumber(name + 1))) {
            // Values are stored as text whatever their script type: Text() converts a number. The
            // name must already be a string, so a number in the name's place drops the pair.
            parameters[in.Text(name)] = in.Text(name + 1);
        }
    }
    return parameters;
}

// The null test matters because building a std::string from a null pointer is undefined. An event
// whose name can't be read is still passed on, under the name "".
std::string EventName(const pEngine::ScriptArgs& in) {
    const char* text = in.Text(0);
    return text != nullptr ? text : "";
}

i32 LogEventForStat(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    // The pairs start after the event name and the timed flag. Ten pairs reach from argument 2 to
    // argument 21, more than the longest descriptor needs: its nine pairs end at argument 19.
    const StatisticsLogger::Parameters parameters = ReadParameters(in, 2, 10);
    if (StatisticsLogger* logger = Statistics()) {
        // The second argument marks a timed event, the kind that StopLogEventForStat later ends by
        // the same name.
        logger->LogEvent(EventName(in), in.IsTrue(1), parameters);
    }
    return 0;
}

i32 StopLogEventForStat(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    // There is no timed flag here, so the pairs start at 1, one place earlier than in
    // LogEventForStat. Nine pairs reach argument 18, while the longest descriptor ends at 16. A
    // change to one handler's offset must not be copied to the other.
    const StatisticsLogger::Parameters parameters = ReadParameters(in, 1, 9);
    if (StatisticsLogger* logger = Statistics()) {
        logger->EndTimedEvent(EventName(in), parameters);
    }
    return 0;
}

// The answer is a constant, so neither the arguments nor the engine are consulted and the call
// works before an engine exists.
i32 IsQrtEnable(i32, const Value*, Value* results) {
    pEngine::ScriptResults out(results);
    out.Boolean(false);
    return out.Done();
}

// ---- the offer wall ----

i32 OnShowOffer(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    // Logged before the lookup, so the request leaves a trace even when there is no collection to
    // serve it.
    BUSINESS_INFO("peltoBusiness.onShowOffer");
    AdvertiserCollection* advertisers = Advertisers();
    pEngine::ScriptResults out(results);
    // The && keeps the call from being made on a null collection; the script then reads false, the
    // same answer as for an offer that could not be shown.
    out.Boolean(advertisers != nullptr && advertisers->onShowOffer(in.Int(0)));
    return out.Done();
}

i32 OnRetrieveGains(i32, const Value*, Value* results) {
    AdvertiserCollection* advertisers = Advertisers();
    pEngine::ScriptResults out(results);
    // Script numbers are floats, which hold whole numbers exactly up to 16,777,216. A gain of
    // 16,777,217 would reach the script as 16,777,216.
    out.Number(static_cast<float>(advertisers != nullptr ? advertisers->onRetrieveGains() : 0));
    return out.Done();
}

i32 HasEarnedSomething(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    AdvertiserCollection* advertisers = Advertisers();
    pEngine::ScriptResults out(results);
    // Asks about one advertiser, unlike onRetrieveGains, which takes no argument. A missing
    // collection reads as 0, which a script can't tell from no gains.
    out.Number(static_cast<float>(advertisers != nullptr ? advertisers->hasEarnedSomething(in.Int(0)) : 0));
    return out.Done();
}

i32 IsOfferAvailable(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    AdvertiserCollection* advertisers = Advertisers();
    pEngine::ScriptResults out(results);
    // False also covers a missing collection, so a script that hides its offer button on false
    // needs no separate test for the engine.
    out.Boolean(advertisers != nullptr && advertisers->isOfferAvailable(in.Int(0)));
    return out.Done();
}

i32 GetNbAvailableAdvertiser(i32, const Value*, Value* results) {
    AdvertiserCollection* advertisers = Advertisers();
    pEngine::ScriptResults out(results);
    // The 0 for a missing collection makes a script loop over getAdvertiserAt run no rounds at
    // all.
    out.Number(static_cast<float>(advertisers != nullptr ? advertisers->getNbAvailableAdvertiser() : 0));
    return out.Done();
}

// The offset: negative values give 0.
i32 GetAdvertiserAt(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    AdvertiserCollection* advertisers = Advertisers();
    pEngine::ScriptResults out(results);
    // The fallback is kAdvertiserNone and not a plain 0, so that a script can compare the answer
    // with the constant of that name exported below. The casts to float match the form in which
    // that constant is published.
    out.Number(static_cast<float>(advertisers != nullptr ? advertisers->getAdvertiserAt(in.UInt(0))
                                                         : AdvertiserCollection::kAdvertiserNone));
    return out.Done();
}

i32 IsAdvertiserAvailable(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    AdvertiserCollection* advertisers = Advertisers();
    pEngine::ScriptResults out(results);
    // The argument is an advertiser's id, as given by getAdvertiserAt or the kAdvertiser
    // constants, not an offset into the list.
    out.Boolean(advertisers != nullptr && advertisers->isAdvertiserAvailable(in.Int(0)));
    return out.Done();
}

// ---- notifications ----

i32 SetNotificationEnabled(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    // Read once into a local so that the logged value and the value applied can't differ.
    const bool enable = in.IsTrue(0);
    BUSINESS_INFO("peltoBusiness.setNotificationEnabled(%s)", enable ? "true" : "false");
    // Without a service the request is logged and then lost. After setNotificationEnabled(false)
    // in that state, getNotificationEnabled still answers true.
    if (NotificationService* service = Notifications()) {
        service->SetEnabled(enable);
    }
    return 0;
}

// Without a service the notifications read as on.
i32 GetNotificationEnabled(i32, const Value*, Value* results) {
    NotificationService* service = Notifications();
    // The null test must come first: || stops there, so IsEnabled() isn't called on a null
    // service.
    const bool enabled = service == nullptr || service->IsEnabled();
    BUSINESS_INFO("peltoBusiness.getNotificationEnabled(%s)", enabled ? "true" : "false");
    pEngine::ScriptResults out(results);
    out.Boolean(enabled);
    return out.Done();
}

// ---- descriptors ----

// logEventForStat stands once per argument count (2, 4 ... 20) and
// stopLogEventForStat likewise (1, 3 ... 17), as published.
constexpr ScriptPackageFunction kFunctions[] = {
    {"inhibStats", &InhibStats, "", "bInhib", "If set to true, no events will be sent", 0},
    {"logEventForStat", &LogEventForStat, "", "sEventName, bIsTimedEvent", "", 0},
    {"logEventForStat", &LogEventForStat, "", "sEventName, bIsTimedEvent, ParamName1, ParamVal1", "", 0},
    {"logEventForStat", &LogEventForStat, "", "sEventName, bIsTimedEvent, ParamName1, ParamVal1, ParamName2, ParamVal2",
     "", 0},
    {"logEventForStat", &LogEventForStat, "",
     "sEventName, bIsTimedEvent, ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4", "", 0},
    {"logEventForStat", &LogEventForStat, "",
     "sEventName, bIsTimedEvent, ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4, ParamName5, "
     "ParamVal5",
     "", 0},
    {"logEventForStat", &LogEventForStat, "",
     "sEventName, bIsTimedEvent, ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4, ParamName5, "
     "ParamVal5, ParamName6, ParamVal6",
     "", 0},
    {"logEventForStat", &LogEventForStat, "",
     "sEventName, bIsTimedEvent, ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4, ParamName5, "
     "ParamVal5, ParamName6, ParamVal6, ParamName7, ParamVal7",
     "", 0},
    {"logEventForStat", &LogEventForStat, "",
     "sEventName, bIsTimedEvent, ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4, ParamName5, "
     "ParamVal5, ParamName6, ParamVal6, ParamName7, ParamVal7, ParamName8, ParamVal8",
     "", 0},
    {"logEventForStat", &LogEventForStat, "",
     "sEventName, bIsTimedEvent, ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4, ParamName5, "
     "ParamVal5, ParamName6, ParamVal6, ParamName7, ParamVal7, ParamName8, ParamVal8, ParamName9, ParamVal9",
     "", 0},
    {"logEventForStat", &LogEventForStat, "",
     "sEventName, bIsTimedEvent, ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4, ParamName5, "
     "ParamVal5, ParamName6, ParamVal6, ParamName7, ParamVal7, ParamName8, ParamVal8, ParamName9, ParamVal9, "
     "ParamName10, ParamVal10",
     "", 0},
    {"stopLogEventForStat", &StopLogEventForStat, "", "sEventName", "", 0},
    {"stopLogEventForStat", &StopLogEventForStat, "", "sEventName,  ParamName1, ParamVal1", "", 0},
    {"stopLogEventForStat", &StopLogEventForStat, "", "sEventName,  ParamName1, ParamVal1, ParamName2, ParamVal2", "",
     0},
    {"stopLogEventForStat", &StopLogEventForStat, "",
     "sEventName,  ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4", "", 0},
    {"stopLogEventForStat", &StopLogEventForStat, "",
     "sEventName,  ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4, ParamName5, ParamVal5", "", 0},
    {"stopLogEventForStat", &StopLogEventForStat, "",
     "sEventName,  ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4, ParamName5, ParamVal5, "
     "ParamName6, ParamVal6",
     "", 0},
    {"stopLogEventForStat", &StopLogEventForStat, "",
     "sEventName,  ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4, ParamName5, ParamVal5, "
     "ParamName6, ParamVal6, ParamName7, ParamVal7",
     "", 0},
    {"stopLogEventForStat", &StopLogEventForStat, "",
     "sEventName,  ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4, ParamName5, ParamVal5, "
     "ParamName6, ParamVal6, ParamName7, ParamVal7, ParamName8, ParamVal8",
     "", 0},
    {"stopLogEventForStat", &StopLogEventForStat, "",
     "sEventName,  ParamName1, ParamVal1, ParamName2, ParamVal2, ParamName3, ParamVal4, ParamName5, ParamVal5, "
     "ParamName6, ParamVal6, ParamName7, ParamVal7, ParamName8, ParamVal8, ParamName9, ParamVal9",
     "", 0},
    {"isQrtEnable", &IsQrtEnable, "bQrtEnable", "", "", 0},
    {"onShowOffer", &OnShowOffer, "bShowOfferOk", "kAdvertiser", "Display the UI of the specified advertiser.", 0},
    {"onRetrieveGains", &OnRetrieveGains, "iAmount", "",
     "Retrieves all the gains of the user. The result should be added to the amout of money the player has.", 0},
    {"hasEarnedSomething", &HasEarnedSomething, "iAmount", "kAdvertiser",
     "Retrieves the last gains of the player. If it is not 0 a poupup should be displayed. This result MUST NOT be "
     "used to credit the user!",
     0},
    {"isOfferAvailable", &IsOfferAvailable, "bOfferAvailable", "kAdvertiser",
     "indicates if we can display a Video/Ad now, don't display the 'get free korvas' if not", 0},
    {"getNbAvailableAdvertiser", &GetNbAvailableAdvertiser, "iNbAvailableAdvertiser", "",
     "Returns the number of available advertiser. Usefull in order to iterates all the advertisers with "
     "getAdvertiserAt().",
     0},
    {"getAdvertiserAt", &GetAdvertiserAt, "kAdvertiser", "iOffset",
     "Returns the id of the advertiser at the specified index (starting from 0). To be used with "
     "getNbAvailableAdvertiser().",
     0},
    {"isAdvertiserAvailable", &IsAdvertiserAvailable, "bAvailable", "kAdvertiser",
     "Returns true if the specified advertiser is available.", 0},
    {"setNotificationEnabled", &SetNotificationEnabled, "", "bEnable",
     "Call this function to enable/disable the system notifications.", 0},
    {"getNotificationEnabled", &GetNotificationEnabled, "bEnable", "",
     "Call this function to check if the system notifications are enabled.", 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

// Values are cast to float because script numbers are floats. A script passes them back as
// kAdvertiser arguments, where in.Int(0) turns them into integers again. The row with a null name
// closes the table; its number is filler.
constexpr ScriptPackageConstant kConstants[] = {
    {"kAdvertiserTapjoy", Value::MakeNumber(static_cast<float>(AdvertiserCollection::kAdvertiserTapjoy)), "", 0},
    {"kAdvertiserFlurry", Value::MakeNumber(static_cast<float>(AdvertiserCollection::kAdvertiserFlurry)), "", 0},
    {"kAdvertiserNone", Value::MakeNumber(static_cast<float>(AdvertiserCollection::kAdvertiserNone)), "", 0},
    {nullptr, Value::MakeNumber(0.0f), nullptr, 0}};

}  // namespace

// Both tables are constants at namespace scope, so the pointers given to the base class stay valid
// for the whole run.
PeltoBusinessPackage::PeltoBusinessPackage() : PluginPackage("peltoBusiness", kFunctions, kConstants) {}
