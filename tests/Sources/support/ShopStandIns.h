#pragma once

// Compiled models under the names the PeltoShop package and the shop
// address, standing in for the shop scripts (plugin_tests never links the
// scripts). Each handler call is recorded as "<model>.<handler>(<arguments>)".
//
//   InAppManagerAI   onGetPackPrice, onIsPackBuyable, onGetPackItemInfo,
//                    onGetPackItemCount, onGetRemainingMoney,
//                    onGetSufficientMoneyPack: empty tLastGetterResult and
//                    add the scripted answer; onProductBought(nShopId,
//                    bSuccess) only records. Variables tLastGetterResult
//                    (table), xMarketSpecSettings (xml), nMarketNumber.
//   HUDPeltoShopAI   onGetAllPackOfItem, onGetItemNameOfPack: the same with
//                    tLastGetterValue (table).
//
// Attach them with ScriptTestHost::Attach after Reset.

#include <string>
#include <vector>

namespace shop_stand_in {

constexpr const char* kInAppManager = "InAppManagerAI";
constexpr const char* kShopHud = "HUDPeltoShopAI";
constexpr const char* kMarketSettings = "xMarketSpecSettings";
constexpr const char* kNumberVariable = "nMarketNumber";

// An answer item: a number, a text or a boolean.
struct Item {
    enum Kind { kNumber, kText, kBoolean };
    Kind kind = kNumber;
    float number = 0.0f;
    std::string text;
    bool boolean = false;
};
Item Number(float number);
Item Text(const std::string& text);
Item Boolean(bool value);

// Registers the stand-ins unless they are registered, empties the calls
// and the scripted answers.
void Reset();
const std::vector<std::string>& Calls();
void ClearCalls();
// What every getter handler of the model adds to its answer table from now on.
void SetAnswer(const char* model, const std::vector<Item>& items);

}  // namespace shop_stand_in
