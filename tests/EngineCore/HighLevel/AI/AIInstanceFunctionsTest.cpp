// The "this" operations of compiled handlers: messages to the running
// instance, linked object and user, native plug-in calls and variable
// access.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/OVXX/AIModel.h"
#include "EngineCore/OVXX/NativePlugin.h"
#include "support/AIFakeLinks.h"
#include "support/AIMessageBytes.h"
#include "support/ByteHelpers.h"
#include "support/AIProbeModel.h"
#include "support/ScriptTestHost.h"

namespace {

using Value = OVXX::AIVariable;
using Calls = std::vector<std::string>;

// Messages counted in the host's log. The wording must match what the engine logs, or the counts
// drop to 0.
const char* const kHandleError = "Unsupported handle argument type : only use object handles";
const char* const kArgumentError = "Unsupported argument : please contact support (because it should be)";

Value Text(const char* text) {
    return Value::MakeString(text);
}
Value Number(float value) {
    return Value::MakeNumber(value);
}

// A host with one object instance and one user instance of the same probe model. The pair lets a
// test show how an operation chooses its target from the running instance: the object 5 in scene
// 2, or the user 7.
class InstanceFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        ai_probe::Reset();
        mShip = mHost.AddObject(5, 2);
        // Gives the model a state to enter on the first frame; StateChangesHappenOnDelivery starts
        // from it.
        mHost.GetModel("Models/Probe")->SetInitialState("A");
        mShipAI = mHost.Attach(mShip, "Models/Probe");
        mUser = mHost.AddUser(7);
        mUserAI = mHost.Attach(mUser, "Probe");
    }
    // Hooks capture the test's locals and fixture by reference, so one left installed would refer
    // to a test that has ended.
    void TearDown() override { ai_probe::SetHook(nullptr); }

    // Runs body as a handler of the instance ("this" is a Probe object the
    // operations never use).
    void As(AIModelInstance* instance, const std::function<void(OVXX::AIModel* self)>& body) {
        mHost.RunAs(instance, [&] {
            // Leaves only this lambda when it fails; body is then not run, but the test goes on
            // after As.
            ASSERT_NE(instance->GetNativeModel(), nullptr);
            body(instance->GetNativeModel());
        });
    }
    ai_messages::Decoded LastMain() const {
        const Buffer& main = mHost.GetQueue()->GetMainQueue();
        // Messages differ in length and stand one after another, so the last can be reached only
        // by decoding from the front and adding up the sizes. An empty queue returns a default
        // Decoded.
        u32 at = 0;
        ai_messages::Decoded d;
        while (at < main.GetSize()) {
            d = ai_messages::Decode(main.GetData() + at);
            at += d.size;
        }
        return d;
    }

    ScriptTestHost mHost;
    Object* mShip = nullptr;
    AIModelInstance* mShipAI = nullptr;
    GamePlayer* mUser = nullptr;
    AIModelInstance* mUserAI = nullptr;
};

TEST_F(InstanceFunctions, SendEventAddressesItsOwnModelAndConvertsArguments) {
    As(mShipAI, [&](OVXX::AIModel* self) {
        const Value userHandle = self->GetLinkedUser();  // nil here: an object model
        EXPECT_EQ(userHandle.type, Value::kTypeNil);
        // Five arguments follow the handler name, one of each kind that can travel, starting with
        // nil.
        self->SendEvent(Text("onX"), Value(), Number(2.5f), Text("s"), Value::MakeBoolean(true),
                        self->GetLinkedObject());
    });
    ai_messages::Decoded d = LastMain();
    EXPECT_EQ(d.kind, kAIMessageObjectEvent);
    // The host's scene 2, by its scene key.
    EXPECT_EQ(d.id1, mHost.GetObjectSceneID(mShip));
    EXPECT_NE(d.id1, 0u);
    // The object is addressed by scene key and object id; the user message further down carries
    // just the user id, 7, in id1.
    EXPECT_EQ(d.id2, 5u);
    EXPECT_EQ(d.model, "Probe");
    EXPECT_EQ(d.name, "onX");
    // Nil is sent as an object with token 0. A real object travels as its token from
    // AIObjectTokens, not as a handle number, and is described by its id, 5, only once delivery
    // has turned it back into a handle.
    EXPECT_EQ(d.arguments, (Calls{"o:0", "n:2.5", "s:s", "b:1", "o:" + std::to_string(AIObjectTokens::Find(mShip))}));
    mHost.GetQueue()->Flush();
    // The same arguments seen from the receiving handler: token 0 has become nil again, the rest
    // arrive unchanged and in order.
    EXPECT_EQ(ai_probe::Events(), (Calls{"onX(nil,n:2.5,s:s,b:1,o:5)"}));

    // A user model talks to its user.
    ai_probe::Calls().clear();
    As(mUserAI, [&](OVXX::AIModel* self) { self->SendEvent(Text("onY"), Number(1)); });
    d = LastMain();
    EXPECT_EQ(d.kind, kAIMessageUserEvent);
    EXPECT_EQ(d.id1, 7u);
    mHost.GetQueue()->Flush();
    EXPECT_EQ(ai_probe::Events(), (Calls{"onY(n:1)"}));
}

