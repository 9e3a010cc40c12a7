#pragma once

// Small script-value helpers the economy's models share.

#include "SDK/OVXXSDK.h"

namespace shop_helpers {

// The texts joined as the scripts' ".." does (numbers "%g", nil dropped).
template <class... Parts>
OVXX::AIVariable Join(const Parts&... parts) {
    OVXX::AIVariable text = OVXX::S("");
    ((text = OVXX::AIVariable::Concat(text, parts)), ...);
    return text;
}

// ht[key] = value: replaced when there, else added (hashtable.set only
// replaces).
inline void Put(const OVXX::AIVariable& map, const OVXX::AIVariable& key, const OVXX::AIVariable& value) {
    if (OVXX::hashtable.contains(map, key).IsTrue()) {
        OVXX::hashtable.set(map, key, value);
    } else {
        OVXX::hashtable.add(map, key, value);
    }
}

inline OVXX::AIVariable At(const OVXX::AIVariable& list, float index) {
    return OVXX::table.getAt(list, OVXX::N(index));
}

inline float Size(const OVXX::AIVariable& list) {
    return OVXX::table.getSize(list).ToNumber();
}

// The attribute's value, nil when the element or the attribute is missing.
inline OVXX::AIVariable Attribute(const OVXX::AIVariable& element, const char* name) {
    if (element.type == OVXX::AIVariable::kTypeNil) {
        return OVXX::kNil;
    }
    const OVXX::AIVariable attribute = OVXX::xml.getElementAttributeWithName(element, OVXX::S(name));
    return attribute.type == OVXX::AIVariable::kTypeNil ? attribute : OVXX::xml.getAttributeValue(attribute);
}

}  // namespace shop_helpers
