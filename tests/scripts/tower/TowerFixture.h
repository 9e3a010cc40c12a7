/*
 * Gives tests a tower whose models run on a flow host, with script calls they depend on answered
 * from maps held in the fixture. A test fills those maps first, then calls Make to build the tree
 * and Initialize to set the blocks up. Send only posts an event, so a Flush has to follow before
 * its effects can be read. Results come back as short texts, either from a model's variables or
 * from the host's trace and log. Sends and Logged read what has piled up since the last clearing,
 * so tests clear the trace and the log between steps.
 */
#pragma once

// The tower models on a flow host: a TowerTreeBuilder tree with TowerAI,
// the session bools the models read, characters with a first sensor id and
// a first model name, and readers of the models' variables on objects.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "support/AIProbeModel.h"
#include "support/FlowModelHost.h"
#include "support/TowerTreeBuilder.h"

class TowerFixture : public ::testing::Test {
public:
    using Value = OVXX::AIVariable;
    using Arg = ScriptTestHost::Arg;
    using Texts = std::vector<std::string>;
    using Spec = TowerTreeBuilder::Spec;
    using Step = TowerTreeBuilder::Step;

    // The overrides capture this and look the maps up at call time, so entries added after
    // construction are seen too.
    TowerFixture() {
        flow.OverridePackage("peltoSave", "getSessionDictionary", [this](i32 count, const Value* a, Value* r) {
            // A missing or null name is kept as the empty text, which then gets a number like
            // other names.
            const std::string name = count >= 1 && a[0].ToString() != nullptr ? a[0].ToString() : "";
            size_t i = 0;
            // The number handed out is the position plus one: the first name gets 1, a second name
            // gets 2, and asking for the first again gives 1 once more. A new name is appended.
            while (i < mDictionaries.size() && mDictionaries[i] != name) {
                ++i;
            }
            if (i == mDictionaries.size()) {
                mDictionaries.push_back(name);
            }
            r[0] = Value::MakeNumber(static_cast<float>(i + 1));
            return 1;
        });
        flow.OverridePackage("peltoSave", "getSessionBool", [this](i32 count, const Value* a, Value* r) {
            // With too few arguments i stays 0, which the range check below rejects, so the answer
            // is false.
            const int i = count >= 2 ? static_cast<int>(a[0].ToNumber()) : 0;
            bool value = false;
            // The check keeps i - 1 inside mDictionaries. A number that was never handed out reads
            // as false instead of indexing past the end.
            if (i >= 1 && i <= static_cast<int>(mDictionaries.size()) && a[1].ToString() != nullptr) {
                const auto found = mSession.find(mDictionaries[static_cast<size_t>(i - 1)] + "/" + a[1].ToString());
                value = found != mSession.end() && found->second;
            }
            r[0] = Value::MakeBoolean(value);
            return 1;
        });
        // Only objects registered through Character get a made-up model name. For others, a null
        // object included, the real function answers.
        flow.OverrideSlot(ScriptAPI::Slot::object_getAIModelNameAt, [this](i32 count, const Value* a, Value* r) {
            const Object* o = count >= 2 ? ObjectOf(a[0]) : nullptr;
            const auto found = mModelNames.find(o);
            if (found == mModelNames.end()) {
                return AIAPI::object::getAIModelNameAt(count, a, r);
            }
            // Index 0 gives the registered name and other indexes give nil, so such a character
            // appears to have one model.
            r[0] = a[1].ToNumber() == 0.0f ? Value::MakeString(found->second.c_str()) : Value::MakeNil();
            return 1;
        });
        flow.TracePackage("peltoEventManager");
    }

    // Joins the two names with a slash, exactly as the getSessionBool override does; both must
    // change together. A later call for the same pair replaces the value. Pairs never set read as
    // false.
    void Session(const std::string& dictionary, const std::string& name, bool value) {
        mSession[dictionary + "/" + name] = value;
    }

