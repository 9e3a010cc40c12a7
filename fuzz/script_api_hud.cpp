// Bytes as a few calls of the hud script functions inside one outermost
// call, on a game of two users whose trees hold an instance of a small
// template (a container b holding a list c and a label d, an action, a
// timer; the label holds a 100 KiB text) and a render map "rm" for
// offscreen outputs. Handles returned by earlier calls feed later ones,
// so components are created, destroyed, re-parented, re-ordered, focused,
// pushed modal and moved offscreen in any order. No call may crash, return more than 32 results or write past
// its count; after each call both trees get through their integrity check
// and every parent walk ends within the nesting limit.

#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTemplate.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "support/HudTemplateWriter.h"
#include "support/MemoryFile.h"
#include "support/ScriptAPICallDecoder.h"

namespace {

std::string TemplateBytes() {
    HudTemplateFields fields;
    HudTemplateComponent b;
    b.tag = "b";
    b.kind = 1;
    HudTemplateComponent c;
    c.tag = "c";
    c.kind = 3;
    c.parent = "b";
    HudTemplateComponent d;
    d.tag = "d";
    d.kind = 4;
    d.parent = "b";
    fields.components = {b, c, d};
    HudTemplateAction action;
    action.tag = "act";
    fields.actions = {action};
    HudTemplateTimer timer;
    timer.tag = "t";
    fields.timers = {timer};
    return HudTemplateWriter::Bytes(fields);
}

// Every component's parent chain ends, and the tree finds nothing stale.
void CheckTree(const HUDTree* tree) {
    if (tree == nullptr) {
        return;
    }
    for (u32 i = 0; i < tree->GetComponentCount(); ++i) {
        const HUDElement* p = tree->GetComponentAt(i);
        u32 steps = 0;
        while (p != nullptr && steps <= HUDElement::kMaxDepth) {
            FuzzCheck(tree->IsComponentRegistered(p));
            p = p->GetParent();
            ++steps;
        }
        FuzzCheck(p == nullptr);
    }
    // Scripts may keep event, kind and tick actions that they destroy
    // later: the check reports those, and must only get through them.
    tree->CheckIntegrity();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScriptTestHost& host = *new ScriptTestHost;
    static GamePlayer* users[2] = {};
    if (users[0] == nullptr) {
        ResourceFactory::RegisterClass(HUDTemplate::kType, &HUDTemplate::Create);
        ResourceFactory::RegisterClass(GFXRenderMap::kResourceType, &GFXRenderMap::Allocate);
        ResourceFactory* factory = ResourceFactory::GetInstance();
        FuzzCheck(factory != nullptr);
        // Kept for the whole run: the factory finds them by name.
        Resource* source = factory->NewResource(HUDTemplate::kType, String("tpl"));
        FuzzCheck(source != nullptr);
        MemoryOpenScope bytes(TemplateBytes());
        FuzzCheck(source->Load());
        FuzzCheck(factory->NewResource(GFXRenderMap::kResourceType, String("rm")) != nullptr);
        ScriptTestHost::Scope scope(host);
        host.AnyOfKind(AIModelManager::kHandleUser);  // the current user and its tree
        Game* game = host.GetGame();
        users[0] = Game::GetCurrentPlayer(game);
        users[1] = host.AddUser(users[0]->GetID() + 1);
        FuzzCheck(users[0] != nullptr && users[1] != nullptr && users[1]->CreateHUDTree());
    }
    for (GamePlayer* user : users) {
        // A fresh instance of the template in each tree.
        FuzzCheck(user->hudTree->InstantiateTemplate(
            static_cast<HUDTemplate*>(ResourceFactory::GetInstance()->FindResource(HUDTemplate::kType, String("tpl"))),
            "f"));
        // The label holds a 100 KiB text for the text, caret and line calls.
        static const String big(std::string(100 * 1024, 'w').c_str());
        if (HUDElement* label = user->hudTree->GetComponentByTag("f.d")) {
            label->text = big;
        }
    }
    {
        ScriptTestHost::Scope scope(host);
        std::vector<OVXX::AIVariable> handles;
        for (GamePlayer* user : users) {
            handles.push_back(host.H(AIModelManager::kHandleUser, user));
        }
        ScriptAPICallDecoder decoder(data, size);
        // Live objects of the object kind stand for the two users here: the
        // hud functions take users, components, actions and timers.
        decoder.SetObjects(handles);
        decoder.SetAfterEachCall([]() {
            for (const GamePlayer* user : users) {
                CheckTree(user->hudTree);
            }
        });
        decoder.Run(host, "hud");
    }
    // The trees are emptied after each input, of the template instance and of
    // what the calls made: an input then never sees an earlier one's items,
    // and leaves nothing behind (which would make the fuzzer check for leaks
    // after it).
    for (GamePlayer* user : users) {
        user->hudTree->Reset();
    }
    host.GetLog().Clear();
    return 0;
}
