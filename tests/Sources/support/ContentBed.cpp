/*
 * Runs the game's plug-in with two application calls replaced, so that tests decide which models
 * count as referenced. The replacements are free functions and share their state with the fixture
 * through gKnown and gQueries. SetUp clears that state, installs the overrides, optionally starts
 * the game, and then attaches the model to a user. The helpers afterwards reach the model's
 * variables by script calls through mUser.
 */
#include "Sources/support/ContentBed.h"

#include "Common/pEngine/Core/ContentSettings.h"
#include "EngineCore/OVXX/AIModel.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

namespace {

class ContentTestAI : public OVXX::AIModel {};

const OVXX::StateDescriptor* NoStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* NoHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* Variables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {ContentBed::kXmlVariable, 7}, {ContentBed::kTableVariable, 4}, {"", 0}};
    return kVariables;
}

std::set<std::string> gKnown;
int gQueries = 0;

// The query is counted before the name is looked at, so a call with no argument or no text counts
// too. The null check comes before the lookup because a std::string can't be built from null.
i32 IsModelReferenced(i32 count, const Value* arguments, Value* results) {
    ++gQueries;
    const char* name = count > 0 ? arguments[0].ToString() : nullptr;
    results[0] = Value::MakeBoolean(name != nullptr && gKnown.count(name) != 0);
    return 1;
}

i32 ApplicationName(i32, const Value*, Value* results) {
    results[0] = Value::MakeString(ContentBed::kGameName);
    return 1;
}

}  // namespace

void ContentBed::SetUp() {
    pEngine::ContentSettings::GetInstance().Reset();
    pEngine::ContentSettings::GetInstance().SetResourceCheck(true);
    gKnown.clear();
    gQueries = 0;
    mBed = std::make_unique<KorvaGameBed>();
    // The overrides go in before Start, so the game already gets the test's name and reference
    // answers while starting.
    mBed->Engine().Override(Slot::application_getName, &ApplicationName);
    mBed->Engine().Override(Slot::application_isModelReferenced, &IsModelReferenced);
    ScriptTestHost::RegisterCompiledModel<ContentTestAI>(kModel, &NoStates, &NoHandlers, &Variables);
    if (StartsGame()) {
        mBed->Start();
    }
    ASSERT_NE(Host().Attach(Host().AddUser(1), kModel), nullptr);
    mScope = std::make_unique<ScriptTestHost::Scope>(Host());
    mUser = Host().Call(Slot::application_getUserAt, {ScriptTestHost::N(0)}).results[0];
    ASSERT_EQ(mUser.type, Value::kTypeHandle);
    ASSERT_EQ(Config().type, Value::kTypeHandle);
    ASSERT_EQ(Variable(kTableVariable).type, Value::kTypeHandle);
    ClearLines();
}

void ContentBed::TearDown() {
    // The scope was opened on the host that mBed owns, so it has to close before the bed is
    // destroyed.
    mScope.reset();
    mBed.reset();
    pEngine::ContentSettings::GetInstance().Reset();
    pEngine::ContentSettings::GetInstance().SetResourceCheck(true);
    gKnown.clear();
}

void ContentBed::Known(const std::set<std::string>& models) {
    // Replaces the whole set: names from an earlier call are forgotten unless given again.
    gKnown = models;
}

int ContentBed::ReferenceQueries() const {
    return gQueries;
}

void ContentBed::ClearReferenceQueries() {
    gQueries = 0;
}

Value ContentBed::Variable(const std::string& name) {
    return Host().Call(Slot::user_getAIVariable, {mUser, Host().S(kModel), Host().S(name)}).results[0];
}

bool ContentBed::LoadConfig(const std::string& text) {
    const Value built = Host().Call(Slot::xml_createFromString, {Config(), Host().S(text)}).results[0];
    return built.type == Value::kTypeBoolean && built.GetBoolean();
}

std::vector<std::string> ContentBed::TableTexts() {
    const Value table = Variable(kTableVariable);
    std::vector<std::string> texts;
    const Value size = Host().Call(Slot::table_getSize, {table}).results[0];
    // Table positions count from 0, so a size of 2 reads items 0 and 1, and an empty table gives
    // an empty list.
    for (u32 i = 0; i < static_cast<u32>(size.ToNumber()); ++i) {
        const Value item = Host().Call(Slot::table_getAt, {table, ScriptTestHost::N(static_cast<float>(i))}).results[0];
        const char* text = item.ToString();
        // The placeholder keeps later texts at their table positions when an item has no text.
        texts.push_back(text != nullptr ? text : "<not text>");
    }
    return texts;
}

std::vector<std::string> ContentBed::Warnings() {
    std::vector<std::string> lines;
    for (const LogRecorder::Line& line : Host().GetLog().Lines()) {
        if (line.level == LogRecorder::kWarning) {
            lines.push_back(line.text);
        }
    }
    return lines;
}