TEST_F(InstanceFunctions, HandlerNamesAndUnsupportedArguments) {
    // A number given as the handler name is turned into text, so 3 calls the handler "3".
    As(mShipAI, [&](OVXX::AIModel* self) { self->SendEvent(Number(3)); });
    mHost.GetQueue()->Flush();
    EXPECT_EQ(ai_probe::Events(), (Calls{"3()"}));

    // A boolean name is a string of length 0 without text.
    As(mShipAI, [&](OVXX::AIModel* self) { self->SendEvent(Value::MakeBoolean(true)); });
    const Buffer& main = mHost.GetQueue()->GetMainQueue();
    const std::string hex = UpperHex(main);
    EXPECT_NE(hex.find(UpperHex(HexBytes("01 09 00000000"))), std::string::npos) << hex;
    // Discarded instead of flushed: only the queued bytes matter here, and the next check reads
    // the last message of the queue.
    mHost.GetQueue()->Clear();

    // A user handle keeps its place as no object; an unknown type is dropped.
    As(mShipAI, [&](OVXX::AIModel* self) {
        Value user;
        // Nested on purpose. GetLinkedUser gives a user only while the user's instance runs, so
        // that instance is entered briefly; the SendEvent below again runs for the ship.
        As(mUserAI, [&](OVXX::AIModel* inner) { user = inner->GetLinkedUser(); });
        ASSERT_EQ(user.type, Value::kTypeHandle);
        // 0x42 is used in these tests as a type that the engine does not know.
        const Value strange = Value::Make(0x42, 1, nullptr);
        self->SendEvent(Text("onX"), user, Number(1), strange, Number(2));
    });
    EXPECT_EQ(mHost.GetLog().Count(kHandleError), 1);
    EXPECT_EQ(mHost.GetLog().Count(kArgumentError), 1);
    // Four arguments went in and three came out. The user handle became token 0 and kept its
    // position, whereas the unknown type vanished and moved the last number forward by one.
    EXPECT_EQ(LastMain().arguments, (Calls{"o:0", "n:1", "n:2"}));
}

TEST_F(InstanceFunctions, PostEventDelayReadsNumbersFromWholeTexts) {
    struct Case {
        Value delay;
        float expected;
    };
    // A text counts only if all of it is a number, with blanks around it allowed: " 2.5 " gives
    // 2.5, but "2.5x" gives 0 and not 2.5. Booleans and nil give 0 too, and the event is still
    // queued.
    const Case cases[] = {
        {Number(1.5f), 1.5f},
        {Text(" 2.5 "), 2.5f},
        {Text("2.5x"), 0.0f},
        {Text(""), 0.0f},
        {Value::MakeBoolean(true), 0.0f},
        {Value::MakeNil(), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ai_probe::Describe(c.delay));
        mHost.GetQueue()->Clear();
        As(mShipAI, [&](OVXX::AIModel* self) { self->PostEvent(c.delay, Text("onX"), Number(1)); });
        const Buffer& delayed = mHost.GetQueue()->GetDelayedQueue();
        // A delayed entry is the delay as a 32-bit float followed by an ordinary message, so
        // decoding starts 4 bytes in.
        ASSERT_GT(delayed.GetSize(), 4u);
        EXPECT_EQ(ReadF32LE(delayed.GetData()), c.expected);
        const ai_messages::Decoded d = ai_messages::Decode(delayed.GetData() + 4);
        EXPECT_EQ(d.name, "onX");
        EXPECT_EQ(d.arguments, (Calls{"n:1"}));
    }
    // Waits for its delay, then arrives.
    mHost.GetQueue()->Clear();
    As(mShipAI, [&](OVXX::AIModel* self) { self->PostEvent(Text("2.5"), Text("onX")); });
    // After 2.0 seconds the delay of 2.5 has not run out. The next frame brings the total to 3.0,
    // and the event arrives.
    mHost.RunFrames(1, 2.0f);
    EXPECT_EQ(ai_probe::Events(), Calls{});
    mHost.RunFrames(1, 1.0f);
    EXPECT_EQ(ai_probe::Events(), (Calls{"onX()"}));
}

