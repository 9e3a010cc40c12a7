/*
 * Checks script arguments, passes them to the one FacebookFactory and turns its answer into script
 * results. Calls that finish later wrap a model name and a handler name in a new
 * OVXFacebookListener, which this code deletes again when the factory does not take it. The
 * immediate result says only whether the call was accepted. A bad argument list is logged and
 * answered with a fallback before the factory is touched. The two tables at the end bind the
 * functions and result codes to their script names.
 */
#include "peltoFacebook/PeltoFacebookPackage.h"

#include <string>

#include "Common/pEngine/Core/FrameworkLog.h"
#include "Common/pEngine/Core/ScriptArgs.h"
#include "Common/pEngine/Core/ScriptResults.h"
#include "Common/pEngine/Game/Facebook.h"
#include "Common/pEngine/Game/OVXFacebookListener.h"

using Value = OVXX::AIVariable;
using namespace facebook_result;

// [SECTION] argument lists
// [SECTION] status and authentication
// [SECTION] requests
// [SECTION] app requests
// [SECTION] descriptors

namespace {

// Asks for the instance on every call instead of keeping a pointer, and dereferences it without a
// null test, so GetInstance has to return an object by the time a script calls in.
FacebookFactory& Factory() {
    return *FacebookFactory::GetInstance();
}

// ---- argument lists ----

void InvalidArgument(const char* function, const char* what = "invalid argument.") {
    // __FILE__ and __LINE__ expand here, so every report carries this same position and only the
    // function name tells them apart. Nothing is put in the results, so the caller still has to
    // answer its own fallback.
    pEngine::Log(pEngine::kLogError, pEngine::kLogGeneral, __FILE__, "", __LINE__, "peltoFacebook.%s: %s", function,
                 what);
}

// The strict check: a number is refused even though Text could turn it into characters. Most model
// and handler names go through it.
bool IsText(const pEngine::ScriptArgs& in, i32 i) {
    return in.IsString(i);
}

// The lenient check, for arguments where a script may pass 250 as readily as "250"; both reach the
// factory as text through TextOf.
bool IsTextOrNumber(const pEngine::ScriptArgs& in, i32 i) {
    return in.IsString(i) || in.IsNumber(i);
}

// The argument's text; "" when the pool cannot hold a number's.
std::string TextOf(const pEngine::ScriptArgs& in, i32 i) {
    // The null test matters because building a std::string from a null pointer is undefined
    // behaviour.
    const char* text = in.Text(i);
    return text != nullptr ? text : "";
}

// A text result in the string pool; nil when the pool has no room.
void PutText(pEngine::ScriptResults& out, const std::string& text) {
    // The count includes the terminator: for "abc" the size is 3 and 4 characters are asked for.
    // The result must point at the pool copy, since the caller's std::string may be gone by the
    // time the script reads it.
    const char* copy = Value::StringPoolCopyN(static_cast<u32>(text.size()) + 1, text.c_str());
    if (copy != nullptr) {
        out.String(copy);
    } else {
        out.Nil();
    }
}

// Script numbers are floats. A small code such as -95 converts exactly; integers stay exact up to
// 16777216.
i32 PutCode(Value* results, i32 code) {
    pEngine::ScriptResults out(results);
    out.Number(static_cast<float>(code));
    return out.Done();
}

// Used where the script expects a yes or no, including the false that answers a malformed
// Authenticate or isLiked call.
i32 PutBoolean(Value* results, bool value) {
    pEngine::ScriptResults out(results);
    out.Boolean(value);
    return out.Done();
}

// The fallback of the plain queries. Nil is distinct from false or a status number, so a script
// can tell a wrong call from a real answer.
i32 PutNil(Value* results) {
    pEngine::ScriptResults out(results);
    out.Nil();
    return out.Done();
}

// A request with a listener for the model and handler at arguments first
// and first + 1: the listener goes when the request is refused.
template <class Call>
i32 Requested(const pEngine::ScriptArgs& in, i32 first, Value* results, Call call) {
    // Both TextOf temporaries die at the end of this statement, so the listener has to take what
    // it needs from the two pointers inside its constructor. It must exist before the call, which
    // receives it as a parameter.
    auto* listener = new OVXFacebookListener(TextOf(in, first).c_str(), TextOf(in, first + 1).c_str());
    const i32 code = call(Factory(), listener);
    // Ownership turns on this code: after kSuccess the listener belongs to the factory's side and
    // must not be touched here, while after any other code nobody else will free it.
    if (code != kSuccess) {
        delete listener;
    }
    return PutCode(results, code);
}

// ---- status and authentication ----

i32 IsEnabled(i32 argc, const Value*, Value* results) {
    // Even a surplus argument is an error here: isEnabled(nil) has an argc of 1 and answers nil
    // without asking the factory.
    if (argc != 0) {
        InvalidArgument("isEnabled");
        return PutNil(results);
    }
    return PutBoolean(results, Factory().IsEnabled());
}

i32 GetStatus(i32 argc, const Value*, Value* results) {
    if (argc != 0) {
        InvalidArgument("getStatus");
        return PutNil(results);
    }
    return PutCode(results, Factory().GetStatus());
}

// Shared body of checkAccessToken and authorize, which differ only in the factory method given as
// the template argument. It is separate from Requested because these methods report a bool instead
// of a result code.
template <bool (FacebookFactory::*Start)(FacebookListener*)>
i32 Authenticate(const char* name, i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    if (argc != 2 || !IsText(in, 0) || !IsText(in, 1)) {
        InvalidArgument(name);
        return PutBoolean(results, false);
    }
    auto* listener = new OVXFacebookListener(TextOf(in, 0).c_str(), TextOf(in, 1).c_str());
    const bool started = (Factory().*Start)(listener);
    // False means that no answer will follow, so the listener is freed here; on true it has to
    // stay alive for the later callback.
    if (!started) {
        delete listener;
    }
    return PutBoolean(results, started);
}

i32 CheckAccessToken(i32 argc, const Value* args, Value* results) {
    return Authenticate<&FacebookFactory::CheckAccessToken>("checkAccessToken", argc, args, results);
}

i32 Authorize(i32 argc, const Value* args, Value* results) {
    return Authenticate<&FacebookFactory::Authorize>("authorize", argc, args, results);
}

i32 GetUserInfo(i32 argc, const Value*, Value* results) {
    if (argc != 0) {
        InvalidArgument("getUserInfo");
        return PutNil(results);
    }
    pEngine::ScriptResults out(results);
    // The id goes out as text, not as a number, because a float could not hold a long id exactly:
    // 16777217 would already become 16777216.
    PutText(out, Factory().GetUserId());
    return out.Done();
}

// ---- requests ----

i32 UnlockAchievement(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    if (argc != 3 || !IsText(in, 0) || !IsText(in, 1) || !IsText(in, 2)) {
        InvalidArgument("unlockAchievement");
        return PutCode(results, kErrorUnknown);
    }
    // The copy lives in this frame and the lambda captures it by reference. That works because
    // Requested runs the lambda before it returns; a call that stored the lambda would need its
    // own copy.
    const std::string url = TextOf(in, 0);
    return Requested(in, 1, results,
                     [&](FacebookFactory& f, FacebookListener* l) { return f.UnlockAchievement(url, l); });
}

i32 WriteScore(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    // Only the score may be a number. The model and handler at 1 and 2 must be strings, and the
    // factory takes the score as text either way.
    if (argc != 3 || !IsTextOrNumber(in, 0) || !IsText(in, 1) || !IsText(in, 2)) {
        InvalidArgument("writeScore");
        return PutCode(results, kErrorUnknown);
    }
    const std::string score = TextOf(in, 0);
    return Requested(in, 1, results, [&](FacebookFactory& f, FacebookListener* l) { return f.WriteScore(score, l); });
}

i32 RequestLikes(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    if (argc != 2 || !IsText(in, 0) || !IsText(in, 1)) {
        InvalidArgument("requestLikes");
        return PutCode(results, kErrorUnknown);
    }
    // No payload comes first here, so the model and handler start at argument 0 instead of 1.
    return Requested(in, 0, results, [](FacebookFactory& f, FacebookListener* l) { return f.RequestLikes(l); });
}

i32 Like(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    if (argc != 3 || !IsText(in, 0) || !IsText(in, 1) || !IsText(in, 2)) {
        InvalidArgument("like");
        return PutCode(results, kErrorUnknown);
    }
    const std::string url = TextOf(in, 0);
    return Requested(in, 1, results, [&](FacebookFactory& f, FacebookListener* l) { return f.Like(url, l); });
}

// Answers at once, without a listener. False covers a malformed call as well as an object that is
// not liked, and only the log line tells the two apart.
i32 IsLiked(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    if (argc != 1 || !IsText(in, 0)) {
        InvalidArgument("isLiked");
        return PutBoolean(results, false);
    }
    return PutBoolean(results, Factory().IsLiked(TextOf(in, 0)));
}

i32 Post(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    // The argc test comes first and the loop runs only while good holds, so a wrong count or a bad
    // argument stops all further checks. Arguments 0 to 4 must be strings; the model and handler
    // at 5 and 6 may also be numbers.
    bool good = argc == 7 && IsTextOrNumber(in, 5) && IsTextOrNumber(in, 6);
    for (i32 i = 0; good && i < 5; ++i) {
        good = IsText(in, i);
    }
    if (!good) {
        InvalidArgument("post");
        return PutCode(results, kErrorUnknown);
    }
    // All five texts are copied out before Requested builds the listener, in the order that the
    // factory's Post expects them.
    const std::string link = TextOf(in, 0), name = TextOf(in, 1), caption = TextOf(in, 2), description = TextOf(in, 3),
                      picture = TextOf(in, 4);
    return Requested(in, 5, results, [&](FacebookFactory& f, FacebookListener* l) {
        return f.Post(link, name, caption, description, picture, l);
    });
}

// A nil first argument sends to no one in particular.
i32 SendAppRequest(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    // Nil is allowed for the recipient alone. It still has to be passed, since the count must be
    // 5: a script without a recipient calls with nil, message, data, model and handler.
    bool good = argc == 5 && (in.IsNil(0) || IsTextOrNumber(in, 0));
    for (i32 i = 1; good && i < 5; ++i) {
        good = IsTextOrNumber(in, i);
    }
    if (!good) {
        InvalidArgument("sendAppRequest");
        return PutCode(results, kErrorUnknown);
    }
    // Nil is mapped to an empty string explicitly, so the factory always gets a real std::string.
    // A recipient given as a number becomes its text.
    const std::string to = in.IsNil(0) ? std::string() : TextOf(in, 0);
    const std::string message = TextOf(in, 1), data = TextOf(in, 2);
    return Requested(in, 3, results,
                     [&](FacebookFactory& f, FacebookListener* l) { return f.SendAppRequest(to, message, data, l); });
}

// ---- app requests ----

// A refusal because the requests are already being processed answers
// kSuccess but keeps no listener: it goes too.
i32 ProcessAppRequests(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    if (argc != 2 || !IsText(in, 0) || !IsTextOrNumber(in, 1)) {
        InvalidArgument("processAppRequests");
        return PutCode(results, kErrorUnknown);
    }
    FacebookFactory& factory = Factory();
    // Has to be read before ProcessAppRequests: that call may itself start the processing, and a
    // later look would then take a newly accepted listener for a refused one and delete it. No
    // reader counts as not busy.
    const bool busy = factory.GetReader() != nullptr && factory.GetReader()->IsProcessing();
    auto* listener = new OVXFacebookListener(TextOf(in, 0).c_str(), TextOf(in, 1).c_str());
    const i32 code = factory.ProcessAppRequests(listener);
    // This is why Requested is not used here: it would keep the listener on every kSuccess,
    // including the one answered while busy.
    if (code != kSuccess || busy) {
        delete listener;
    }
    return PutCode(results, code);
}

i32 GetAppRequestCount(i32 argc, const Value*, Value* results) {
    if (argc != 0) {
        InvalidArgument("getAppRequestCount");
        // A malformed call answers 0, the same value as an empty list, so a loop over the count
        // simply does not run.
        return PutCode(results, 0);
    }
    return PutCode(results, Factory().GetAppRequestCount());
}

// Always six results: the code, then the request's five texts or nils.
i32 GetAppRequestAt(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    pEngine::ScriptResults out(results);
    // Starts as the failure code, so a malformed call takes the same path as a failed lookup below
    // and still yields a full set of results.
    i32 code = kErrorUnknown;
    FacebookAppRequest request;
    if (argc != 1 || !in.IsNumber(0)) {
        InvalidArgument("getAppRequestAt");
    } else {
        const i32 row = in.Int(0);
        code = Factory().GetAppRequestAt(row, &request);
        if (code != kSuccess) {
            pEngine::Log(pEngine::kLogError, pEngine::kLogGeneral, __FILE__, "", __LINE__,
                         "[Facebook] Could not get app request at row %d.", row);
        }
    }
    out.Number(static_cast<float>(code));
    if (code != kSuccess) {
        // Five nils keep the result count at six, so a script that assigns six variables gets a
        // defined value in each.
        for (int i = 0; i < 5; ++i) {
            out.Nil();
        }
        return out.Done();
    }
    // The order has to match the result names in the descriptor of getAppRequestAt, because
    // scripts receive the values by position. A single text may still come out nil when the pool
    // is full, although the code says success.
    for (const std::string* text :
         {&request.requestId, &request.senderId, &request.senderName, &request.message, &request.data}) {
        PutText(out, *text);
    }
    return out.Done();
}

i32 FlushAppRequest(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    // The request id must be a string, while the model and handler may be numbers. A numeric id is
    // refused instead of being passed on with lost digits.
    if (argc != 3 || !IsText(in, 0) || !IsTextOrNumber(in, 1) || !IsTextOrNumber(in, 2)) {
        InvalidArgument("flushAppRequest", "invalid arguments.");
        return PutCode(results, kErrorUnknown);
    }
    const std::string id = TextOf(in, 0);
    return Requested(in, 1, results, [&](FacebookFactory& f, FacebookListener* l) { return f.FlushAppRequest(id, l); });
}

// ---- descriptors ----

constexpr ScriptPackageFunction kFunctions[] = {
    {"isEnabled", &IsEnabled, "bIsEnabled", "", "Is Facebook available?", 0},
    {"geStatus", &GetStatus, "nStatus", "",
     "Returns the current status. kStatusReady if everything is fine, kStatusAuthError when an authentication error "
     "has been encountered, etc.",
     0},
    {"checkAccessToken", &CheckAccessToken, "bSuccess", "sAIModel, sAIHandlerOnComplete",
     "Should be called to check if a call to authorize is required. Returns true if an access token has been found. "
     "Will try to extend it if needed. Call user event on completion. Event is not called if the access token does "
     "not exist (so when false is returned)",
     0},
    {"authorize", &Authorize, "bSuccess", "sAIModel, sAIHandlerOnComplete",
     "Call this function to authorize Facebook access.", 0},
    {"getUserInfo", &GetUserInfo, "sUserId", "", "Returns the Facebook ID of the current user.", 0},
    {"unlockAchievement", &UnlockAchievement, "nErrorCode", "sAchievement, sAIModel, sAIHandlerOnComplete",
     "Simply pass the URL of the achievement to unlock it.", 0},
    {"writeScore", &WriteScore, "nErrorCode", "sScore, sAIModel, sAIHandlerOnComplete", "The score to publish.", 0},
    {"requestLikes", &RequestLikes, "nErrorCode", "sAIModel, sAIHandlerOnComplete",
     "Call this functions to fetch the likes of the user. Needed for isLiked function to work.", 0},
    {"like", &Like, "nErrorCode", "sObjectURL, sAIModel, sAIHandlerOnComplete",
     "Simply pass the URL of the object to like.", 0},
    {"isLiked", &IsLiked, "bIsLiked", "sId", "Simply pass the id of an object to check if it is liked.", 0},
    {"post", &Post, "nErrorCode", "sLink, sName, sCaption, sDescription, sPicture, sAIModel, sAIHandlerOnComplete",
     "Post a message on the user timeline (with confirmation dialog).", 0},
    {"sendAppRequest", &SendAppRequest, "nErrorCode", "sTo, sMessage, sData, sAIModel, sAIHandlerOnComplete",
     "Send korvas to friends (with confirmation dialog). sTo is a list of user ids (comma-separated strings).", 0},
    {"processAppRequests", &ProcessAppRequests, "nErrorCode", "sAIModel, sAIHandlerOnComplete",
     "Process App Requests, should be called only once on startup.", 0},
    {"getAppRequestCount", &GetAppRequestCount, "nSize", "", "Returns the number of requests.", 0},
    {"getAppRequestAt", &GetAppRequestAt, "nErrorCode, sRequestId, sFromId, sFromName, sMessage, sData", "nRow",
     "Returns the data of the request.", 0},
    {"flushAppRequest", &FlushAppRequest, "nErrorCode", "sRequestId, sAIModel, sAIHandlerOnComplete",
     "Remove the app request.", 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

// Lets scripts compare results by name. The numbers are written out here, while the functions
// return the facebook_result values, so a change to one has to be made in the other too. The row
// with null names closes the table.
constexpr ScriptPackageConstant kConstants[] = {
    {"kSuccess", Value::MakeNumber(0.0f), "Success!", 0},
    {"kErrorServer", Value::MakeNumber(-100.0f), "the server-side Facebook method has failed", 0},
    {"kErrorFileNotFound", Value::MakeNumber(-99.0f),
     "the request has failed because the requested resource is invalid or does not exist", 0},
    {"kErrorIOException", Value::MakeNumber(-98.0f), "the request has a network or request error", 0},
    {"kErrorMalformedURL", Value::MakeNumber(-97.0f),
     "an invalid graph path is provided (which may result in a malformed URL)", 0},
    {"kErrorDialog", Value::MakeNumber(-96.0f), "a dialog has an error, not sure what kind however (not documented)",
     0},
    {"kErrorCancel", Value::MakeNumber(-95.0f), "the user has canceled the dialog", 0},
    {"kErrorAuth", Value::MakeNumber(-94.0f), "the request has failed because of an authentication error", 0},
    {"kErrorUnknown", Value::MakeNumber(-93.0f), "the request has failed because of an unhandled error", 0},
    {nullptr, Value::MakeNumber(0.0f), nullptr, 0}};

}  // namespace

// Both tables are constexpr objects at namespace scope, so they exist for the whole run and the
// base class may keep pointers to them.
PeltoFacebookPackage::PeltoFacebookPackage() : PluginPackage("peltoFacebook", kFunctions, kConstants) {}