    // Builds the tree, attaches TowerAI and runs a frame (the steps' onInit).
    void Make(const Spec& spec) {
        // Replaces tree and tower, while builder lives on. Blocks() therefore still holds the
        // blocks of earlier towers, and a test that makes several must note the count to find its
        // own.
        tree = builder.Build(spec);
        tower = builder.AttachTower(tree);
        flow.Tick();
    }
    // onInitializeTower(1, 2, "", name), delivered with the blocks' set-up
    // events; the document is written first when given.
    void Initialize(const std::string& name = "RT_Test_Tower", const char* document = nullptr, float workers = 2.0f) {
        if (document != nullptr) {
            flow.AddXMLResource(name, document);
        }
        flow.Host().PostEvent(tree.tower, "TowerAI", "onInitializeTower",
                              {Arg::Number(1.0f), Arg::Number(workers), Arg::Text(""), Arg::Text(name)});
        // The first flush is for onInitializeTower itself, the second for the set-up events that
        // follow from it.
        flow.Flush();
        flow.Flush();
    }
    void Send(const Object* object, const std::string& model, const std::string& handler,
              const std::vector<Arg>& arguments = {}) {
        // A refused post is recorded as a failure with the handler's name, but the test goes on.
        EXPECT_TRUE(flow.Host().PostEvent(object, model, handler, arguments)) << model << "." << handler;
    }

    // ---- characters ----
    // An object whose sensor 0 has the id and whose first model is named.
    Object* Character(float sensorId, const std::string& model) {
        // The override compares object pointers, so the name is stored under the very object
        // returned here.
        Object* o = builder.NewObject();
        ScriptTestHost::Scope scope(flow.Host());
        const Value h = H(o);
        // The sensor has to exist before setIDAt can address it as index 0.
        flow.Host().Call(ScriptAPI::Slot::sensor_add, {h, Value::MakeNumber(1.0f)});
        flow.Host().Call(ScriptAPI::Slot::sensor_setIDAt, {h, Value::MakeNumber(0.0f), Value::MakeNumber(sensorId)});
        mModelNames[o] = model;
        return o;
    }