TEST_F(InstanceFunctions, StateChangesHappenOnDelivery) {
    // The first frame enters the initial state. Without it there would be no state "A" to compare
    // with.
    mHost.RunFrames(1);
    ASSERT_STREQ(mShipAI->GetStateName(), "A");
    ai_probe::SetHook([&](OVXX::AIModel* self, const std::string& handler, int, const Value*) {
        if (handler == "onX") {
            self->SendStateChange(Text("B"));
            // Still inside the handler: sending only queues the change, so the state must not have
            // moved yet.
            EXPECT_STREQ(mShipAI->GetStateName(), "A");
            self->PostStateChange(Number(1), Text("A"));
        }
    });
    mHost.PostEvent(mShip, "Probe", "onX");
    // One frame delivers onX and also the change to B that the handler queued during that
    // delivery.
    mHost.RunFrames(1);
    EXPECT_STREQ(mShipAI->GetStateName(), "B");
    // The change back to A was posted with a delay of 1 second, which this frame of 1.5 seconds
    // uses up.
    mHost.RunFrames(1, 1.5f);
    EXPECT_STREQ(mShipAI->GetStateName(), "A");
}

TEST_F(InstanceFunctions, LinkedObjectAndUserAreNewHandlesEachCall) {
    As(mUserAI, [&](OVXX::AIModel* self) {
        EXPECT_EQ(self->GetLinkedObject().type, Value::kTypeNil);
        const Value a = self->GetLinkedUser();
        const Value b = self->GetLinkedUser();
        ASSERT_EQ(a.type, Value::kTypeHandle);
        ASSERT_EQ(b.type, Value::kTypeHandle);
        // Each call makes a handle entry of its own, so handles cannot be compared to tell whether
        // two values mean the same user; they have to be resolved first.
        EXPECT_NE(a.word, b.word);
        AIModelManager* manager = mHost.GetManager();
        EXPECT_EQ(manager->ResolveHandle(a)->object, mUser);
        EXPECT_EQ(manager->ResolveHandle(b)->object, mUser);
        EXPECT_EQ(manager->ResolveHandle(a)->kind, AIModelManager::kHandleUser);
    });
    // Outside a handler there is no instance to link.
    Value result = Number(1);
    EXPECT_EQ(OVXX::AIModel::GetLinkedObjectArgs(0, nullptr, &result), 1);
    EXPECT_EQ(result.type, Value::kTypeNil);
}

// ---- native plug-in functions ----

namespace native {

// -1 means that Echo was not called, which differs from 0, a call without arguments.
int gLastCount = -1;
std::vector<std::string> gLastInputs;

// Records what arrived and hands every input back, so one call shows both the conversion of
// arguments and that of results.
int Echo(int count, const Value* inputs, Value* outputs) {
    gLastCount = count;
    gLastInputs.clear();
    for (int i = 0; i < count; ++i) {
        gLastInputs.push_back(ai_probe::Describe(inputs[i]));
        outputs[i] = inputs[i];
    }
    return count;
}

int Stranger(int, const Value*, Value* outputs) {
    // Static, because the returned pointer is read after this function has ended.
    static char text[] = "kept";
    outputs[0] = Value::MakeString(text);
    outputs[1] = Value::Make(0x42, 0, nullptr);
    outputs[2] = Value::MakeNumber(1);
    // Claims far more results than it wrote. The caller must stop at outputs[1], whose type is
    // unknown, and so keeps one result and never looks at the rest.
    return 40;
}

}  // namespace native

