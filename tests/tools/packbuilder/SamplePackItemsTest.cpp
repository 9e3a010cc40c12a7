// What the sample economy grants and sells, against the items the game
// reads of the saved economy: the consumables and passives of the items
// document, the arcanes of the power settings (owned as their element's
// name, "Arcane" + the arcane), the endless towers of the sample's
// missions (owned as "Item_Endless_Tower" + the level + the difficulty),
// and, for a money item, the shop's virtual money. An item the game never
// reads is stored by its pack and never used: money paid for nothing.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/XML/XMLNode.h"
#include "EngineCore/HighLevel/XML/XMLObject.h"
#include "SampleBuild.h"
#include "SampleMissions.h"
#include "SamplePackFiles.h"

namespace {

using Names = std::set<std::string>;

std::string ItemsAttribute(const XMLNode* node, const char* name) {
    const char* value = node->GetAttributeValue(name);
    return value != nullptr ? value : "";
}

// The attribute of every child so named of each node of the path below the
// root (the path's last name is the children's).
Names ItemsNamesAt(const XMLNode* root, const std::vector<const char*>& path, const char* attribute) {
    std::vector<const XMLNode*> nodes = {root};
    for (const char* step : path) {
        std::vector<const XMLNode*> next;
        for (const XMLNode* node : nodes) {
            for (const XMLNode* child = node->GetFirstChild(step); child != nullptr;
                 child = child->GetNextSibling(step)) {
                next.push_back(child);
            }
        }
        nodes = next;
    }
    Names names;
    for (const XMLNode* node : nodes) {
        names.insert(ItemsAttribute(node, attribute));
    }
    return names;
}

struct ItemsDocument {
    explicit ItemsDocument(const std::string& relative) {
        std::vector<u8> bytes;
        std::string error;
        EXPECT_TRUE(sample_pack::ReadDataDocument(relative, &bytes, &error)) << error;
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_TRUE(xml.Parse(text.c_str())) << relative;
        root = xml.GetDocumentElement();
        EXPECT_NE(root, nullptr) << relative;
    }
    XMLObject xml;
    const XMLNode* root = nullptr;
};

TEST(SamplePackItems, SamplePacksGrantItemsTheGameReads) {
    const ItemsDocument items("FreemiumGameplayItems");
    const ItemsDocument powers("PowersSettings");
    const ItemsDocument packs("Business/PackDescription");
    const ItemsDocument config("Business/HUDConfig");
    const ItemsDocument eco("Business/EcoModel");
    ASSERT_TRUE(items.root && powers.root && packs.root && config.root && eco.root);

    const Names consumables = ItemsNamesAt(items.root, {"Consumables", "Item"}, "Name");
    const Names passives = ItemsNamesAt(items.root, {"Passives", "Item"}, "Name");
    Names unlockables;
    for (u32 i = 0; i < powers.root->GetChildCount(); ++i) {
        const std::string name = powers.root->GetChild(i)->GetName().GetText();
        if (name.rfind("Arcane", 0) == 0) {
            unlockables.insert(name);
        }
    }
    const std::string endless = "MissionEndless_L";
    for (const std::string name : sample_pack::kFlowDocuments) {
        const size_t cut = name.find('_', endless.size());
        if (name.rfind(endless, 0) == 0 && cut != std::string::npos) {
            unlockables.insert("Item_Endless_Tower" + name.substr(endless.size(), cut - endless.size()) +
                               name.substr(cut));
        }
    }
    const Names shopMoney = ItemsNamesAt(config.root, {"ShopData", "VirtualMoneyList", "VirtualMoney"}, "Name");
    const Names ecoMoney = ItemsNamesAt(eco.root, {"VirtualMoneyList", "VirtualMoney"}, "Name");
    // The catalogues hold what the game's sample plays with.
    for (const Names* list :
         std::initializer_list<const Names*>{&consumables, &passives, &unlockables, &shopMoney, &ecoMoney}) {
        EXPECT_FALSE(list->empty());
    }
    EXPECT_EQ(unlockables.count("ArcaneEarth"), 1u);
    EXPECT_EQ(unlockables.count("Item_Endless_Tower00_Easy"), 1u);
    Names readable = consumables;
    readable.insert(passives.begin(), passives.end());
    readable.insert(unlockables.begin(), unlockables.end());

    // Every item a pack grants, and every money it adds.
    int granted = 0;
    for (const XMLNode* pack = packs.root->GetFirstChild("Pack"); pack != nullptr;
         pack = pack->GetNextSibling("Pack")) {
        const std::string id = ItemsAttribute(pack, "PackId");
        for (const std::string& item : ItemsNamesAt(pack, {"Content", "GameplayItem"}, "ItemId")) {
            EXPECT_EQ(readable.count(item), 1u) << id << " grants " << item << ", which the game never reads";
            ++granted;
        }
        for (const std::string& money : ItemsNamesAt(pack, {"VirtualMoneys", "VirtualMoney"}, "Name")) {
            EXPECT_EQ(ecoMoney.count(money), 1u) << id << " adds " << money << ", no money of the economy";
            ++granted;
        }
    }
    EXPECT_GT(granted, 0);

    // Every shop item, by its kind.
    const std::map<std::string, const Names*> kinds = {
        {"Consumable", &consumables}, {"Levelable", &passives}, {"Unlockable", &unlockables}, {"Money", &shopMoney}};
    int sold = 0;
    const XMLNode* list = config.root->GetFirstChild("ItemDescription");
    ASSERT_NE(list, nullptr);
    for (const XMLNode* item = list->GetFirstChild("Item"); item != nullptr; item = item->GetNextSibling("Item")) {
        const std::string name = ItemsAttribute(item, "Name");
        const std::string type = ItemsAttribute(item, "Type");
        const std::string gameplay = ItemsAttribute(item, "GamePlayItem");
        const auto kind = kinds.find(type);
        ASSERT_NE(kind, kinds.end()) << name << ": type " << type;
        EXPECT_EQ(kind->second->count(gameplay), 1u)
            << "the shop item " << name << " sells " << gameplay << ", no " << type << " item the game reads";
        ++sold;
    }
    EXPECT_GT(sold, 0);
}

}  // namespace
