#include "peltoLog/PeltoLogPackage.h"

#include "Common/pEngine/Core/FrameworkLog.h"
#include "Common/pEngine/Core/ScriptArgs.h"
#include "Common/pEngine/Core/TextStream.h"

using Value = OVXX::AIVariable;

namespace {

constexpr const char* kSourceFile = "../../Sources/peltoLog.cpp";

// The first argument, truncated and cut to its low 16 bits: -1 is 65535,
// a category outside the nine, where only errors pass.
unsigned Category(const pEngine::ScriptArgs& in) {
    return static_cast<u16>(in.Int(0));
}

// The texts of the arguments after the category, joined without separator;
// arguments without text add nothing. The level is tested first, so a
// dropped message is never joined.
i32 Print(int level, i32 argc, const Value* args) {
    const pEngine::ScriptArgs in(argc, args);
    const unsigned category = Category(in);
    const pEngine::LogFilter& filter = pEngine::Logger::GetFilter();
    if (filter.GetCategoryCount() == 0 || level < filter.GetLevel(category)) {
        return 0;
    }
    pEngine::TextStream text;
    for (i32 i = 1; i < in.Count(); ++i) {
        text.AppendCString(in.Text(i));
    }
    // The text is the message, never a format.
    pEngine::Log(level, static_cast<int>(category), kSourceFile, "", __LINE__, "%s", text.ToString().c_str());
    return 0;
}

i32 Debug(i32 argc, const Value* args, Value*) {
    return Print(pEngine::kLogDebug, argc, args);
}

i32 Message(i32 argc, const Value* args, Value*) {
    return Print(pEngine::kLogInfo, argc, args);
}

i32 Warning(i32 argc, const Value* args, Value*) {
    return Print(pEngine::kLogWarning, argc, args);
}

i32 Error(i32 argc, const Value* args, Value*) {
    return Print(pEngine::kLogError, argc, args);
}

// The level is not cut to 16 bits; the filter logs the change or refuses it.
i32 SetLogLevel(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    pEngine::Logger::GetFilter().SetLogLevel(Category(in), in.Int(1));
    return 0;
}

// clang-format off
#define PELTO_LOG_FUNCTIONS(name, function, description)                                               \
    {name, function, "", "kCategory, sMessage", description, 0},                                      \
        {name, function, "", "kCategory, s1, s2", description, 0},                                    \
        {name, function, "", "kCategory, s1, s2, s3", description, 0},                                \
        {name, function, "", "kCategory, s1, s2, s3, s4", description, 0},                            \
        {name, function, "", "kCategory, s1, s2, s3, s4, s5", description, 0},                        \
        {name, function, "", "kCategory, s1, s2, s3, s4, s5, s6", description, 0},                    \
        {name, function, "", "kCategory, s1, s2, s3, s4, s5, s6, s7", description, 0},                \
        {name, function, "", "kCategory, s1, s2, s3, s4, s5, s6, s7, s8", description, 0}
// clang-format on

// One descriptor per accepted argument count, 2 to 9; all of one name call
// the same function.
constexpr ScriptPackageFunction kFunctions[] = {
    PELTO_LOG_FUNCTIONS("debug", &Debug, "Print debug level log to specified category."),
    PELTO_LOG_FUNCTIONS("message", &Message, "Print info level log to specified category."),
    PELTO_LOG_FUNCTIONS("warning", &Warning, "Print warning level log to specified category."),
    PELTO_LOG_FUNCTIONS("error", &Error, "Print error level log to specified category."),
    {"setLogLevel", &SetLogLevel, "", "kCategory, kLogLevel", "Set log level to specified category.", 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

#undef PELTO_LOG_FUNCTIONS

constexpr ScriptPackageConstant Constant(const char* name, int value) {
    return {name, Value::MakeNumber(static_cast<float>(value)), "", 0};
}

// clang-format off
constexpr ScriptPackageConstant kConstants[] = {
    Constant("kCategoryGeneral", pEngine::kLogGeneral),
    Constant("kCategoryCore", pEngine::kLogCore),
    Constant("kCategoryGame", pEngine::kLogGame),
    Constant("kCategoryInput", pEngine::kLogInput),
    Constant("kCategorySocial", pEngine::kLogSocial),
    Constant("kCategoryContent", pEngine::kLogContent),
    Constant("kCategoryHUD", pEngine::kLogHud),
    Constant("kCategoryAudio", pEngine::kLogAudio),
    Constant("kCategoryProfiler", pEngine::kLogProfiler),
    Constant("kLogLevelDebug", pEngine::kLogDebug),
    Constant("kLogLevelError", pEngine::kLogError),
    Constant("kLogLevelInfo", pEngine::kLogInfo),
    Constant("kLogLevelWarn", pEngine::kLogWarning),
    {nullptr, Value::MakeNumber(0.0f), nullptr, 0}};
// clang-format on

}  // namespace

PeltoLogPackage::PeltoLogPackage() : PluginPackage("peltoLog", kFunctions, kConstants) {}