TEST_F(InstanceFunctions, NativePluginFunctionsPassAtMost32Arguments) {
    const ScriptPackageFunction echo = {"echo", &native::Echo, "", "", "", 0};
    const ScriptPackageFunction stranger = {"stranger", &native::Stranger, "", "", "", 0};
    const ScriptPackageFunction unbound = {"unbound", nullptr, "", "", "", 0};
    AIModelManager* manager = mHost.GetManager();
    // Functions are numbered in the order they are added: echo 0, stranger 1, unbound 2 and the
    // null entry 3. Number 4 is past the end.
    ASSERT_TRUE(manager->AddNativeFunction(&echo));
    ASSERT_TRUE(manager->AddNativeFunction(&stranger));
    ASSERT_TRUE(manager->AddNativeFunction(&unbound));
    ASSERT_TRUE(manager->AddNativeFunction(nullptr));

    // args[0] is the function index and is not passed on. Of 41 values 40 are left for the
    // function, which is more than the limit of 32.
    std::vector<Value> args(41, Number(1));
    Value results[OVXX::AIModel::kMaxNativeArguments];
    struct Case {
        Value index;
        int count;
        int expected;
        int passed;
    };
    // Every index that is not a usable number selects function 0: -1, the text "x" and 0.9, which
    // loses its fraction. The last three cases call nothing, so gLastCount stays at -1: no
    // function bound, a null entry, and an index out of range.
    const Case cases[] = {
        {Number(0), 41, 32, 32}, {Number(-1), 3, 2, 2}, {Text("x"), 2, 1, 1},  {Number(0.9f), 1, 0, 0},
        {Number(2), 3, 0, -1},   {Number(3), 3, 0, -1}, {Number(4), 3, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ai_probe::Describe(c.index) + " count " + std::to_string(c.count));
        native::gLastCount = -1;
        args[0] = c.index;
        EXPECT_EQ(OVXX::AIModel::CallNativePluginFunctionArgs(c.count, args.data(), results), c.expected);
        EXPECT_EQ(native::gLastCount, c.passed);
    }

    // Strings travel as text both ways; results stop at an unknown type.
    args[0] = Number(0);
    args[1] = Value::MakeString(nullptr);
    args[2] = Text("abc");
    // On the way in an unknown type is replaced by nil and keeps its place. That is why all 3
    // values come back, while in stranger's results such a type ends the list.
    args[3] = Value::Make(0x42, 0, nullptr);
    As(mShipAI, [&](OVXX::AIModel*) {
        ASSERT_EQ(OVXX::AIModel::CallNativePluginFunctionArgs(4, args.data(), results), 3);
        EXPECT_EQ(native::gLastInputs, (Calls{"s:", "s:abc", "nil"}));
        EXPECT_NE(results[1].text, args[2].text);  // a pool copy
        EXPECT_STREQ(results[1].text, "abc");
        args[0] = Number(1);
        EXPECT_EQ(OVXX::AIModel::CallNativePluginFunctionArgs(1, args.data(), results), 1);
        EXPECT_STREQ(results[0].text, "kept");
    });

    // Without a current game nothing is called.
    Kernel::GetInstance()->SetCurrentGame(nullptr);
    native::gLastCount = -1;
    args[0] = Number(0);
    EXPECT_EQ(OVXX::AIModel::CallNativePluginFunctionArgs(2, args.data(), results), 0);
    EXPECT_EQ(native::gLastCount, -1);
    // Put back before the fixture's host is destroyed, as it was set up with this game.
    Kernel::GetInstance()->SetCurrentGame(mHost.GetGame());
}

TEST_F(InstanceFunctions, NothingHappensWithoutARunningInstance) {
    Value result = Number(1);
    const Value args[] = {Text("onX"), Number(1)};
    // These static entry points are called directly, without As. The senders return 0 results and
    // queue nothing; the getters still return one result, which is nil.
    EXPECT_EQ(OVXX::AIModel::SendEventArgs(2, args, nullptr), 0);
    EXPECT_EQ(OVXX::AIModel::SendStateChangeArgs(1, args, nullptr), 0);
    EXPECT_EQ(OVXX::AIModel::GetLinkedUserArgs(0, nullptr, &result), 1);
    EXPECT_EQ(result.type, Value::kTypeNil);
    EXPECT_EQ(OVXX::AIModel::AccessVariableArgs(1, args, &result), 1);
    EXPECT_EQ(result.type, Value::kTypeNil);
    EXPECT_EQ(mHost.GetQueue()->GetMainQueue().GetSize(), 0u);
}

// ---- variable access ----

class VariableAccess : public InstanceFunctions {
protected:
    ::AIVariable& Engine(const char* name) {
        // Looks at the engine's own variable instead of the value a handler would be given. The
        // name must be declared by the model, since the index is used without a check.
        const i32 index = mShipAI->GetModel()->FindVariable(name);
        return mShipAI->GetVariables()[static_cast<u32>(index)];
    }
};

