/*
 * Sets up the scene the wave spawner runs in and gives tests direct access to the factory's tables
 * and log. The constructor attaches the scripts and replaces the resource and save functions with
 * ones answering from this object's own maps, so settings can be changed up to the moment a script
 * reads them. Path and unit aliases hold recipes that run when an object is made. The table
 * writers fetch the factory's variable by name and edit it through script calls.
 */
#include "SpawnerLevel.h"

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// Anything but a string gives an empty text, so numbers and nil are not converted.
std::string TextOf(const Value& value) {
    const char* text = value.type == Value::kTypeString ? value.ToString() : nullptr;
    return text != nullptr ? text : "";
}

}  // namespace

SpawnerLevel::SpawnerLevel(bool withMain) {
    if (withMain) {
        flow.Attach("MainAI");
        flow.Tick();
        flow.SetVar("MainAI", "nGameType", Arg::Number(1));
    }
    factory = flow.AddSceneObject(kFactoryId);
    flow.TagObject(factory, "SceneManager");
    tower = flow.AddSceneObject(kTowerId);
    flow.TagObject(tower, "TowerManager");
    flow.Attach("CharacterFactoryAI", factory);
    flow.RecordMissionEvents();
    flow.RecordLabels();

    flow.OverridePackage("peltoResource", "getResourceName", [](i32 count, const Value* arguments, Value* results) {
        results[0] = count > 0 && arguments != nullptr ? arguments[0] : Value::MakeNil();
        return 1;
    });
    // Dictionaries are numbered by their path ("LevelVariables/Player1").
    flow.OverridePackage("peltoSave", "getSessionDictionary",
                         [this](i32 count, const Value* arguments, Value* results) {
                             // The returned number is the position in mDictionaries plus one, and
                             // a second argument names the parent by such a number. Asking for
                             // LevelVariables first gives 1; Player1 with parent 1 then becomes
                             // LevelVariables/Player1 and gets 2. Asking again returns the same
                             // number, and numbers stay valid because the list only grows.
                             std::string name = count > 0 && arguments != nullptr ? TextOf(arguments[0]) : "";
                             if (count > 1 && arguments[1].type == Value::kTypeNumber) {
                                 const int parent = static_cast<int>(arguments[1].ToNumber());
                                 if (parent >= 1 && parent <= static_cast<int>(mDictionaries.size())) {
                                     name = mDictionaries[static_cast<size_t>(parent - 1)] + "/" + name;
                                 }
                             }
                             size_t i = 0;
                             while (i < mDictionaries.size() && mDictionaries[i] != name) {
                                 ++i;
                             }
                             if (i == mDictionaries.size()) {
                                 mDictionaries.push_back(name);
                             }
                             results[0] = Value::MakeNumber(static_cast<float>(i + 1));
                             return 1;
                         });
    // Turns a dictionary number and a name into the key that SetSessionBool and SetSessionString
    // write. An unknown number gives an empty key, which finds nothing because stored keys contain
    // a slash. The overrides below copy this lambda, as they outlive the constructor.
    const auto entry = [this](i32 count, const Value* arguments) {
        const int index = count >= 2 && arguments != nullptr ? static_cast<int>(arguments[0].ToNumber()) : 0;
        if (index < 1 || index > static_cast<int>(mDictionaries.size())) {
            return std::string();
        }
        return mDictionaries[static_cast<size_t>(index - 1)] + "/" + TextOf(arguments[1]);
    };
    flow.OverridePackage("peltoSave", "getSessionBool",
                         [this, entry](i32 count, const Value* arguments, Value* results) {
                             const auto found = mBools.find(entry(count, arguments));
                             // A setting that was not made is answered with nil, which differs
                             // from one set to false.
                             results[0] = found != mBools.end() ? Value::MakeBoolean(found->second) : Value::MakeNil();
                             return 1;
                         });
    flow.OverridePackage("peltoSave", "getSessionString",
                         [this, entry](i32 count, const Value* arguments, Value* results) {
                             const auto found = mStrings.find(entry(count, arguments));
                             results[0] = found != mStrings.end() ? flow.Host().S(found->second) : Value::MakeNil();
                             return 1;
                         });
    // Log lines written during construction are left out of what Log and Logged see.
    ClearLog();
}

void SpawnerLevel::DefinePath(const std::string& alias, int points, bool queue) {
    // The recipe runs once for each object made, so every path gets its own id and scripts. The
    // point count and queue flag are captured by value because this call has long returned by
    // then.
    flow.DefineAlias(alias, [this, points, queue] {
        std::vector<std::array<float, 3>> at;
        for (int i = 0; i < points; ++i) {
            at.push_back({10.0f * static_cast<float>(i), 0.0f, 0.0f});
        }
        Object* path = flow.AddPath(NextId(), at);
        flow.Attach("PathAI", path);
        if (queue) {
            flow.Attach("PathQueueManagerAI", path);
        }
        return path;
    });
}