    // ---- variables of the models on objects ----
    Value H(const Object* o) { return flow.Host().H(AIModelManager::kHandleObject, const_cast<Object*>(o)); }
    // Opens no Scope, unlike the readers built on it. The caller opens one and keeps it until it
    // has finished with the returned value.
    Value Get(const Object* o, const std::string& model, const std::string& variable) {
        const Value arguments[3] = {H(o), Value::MakeString(model.c_str()), Value::MakeString(variable.c_str())};
        Value result;
        AIAPI::object::getAIVariable(3, arguments, &result);
        return result;
    }
    // The text is made while the Scope is open, so callers get a plain string they can keep.
    // Typical results are "n:0.5", "b:1", "nil" or an object's "o300".
    std::string Var(const Object* o, const std::string& model, const std::string& variable) {
        ScriptTestHost::Scope scope(flow.Host());
        return Describe(Get(o, model, variable));
    }
    // A variable of another type fails the test here, yet its ToNumber is still returned.
    float Number(const Object* o, const std::string& model, const std::string& variable) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value v = Get(o, model, variable);
        EXPECT_EQ(v.type, Value::kTypeNumber) << model << "." << variable;
        return v.ToNumber();
    }
    // Writes the variable directly, with no event and no flush. The result tells whether the
    // script call returned true; a test that depends on the write should assert it.
    bool SetVar(const Object* o, const std::string& model, const std::string& variable, const Value& value) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value arguments[4] = {H(o), Value::MakeString(model.c_str()), Value::MakeString(variable.c_str()), value};
        Value result;
        AIAPI::object::setAIVariable(4, arguments, &result);
        return result.IsTrue();
    }
    // Takes the object instead of a Value because the handle is made inside this function's own
    // Scope; the caller needs none.
    bool SetObject(const Object* o, const std::string& model, const std::string& variable, const Object* value) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value arguments[4] = {H(o), Value::MakeString(model.c_str()), Value::MakeString(variable.c_str()),
                                    H(value)};
        Value result;
        AIAPI::object::setAIVariable(4, arguments, &result);
        return result.IsTrue();
    }
    // A table variable's items described ("n:1", "o300"...).
    Texts Items(const Object* o, const std::string& model, const std::string& variable) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value t = Get(o, model, variable);
        Value size;
        AIAPI::table::getSize(1, &t, &size);
        Texts items;
        for (int i = 0; i < static_cast<int>(size.ToNumber()); ++i) {
            // Positions start at 0, so a table of size 3 is read at 0, 1 and 2.
            const Value at[2] = {t, Value::MakeNumber(static_cast<float>(i))};
            Value item;
            AIAPI::table::getAt(2, at, &item);
            items.push_back(Describe(item));
        }
        return items;
    }
    // A hashtable variable's keys and values, "key=value".
    Texts Entries(const Object* o, const std::string& model, const std::string& variable) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value t = Get(o, model, variable);
        Value size;
        AIAPI::hashtable::getSize(1, &t, &size);
        Texts items;
        for (int i = 0; i < static_cast<int>(size.ToNumber()); ++i) {
            const Value at[2] = {t, Value::MakeNumber(static_cast<float>(i))};
            Value key;
            Value item;
            AIAPI::hashtable::getKeyAt(2, at, &key);
            AIAPI::hashtable::getAt(2, at, &item);
            // Entries come in the hashtable's own order, not sorted by key. A key without text is
            // written as an empty one, giving "=value".
            items.push_back(std::string(key.ToString() != nullptr ? key.ToString() : "") + "=" + Describe(item));
        }
        return items;
    }
    std::string State(const Object* o, const std::string& model) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value arguments[2] = {H(o), Value::MakeString(model.c_str())};
        Value result;
        AIAPI::object::getAIState(2, arguments, &result);
        // A null state name becomes the empty string, since a std::string can't be made from null.
        return result.ToString() != nullptr ? result.ToString() : "";
    }
    // A boolean script API query on the object (its handle first).
    bool Query(ScriptAPI::Slot slot, const Object* o, const std::vector<Value>& rest = {}) {
        ScriptTestHost::Scope scope(flow.Host());
        std::vector<Value> arguments = {H(o)};
        arguments.insert(arguments.end(), rest.begin(), rest.end());
        // Reads the first result without counting them, so it fits only slots that return at least
        // one value.
        return flow.Host().Call(slot, arguments).results[0].IsTrue();
    }
    float Y(const Object* o) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host()
            .Call(ScriptAPI::Slot::object_getTranslation, {H(o), Value::MakeNumber(0.0f)})
            .results[1]
            .ToNumber();
    }
    // Looks at this object's own flag and not at its parents.
    bool Visible(const Object* o) { return (o->GetStateFlags() & Object::kStateVisible) != 0; }

    // ---- trace and log ----
    // The trace's event sends to objects of that model, without the verb.
    Texts SendsTo(const std::string& model) {
        Texts lines;
        for (const std::string& line : flow.TraceTexts("send o")) {
            // The search starts behind "send ", so it finds the space that ends the object's name.
            // Comparing the model together with its dot keeps a longer name out: "Tower" does not
            // match "TowerAI.onStart".
            const size_t space = line.find(' ', 5);
            if (space != std::string::npos && line.compare(space + 1, model.size() + 1, model + ".") == 0) {
                lines.push_back(line.substr(5));
            }
        }
        return lines;
    }
    // The trace's event sends (sent, posted or immediate) with the tower
    // written T, block i Bi and step i Si; only lines holding the filter.
    Texts Sends(const std::string& filter = "") {
        std::map<u32, std::string> names;
        // Before Make there is no tower, and the name T is then filed under id 0.
        names[tree.tower != nullptr ? tree.tower->GetID() : 0] = "T";
        for (size_t i = 0; i < Blocks().size(); ++i) {
            // i counts through all the builder's blocks. After a first tower of five blocks, the
            // second tower's first block is B5.
            names[Blocks()[i]->GetID()] = "B" + std::to_string(i);
        }
        for (size_t i = 0; i < tree.steps.size(); ++i) {
            names[tree.steps[i]->GetID()] = "S" + std::to_string(i);
        }
        Texts lines;
        for (const std::string& line : flow.TraceTexts()) {
            if (line.rfind("send ", 0) != 0 && line.rfind("post ", 0) != 0 && line.rfind("now ", 0) != 0) {
                continue;
            }
            // Each word "o<digits>" names an object.
            const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
            std::string out;
            size_t at = 0;
            while (at < line.size()) {
                // The o must begin a word, so an o inside a handler's name is copied as it stands.
                const bool wordStart = at == 0 || !word(line[at - 1]);
                size_t end = at + 1;
                while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) {
                    ++end;
                }
                const bool wordEnd = end == line.size() || !word(line[end]);
                // An o with no digits behind it, or with letters after the digits, is no object
                // name. The limit of 10 characters allows nine digits, so the number fits a u32
                // and stoul cannot overflow.
                if (line[at] == 'o' && wordStart && end > at + 1 && wordEnd && end - at <= 10) {
                    const auto found = names.find(static_cast<u32>(std::stoul(line.substr(at + 1, end - at - 1))));
                    // Ids outside the map keep their "o<digits>" form; tests match those with O().
                    out += found != names.end() ? found->second : line.substr(at, end - at);
                    at = end;
                } else {
                    out += line[at];
                    ++at;
                }
            }
            // The filter is applied after the renaming, so it may contain names such as "B3 ". An
            // empty filter keeps all sends.
            if (out.find(filter) != std::string::npos) {
                lines.push_back(out);
            }
        }
        return lines;
    }
    Texts Logged(LogRecorder::Level level) {
        Texts lines;
        const auto& all = flow.Host().GetLog().Lines();
        // Starts at the mark set by ClearLog. Lines keep their order within the level asked for.
        for (size_t i = mLogStart; i < all.size(); ++i) {
            if (all[i].level == level) {
                lines.push_back(all[i].text);
            }
        }
        return lines;
    }
    // Only moves the mark; the host's log keeps its older lines.
    void ClearLog() { mLogStart = flow.Host().GetLog().Lines().size(); }
    int CountLogged(const std::string& text) {
        int n = 0;
        for (const LogRecorder::Level level : {LogRecorder::kMessage, LogRecorder::kWarning, LogRecorder::kError}) {
            for (const std::string& line : Logged(level)) {
                // Counts whole lines that equal the text, not lines that merely contain it.
                n += line == text ? 1 : 0;
            }
        }
        return n;
    }

    std::string Describe(const Value& v) {
        const Object* o = ObjectOf(v);
        return o != nullptr ? TowerTreeBuilder::O(o) : ai_probe::Describe(v);
    }
    Object* ObjectOf(const Value& v) {
        // Without a manager no handle can be resolved, so the result is null, as it is for values
        // that are not handles.
        const HandleEntry* entry = v.type == Value::kTypeHandle && flow.Host().GetManager() != nullptr
                                       ? flow.Host().GetManager()->ResolveHandle(v)
                                       : nullptr;
        // The kind is masked before comparing because the field may carry other bits. Handles of
        // other kinds give null, which makes the cast to Object valid.
        return entry != nullptr && (entry->kind & AIModelManager::kHandleKindMask) == AIModelManager::kHandleObject
                   ? static_cast<Object*>(entry->object)
                   : nullptr;
    }
    static std::string O(const Object* o) { return TowerTreeBuilder::O(o); }
    const std::vector<Object*>& Blocks() const { return builder.Blocks(); }

    // The runtime objects' factory (the merges' objects), outliving the host.
    ObjectFactory objects;
    FlowModelHost flow;
    // Built from flow, so it must be declared after it; it is then also destroyed before it.
    TowerTreeBuilder builder{flow};
    TowerTreeBuilder::Tree tree;
    // Null until Make has run.
    AIModelInstance* tower = nullptr;

private:
    // Entries are only appended, which keeps the numbers already given to the models valid.
    std::vector<std::string> mDictionaries;
    std::map<std::string, bool> mSession;
    std::map<const Object*, std::string> mModelNames;
    size_t mLogStart = 0;
};