TEST_F(VariableAccess, WritesKeepTheDeclaredType) {
    struct Case {
        const char* variable;
        Value value;
        const char* after;  // the result, as described
    };
    // The rows depend on their order, because all of them write to one instance and a refused
    // write keeps the value before it. "7x" leaves the 7 of the first row, and the boolean leaves
    // the "1.5" written into sName. Numbers and strings convert to each other, but bFlag takes
    // nothing except a boolean.
    const Case cases[] = {
        {"nCount", Text("7"), "n:7"},
        {"nCount", Text("7x"), "n:7"},
        {"nCount", Value::MakeBoolean(true), "n:7"},
        {"nCount", Number(-2), "n:-2"},
        {"sName", Number(1.5f), "s:1.5"},
        {"sName", Value::MakeBoolean(true), "s:1.5"},
        {"sName", Value::MakeString(nullptr), "s:"},
        {"sName", Text("hi"), "s:hi"},
        {"bFlag", Number(1), "b:0"},
        {"bFlag", Text("true"), "b:0"},
        {"bFlag", Value::MakeBoolean(true), "b:1"},
    };
    As(mShipAI, [&](OVXX::AIModel* self) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.variable) + " <- " + ai_probe::Describe(c.value));
            // SetVariable returns the variable as it is after the write, so a refused value shows
            // up as the old one.
            EXPECT_EQ(ai_probe::Describe(self->SetVariable(Text(c.variable), c.value)), c.after);
            EXPECT_EQ(ai_probe::Describe(self->GetVariable(Text(c.variable))), c.after);
        }
    });
    EXPECT_EQ(Engine("nCount").type, ::AIVariable::kTypeNumber);
    EXPECT_EQ(Engine("sName").type, ::AIVariable::kTypeString);
    EXPECT_EQ(Engine("bFlag").type, ::AIVariable::kTypeBoolean);
}

TEST_F(VariableAccess, UnknownNamesAndOtherCaseGiveNil) {
    As(mShipAI, [&](OVXX::AIModel* self) {
        // "ncount" differs from the declared nCount only in case. A write to an unknown name gives
        // nil as well and creates no variable.
        for (const Value& name : {Text("ncount"), Text("nMissing"), Text(""), Value::MakeString(nullptr),
                                  Value::MakeNil(), Value::MakeBoolean(true), Number(3)}) {
            SCOPED_TRACE(ai_probe::Describe(name));
            EXPECT_EQ(self->GetVariable(name).type, Value::kTypeNil);
            EXPECT_EQ(self->SetVariable(name, Number(1)).type, Value::kTypeNil);
        }
    });
}

TEST_F(VariableAccess, ANameTextReusedForAnotherNameFindsTheOtherVariable) {
    Object* other = mHost.AddObject(6, 2);
    AIModelInstance* otherAI = mHost.Attach(other, "Probe");
    As(mShipAI, [&](OVXX::AIModel* self) {
        // One buffer holds all the names, so their address never changes. A lookup that trusted
        // the address alone would still answer with nCount after the text has become "bFlag".
        char name[16] = "nCount";
        self->SetVariable(Text(name), Number(3));
        EXPECT_EQ(ai_probe::Describe(self->GetVariable(Text(name))), "n:3");
        std::strcpy(name, "bFlag");
        EXPECT_EQ(ai_probe::Describe(self->GetVariable(Text(name))), "b:0");
        // Extends a known name by one letter, which a comparison limited to the remembered length
        // would take for nCount.
        std::strcpy(name, "nCounts");
        EXPECT_EQ(self->GetVariable(Text(name)).type, Value::kTypeNil);
        std::strcpy(name, "nCount");
        EXPECT_EQ(ai_probe::Describe(self->GetVariable(Text(name))), "n:3");
        // The same text in another instance reads that instance's variable.
        As(otherAI,
           [&](OVXX::AIModel* inner) { EXPECT_EQ(ai_probe::Describe(inner->GetVariable(Text(name))), "n:0"); });
    });
}