void SpawnerLevel::DefineUnit(const std::string& alias, const std::string& type) {
    flow.DefineAlias(alias, [this, type] { return flow.AddUnit(NextId(), type); });
}

void SpawnerLevel::Load() {
    Send("onLoadLevel");
    flow.Tick();
}

float SpawnerLevel::Number(const std::string& variable) {
    const std::string text = Var(variable);
    // Numbers print as n:5, so the prefix is cut before parsing. Anything else reads as 0, which
    // makes a missing variable look the same as a zero.
    return text.rfind("n:", 0) == 0 ? std::stof(text.substr(2)) : 0.0f;
}

void SpawnerLevel::Put(const std::string& variable, const std::string& key, const Arg& value) {
    ScriptTestHost& host = flow.Host();
    ScriptTestHost::Scope scope(host);
    const Value o = host.H(AIModelManager::kHandleObject, factory);
    // The result is used as the factory's own table: the edits below go through it and nothing is
    // written back.
    const Value map =
        host.Call(Slot::object_getAIVariable, {o, host.S("CharacterFactoryAI"), host.S(variable)}).results[0];
    // A kind not handled below is stored as nil.
    Value v = Value::MakeNil();
    if (value.kind == Arg::kObject) {
        v = host.H(AIModelManager::kHandleObject, const_cast<Object*>(value.object));
    } else if (value.kind == Arg::kNumber) {
        v = Value::MakeNumber(value.number);
    } else if (value.kind == Arg::kText) {
        v = host.S(value.text);
    } else if (value.kind == Arg::kBoolean) {
        v = Value::MakeBoolean(value.boolean);
    }
    const Value k = host.S(key);
    // A new key is added and an existing one is set, so Put works for both without the caller
    // knowing which it is.
    host.Call(
        host.Call(Slot::hashtable_contains, {map, k}).results[0].IsTrue() ? Slot::hashtable_set : Slot::hashtable_add,
        {map, k, v});
}

void SpawnerLevel::Remove(const std::string& variable, const std::string& key) {
    ScriptTestHost& host = flow.Host();
    ScriptTestHost::Scope scope(host);
    const Value o = host.H(AIModelManager::kHandleObject, factory);
    const Value map =
        host.Call(Slot::object_getAIVariable, {o, host.S("CharacterFactoryAI"), host.S(variable)}).results[0];
    host.Call(Slot::hashtable_remove, {map, host.S(key)});
}

void SpawnerLevel::Empty(const std::string& variable) {
    ScriptTestHost& host = flow.Host();
    ScriptTestHost::Scope scope(host);
    const Value o = host.H(AIModelManager::kHandleObject, factory);
    const Value list =
        host.Call(Slot::object_getAIVariable, {o, host.S("CharacterFactoryAI"), host.S(variable)}).results[0];
    // This is for list variables; entries of a hashtable are taken out one at a time with Remove.
    host.Call(Slot::table_empty, {list});
}

void SpawnerLevel::Activate(Object* unit, const std::string& type, const std::string& pool) {
    const std::string id = FlowModelHost::IDString(unit->GetID());
    Remove(pool, id);
    Put("htActiveEnemies", id, Arg::ObjectRef(unit));
    Put("htActiveEnemiesType", id, Arg::Text(type));
    // The count is read before it is written: n:2 becomes 3, and a type without a count yet starts
    // at 1.
    const std::string count = At("htActiveEnemiesCountByType", type);
    Put("htActiveEnemiesCountByType", type,
        Arg::Number((count.rfind("n:", 0) == 0 ? std::stof(count.substr(2)) : 0.0f) + 1.0f));
}

void SpawnerLevel::Append(const std::string& variable, const Arg& value) {
    ScriptTestHost& host = flow.Host();
    ScriptTestHost::Scope scope(host);
    const Value o = host.H(AIModelManager::kHandleObject, factory);
    const Value list =
        host.Call(Slot::object_getAIVariable, {o, host.S("CharacterFactoryAI"), host.S(variable)}).results[0];
    // A number is stored as a number; every other kind goes in as its text.
    const Value v = value.kind == Arg::kNumber ? Value::MakeNumber(value.number) : host.S(value.text);
    host.Call(Slot::table_add, {list, v});
}

SpawnerLevel::Texts SpawnerLevel::Log(LogRecorder::Level level) {
    Texts lines;
    const std::vector<LogRecorder::Line>& all = flow.Host().GetLog().Lines();
    // ClearLog erases nothing but moves mLogStart to the current end, so reading starts at the
    // first line written after it.
    for (size_t i = mLogStart; i < all.size(); ++i) {
        if (all[i].level == level) {
            lines.push_back(all[i].text);
        }
    }
    return lines;
}

bool SpawnerLevel::Logged(const std::string& text) {
    const std::vector<LogRecorder::Line>& all = flow.Host().GetLog().Lines();
    for (size_t i = mLogStart; i < all.size(); ++i) {
        // The whole line has to match, at whatever level it was logged.
        if (all[i].text == text) {
            return true;
        }
    }
    return false;
}
