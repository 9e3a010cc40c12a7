#pragma once

// GenericPopupAI's popup types, as the messages that show a popup give them.

namespace popup_types {

inline constexpr float kConfirm = 0, kInfo = 1, kText = 2, kInterlude = 3, kOk = 4, kInput = 5, kTips = 6;
inline constexpr float kRedirection = 7, kPurchase = 8, kUseScroll = 9, kBuyScroll = 10, kRestart = 14, kGift = 15;
inline constexpr float kRate = 17;

}  // namespace popup_types