TEST_F(VariableAccess, ContainersAreCopiedAndEveryReadIsANewHandle) {
    Object* rock = mHost.AddObject(9, 2);
    As(mShipAI, [&](OVXX::AIModel* self) {
        AIModelManager* manager = mHost.GetManager();
        const Value first = self->GetVariable(Text("tList"));
        const Value second = self->GetVariable(Text("tList"));
        ASSERT_EQ(first.type, Value::kTypeHandle);
        EXPECT_NE(first.word, second.word);
        // Two different handles lead to the same table: reading copies neither the table nor its
        // elements.
        EXPECT_EQ(manager->ResolveHandle(first)->object, manager->ResolveHandle(second)->object);

        // A table written from another is a copy.
        AIVariableArray source;
        source.Add(::AIVariable());
        source[0].SetNumber(1);
        const i32 handle = manager->CreateHandle(AIModelManager::kHandleTable, &source, false);
        self->SetVariable(Text("tList"), Value::MakeHandle(static_cast<u32>(handle)));
        // Grows the source after the write. The variable still has one element, so it holds its
        // own table and not a reference to this local one.
        source.Add(::AIVariable());
        source[1].SetNumber(2);
        EXPECT_EQ(Engine("tList").table->GetCount(), 1u);
        EXPECT_NE(Engine("tList").table, &source);
        for (u32 i = 0; i < source.GetCount(); ++i) {
            source[i].SetType(::AIVariable::kTypeNil);
        }

        // Objects: a handle sets, nil clears, a user handle changes nothing.
        const i32 rockHandle = manager->CreateHandle(AIModelManager::kHandleObject, rock, false);
        EXPECT_EQ(ai_probe::Describe(self->SetVariable(Text("hObj"), Value::MakeHandle(static_cast<u32>(rockHandle)))),
                  "o:9");
        const i32 userHandle = manager->CreateHandle(AIModelManager::kHandleUser, mUser, false);
        // The refused user handle leaves the rock in place, so the result is still object 9.
        EXPECT_EQ(ai_probe::Describe(self->SetVariable(Text("hObj"), Value::MakeHandle(static_cast<u32>(userHandle)))),
                  "o:9");
        EXPECT_EQ(self->SetVariable(Text("hObj"), Value::MakeNil()).type, Value::kTypeNil);
        // Clearing empties the reference but keeps the declared type, so an object can be stored
        // again.
        EXPECT_EQ(Engine("hObj").type, ::AIVariable::kTypeObject);
        // A handle numbering no entry changes nothing either.
        self->SetVariable(Text("hObj"), Value::MakeHandle(static_cast<u32>(rockHandle)));
        EXPECT_EQ(ai_probe::Describe(self->SetVariable(Text("hObj"), Value::MakeHandle(9999))), "o:9");
    });
    // A destroyed object reads as nil.
    mHost.DestroyObject(rock);
    As(mShipAI, [&](OVXX::AIModel* self) { EXPECT_EQ(self->GetVariable(Text("hObj")).type, Value::kTypeNil); });
}

TEST_F(VariableAccess, XmlFromATemplateIsMadeAgainFromIt) {
    mHost.AddXMLResource("Levels/One", "<level/>");
    As(mShipAI, [&](OVXX::AIModel* self) {
        AIModelManager* manager = mHost.GetManager();
        ::AIVariable source;
        source.SetType(::AIVariable::kTypeXML);
        ASSERT_NE(source.xml, nullptr);
        ASSERT_TRUE(AIXMLLink::Get()->CreateFromTemplate(source.xml, "Levels/One"));
        const i32 handle = manager->CreateHandle(AIModelManager::kHandleXMLDocument, source.xml, false);
        self->SetVariable(Text("xDoc"), Value::MakeHandle(static_cast<u32>(handle)));
        // The variable gets a document of its own, and the template name goes with it, as the next
        // check shows.
        ASSERT_NE(Engine("xDoc").xml, source.xml);
        String name;
        EXPECT_TRUE(AIXMLLink::Get()->GetTemplateName(Engine("xDoc").xml, &name));
        EXPECT_STREQ(name.GetText(), "Levels/One");
        source.SetType(::AIVariable::kTypeNil);
    });
}

TEST_F(VariableAccess, StringReadsWithAFullPoolGiveANullText) {
    As(mShipAI, [&](OVXX::AIModel* self) {
        // Stored before the pool is filled, so the variable itself holds "hello" and only the read
        // lacks room.
        self->SetVariable(Text("sName"), Text("hello"));
        // Takes all that is left of the pool, so no further text can be copied into it during this
        // handler.
        ASSERT_NE(Value::StringPool(Value::GetStringPoolCapacity() - Value::GetStringPoolUsed()), nullptr);
        const Value read = self->GetVariable(Text("sName"));
        // The type stays string although the text is null, so code that receives strings has to
        // check the pointer.
        EXPECT_EQ(read.type, Value::kTypeString);
        EXPECT_EQ(read.text, nullptr);
        // A number written into a string is then the empty text.
        self->SetVariable(Text("sName"), Number(4));
        EXPECT_STREQ(Engine("sName").GetString(), "");
    });
}

}  // namespace
