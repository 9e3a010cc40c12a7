// The pixel-map family: finding a map by name, locking, single and bulk
// pixels, brushes, pen and fill settings, drawing and saving. Colour
// channels cross as numbers 0..255 (the low 8 bits of their unsigned
// values), coordinates as the low 16 bits of theirs.

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

constexpr u32 kLogScripting = 5;

// Resolves argument 0, the map handle that every function here except getResourceHandle takes
// first. Callers test the result for null before touching the map, so a handle that doesn't
// resolve ends in nil, false, zero or no action.
GFXPixelMap* Map(const ScriptAPIArguments& args) {
    return args.ObjectOf<GFXPixelMap>(0, AIModelManager::kHandlePixelMap);
}

// Keeps only the low 16 bits, so 65537 arrives as 1. Nothing is compared with the map's size here,
// which is why setPixel and getPixel read the full value instead of using this helper.
u16 Coordinate(const ScriptAPIArguments& args, u32 index) {
    return static_cast<u16>(args.Unsigned(index));
}

// Four channels from position first on, packed red high.
u32 Colour(const ScriptAPIArguments& args, u32 first) {
    // Widening before the shift keeps the arithmetic unsigned; in a plain int, a first channel of
    // 128 or more would reach the sign bit. Channels 255, 128, 0, 255 give 0xFF8000FF.
    return (static_cast<u32>(args.Byte(first)) << 24) | (static_cast<u32>(args.Byte(first + 1)) << 16) |
           (static_cast<u32>(args.Byte(first + 2)) << 8) | args.Byte(first + 3);
}

// Turns missing text into "", so the result can be wrapped or stored without a null check. The
// brush creators and saveToFile do not use it, because they must refuse a missing name rather than
// pass on an empty one.
const char* TextOr(const ScriptAPIArguments& args, u32 index) {
    const char* text = args.Text(index);
    return text != nullptr ? text : "";
}

// Shared lookup for the brush getters. Null means either no map or no brush of that name, and
// callers can't tell which. They read the fields at once and do not keep the pointer.
const PixelMapBrush* Brush(const ScriptAPIArguments& args) {
    const GFXPixelMap* map = Map(args);
    if (map == nullptr) {
        return nullptr;
    }
    WrappedString name(TextOr(args, 1));
    return map->FindBrush(name.Get());
}

}  // namespace

i32 AIAPI::pixelmap::getResourceHandle(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_getResourceHandle, argc, arguments);
    ScriptAPIResults out(results);
    const char* name = args.Text(0);
    ResourceFactory* factory = ResourceFactory::GetInstance();
    GFXPixelMap* found = nullptr;
    // The order matters: the pointer is tested before its first character is read, and the factory
    // before it is used below.
    if (name != nullptr && name[0] != '\0' && factory != nullptr) {
        WrappedString wrapped(name);
        // The checked cast turns a resource of another class into null, and a failed lookup stays
        // null. Both therefore end in the same nil as an empty name or an absent factory.
        found = dynamic_cast<GFXPixelMap*>(factory->FindResource(GFXPixelMap::kResourceType, wrapped.Get()));
    }
    if (found != nullptr) {
        out.Handle(AIModelManager::kHandlePixelMap, found);
    } else {
        out.Nil();
    }
    return out.Done();
}

i32 AIAPI::pixelmap::getWidth(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_getWidth, argc, arguments);
    ScriptAPIResults out(results);
    // Nil marks a missing map, so a script can tell it from a map whose width is 0. getHeight
    // follows the same rule.
    if (const GFXPixelMap* map = Map(args)) {
        out.Unsigned(map->GetWidth());
    } else {
        out.Nil();
    }
    return out.Done();
}

i32 AIAPI::pixelmap::getHeight(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_getHeight, argc, arguments);
    ScriptAPIResults out(results);
    if (const GFXPixelMap* map = Map(args)) {
        out.Unsigned(map->GetHeight());
    } else {
        out.Nil();
    }
    return out.Done();
}

i32 AIAPI::pixelmap::lock(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_lock, argc, arguments);
    ScriptAPIResults out(results);
    GFXPixelMap* map = Map(args);
    // False covers both a missing map and a Lock that returned 0; the null test must come first.
    out.Boolean(map != nullptr && map->Lock() != 0);
    return out.Done();
}

i32 AIAPI::pixelmap::unlock(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_unlock, argc, arguments);
    if (GFXPixelMap* map = Map(args)) {
        map->Unlock(true);
    }
    // No value is added, so a script gets the same answer whether the map was found or not. The
    // other setters and drawing calls end the same way.
    return ScriptAPIResults(results).Done();
}

// Coordinates are bounded by the map before they are narrowed: a pixel
// outside it is never written or read.
i32 AIAPI::pixelmap::setPixel(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_setPixel, argc, arguments);
    GFXPixelMap* map = Map(args);
    if (map != nullptr) {
        // Both coordinates stay at full width until the comparison. On a map 256 wide, x = 65537
        // is refused here; narrowed first, it would become 1 and change the wrong pixel.
        const u32 x = args.Unsigned(1);
        const u32 y = args.Unsigned(2);
        if (x < map->GetWidth() && y < map->GetHeight()) {
            // The channels start at position 3, after the handle and the two coordinates.
            map->SetPixel(static_cast<u16>(x), static_cast<u16>(y), Colour(args, 3));
        }
    }
    return ScriptAPIResults(results).Done();
}

// Reads the pixel bytes straight from the map's buffer and does not call Lock itself. It adds four
// values on either path, four bytes or four nils, so a script can always unpack four results.
i32 AIAPI::pixelmap::getPixel(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_getPixel, argc, arguments);
    ScriptAPIResults out(results);
    const GFXPixelMap* map = Map(args);
    const u32 x = args.Unsigned(1);
    const u32 y = args.Unsigned(2);
    const u8* pixels = map != nullptr ? map->GetPixels() : nullptr;
    if (pixels != nullptr && x < map->GetWidth() && y < map->GetHeight()) {
        // Rows lie back to back with 4 bytes per pixel. On a map 64 wide, x = 3 and y = 2 give (2
        // * 64 + 3) * 4 = byte 524. Widening y first keeps the product in size_t.
        const u8* p = pixels + (static_cast<size_t>(y) * map->GetWidth() + x) * 4;
        for (u32 i = 0; i < 4; ++i) {
            // The bytes go out in memory order, with no unpacking of the kind of number that
            // Colour builds.
            out.Unsigned(p[i]);
        }
    } else {
        for (u32 i = 0; i < 4; ++i) {
            out.Nil();
        }
    }
    return out.Done();
}

i32 AIAPI::pixelmap::setPixels(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_setPixels, argc, arguments);
    GFXPixelMap* map = Map(args);
    void* data = nullptr;
    u32 bytes = 0;
    // The buffer is fetched only once the map is known. If either step fails, nothing is copied
    // and nothing is logged.
    if (map != nullptr && args.NativeBuffer(1, &data, &bytes)) {
        // Computed in 64 bits because sides of 65535 would need 17179344900 bytes, more than 32
        // bits hold. A 64 by 64 map needs 16384.
        const u64 needed = static_cast<u64>(map->GetWidth()) * map->GetHeight() * 4;
        // SetPixels receives only the pointer, not the length, so the size has to be checked here.
        // A larger source is accepted; a map with no area is skipped without a message.
        if (bytes < needed) {
            Log::ErrorF(kLogScripting, "pixelmap.setPixels : the source holds %u bytes, the map needs %llu", bytes,
                        static_cast<unsigned long long>(needed));
        } else if (needed != 0) {
            map->SetPixels(data);
        }
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::pixelmap::getPixels(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_getPixels, argc, arguments);
    ScriptAPIResults out(results);
    GFXPixelMap* map = Map(args);
    if (map == nullptr) {
        // A missing map adds no value at all, whereas a map without pixels adds a nil below.
        return out.Done();
    }
    u8* pixels = map->GetPixels();
    const u32 bytes = static_cast<u32>(map->GetWidth()) * map->GetHeight() * 4;
    if (pixels == nullptr || bytes == 0) {
        out.Nil();
    } else {
        // The pixel address and its byte count travel together in one handle value; no copy of the
        // pixels is made here.
        out.Value(Value::Make(Value::kTypeHandle, bytes, reinterpret_cast<const char*>(pixels)));
    }
    return out.Done();
}

i32 AIAPI::pixelmap::createBrushFromTexture(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_createBrushFromTexture, argc, arguments);
    ScriptAPIResults out(results);
    GFXPixelMap* map = Map(args);
    bool made = false;
    const char* brush = args.Text(1);
    if (map != nullptr && brush != nullptr && brush[0] != '\0') {
        // The texture name goes through SafeName, while the brush name is taken as plain text.
        // Either one missing or empty leaves the result false.
        const char* texture = args.SafeName(2);
        if (texture != nullptr && texture[0] != '\0') {
            WrappedString brushName(brush);
            WrappedString textureName(texture);
            made = map->CreateBrushFromTexture(brushName.Get(), textureName.Get());
        }
    }
    out.Boolean(made);
    return out.Done();
}

i32 AIAPI::pixelmap::createBrushFromRectangle(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_createBrushFromRectangle, argc, arguments);
    ScriptAPIResults out(results);
    GFXPixelMap* map = Map(args);
    bool made = false;
    const char* brush = args.Text(1);
    // Pixels must already exist, since the brush is made from a rectangle of this map. Without
    // them the answer is false and the map is not asked.
    if (map != nullptr && brush != nullptr && brush[0] != '\0' && map->GetPixels() != nullptr) {
        WrappedString name(brush);
        made = map->CreateBrushFromRectangle(name.Get(), Coordinate(args, 2), Coordinate(args, 3),
                                             Coordinate(args, 4), Coordinate(args, 5));
    }
    out.Boolean(made);
    return out.Done();
}

i32 AIAPI::pixelmap::destroyBrush(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_destroyBrush, argc, arguments);
    if (GFXPixelMap* map = Map(args)) {
        // A missing name is passed on as "" rather than refused.
        WrappedString name(TextOr(args, 1));
        map->DestroyBrush(name.Get());
    }
    return ScriptAPIResults(results).Done();
}

// Slot of the former brush-scale getter: the number of brushes.
i32 AIAPI::pixelmap::getBrushScale(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_getBrushScale, argc, arguments);
    ScriptAPIResults out(results);
    const GFXPixelMap* map = Map(args);
    // Zero stands for both no map and a map without brushes; unlike the size getters, this one
    // never gives nil.
    out.Unsigned(map != nullptr ? map->GetBrushCount() : 0);
    return out.Done();
}

i32 AIAPI::pixelmap::getBrushOrigin(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_getBrushOrigin, argc, arguments);
    ScriptAPIResults out(results);
    if (const PixelMapBrush* brush = Brush(args)) {
        out.Unsigned(brush->originX);
        out.Unsigned(brush->originY);
    } else {
        // Two nils keep the number of results equal to that of the found case.
        out.Nil();
        out.Nil();
    }
    return out.Done();
}

// Slot of the former brush drawer: sets a brush's origin.
i32 AIAPI::pixelmap::drawBrush(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_drawBrush, argc, arguments);
    if (GFXPixelMap* map = Map(args)) {
        WrappedString name(TextOr(args, 1));
        // Only the origin changes and nothing is drawn. Each part keeps its low 16 bits, so 65536
        // becomes 0.
        map->SetBrushOrigin(name.Get(), Coordinate(args, 2), Coordinate(args, 3));
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::pixelmap::getBrushWidth(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_getBrushWidth, argc, arguments);
    ScriptAPIResults out(results);
    // Nil means that the map or the brush was not found, as in getBrushHeight.
    if (const PixelMapBrush* brush = Brush(args)) {
        out.Unsigned(brush->width);
    } else {
        out.Nil();
    }
    return out.Done();
}

i32 AIAPI::pixelmap::getBrushHeight(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_getBrushHeight, argc, arguments);
    ScriptAPIResults out(results);
    if (const PixelMapBrush* brush = Brush(args)) {
        out.Unsigned(brush->height);
    } else {
        out.Nil();
    }
    return out.Done();
}

i32 AIAPI::pixelmap::setPenColor(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_setPenColor, argc, arguments);
    if (GFXPixelMap* map = Map(args)) {
        // The channels start at position 1, directly after the handle. The packed colour is
        // written straight into the map's field.
        map->penColour = Colour(args, 1);
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::pixelmap::setPenBrush(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_setPenBrush, argc, arguments);
    if (GFXPixelMap* map = Map(args)) {
        // Only the name is stored, without checking that such a brush exists. A missing name
        // stores "", replacing the previous one.
        map->penBrush = String(TextOr(args, 1));
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::pixelmap::setPenMode(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_setPenMode, argc, arguments);
    if (GFXPixelMap* map = Map(args)) {
        // The low 8 bits are stored without a check against any list of modes, so 256 becomes 0.
        // The fill and blend modes are stored the same way.
        map->penMode = args.Byte(1);
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::pixelmap::setFillColor(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_setFillColor, argc, arguments);
    if (GFXPixelMap* map = Map(args)) {
        // Packed exactly as the pen colour but kept in its own field, so changing one leaves the
        // other alone.
        map->fillColour = Colour(args, 1);
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::pixelmap::setFillBrush(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_setFillBrush, argc, arguments);
    if (GFXPixelMap* map = Map(args)) {
        // As with the pen brush, the name is stored unchecked and a missing one becomes "".
        map->fillBrush = String(TextOr(args, 1));
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::pixelmap::setFillMode(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_setFillMode, argc, arguments);
    if (GFXPixelMap* map = Map(args)) {
        map->fillMode = args.Byte(1);
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::pixelmap::setBlendMode(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_setBlendMode, argc, arguments);
    if (GFXPixelMap* map = Map(args)) {
        // There is one blend mode for the map, not one each for pen and fill.
        map->blendMode = args.Byte(1);
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::pixelmap::drawPoint(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_drawPoint, argc, arguments);
    if (GFXPixelMap* map = Map(args)) {
        // Only the position is passed. Colours, brushes and modes are set on the map by separate
        // calls.
        map->DrawPoint(Coordinate(args, 1), Coordinate(args, 2));
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::pixelmap::drawLine(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_drawLine, argc, arguments);
    if (GFXPixelMap* map = Map(args)) {
        // The four numbers are handed over in argument order, each cut to 16 bits on its own.
        map->DrawLine(Coordinate(args, 1), Coordinate(args, 2), Coordinate(args, 3), Coordinate(args, 4));
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::pixelmap::drawRectangle(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_drawRectangle, argc, arguments);
    if (GFXPixelMap* map = Map(args)) {
        // Takes its four numbers the same way as drawLine, without sorting them or comparing them
        // with the map's size.
        map->DrawRectangle(Coordinate(args, 1), Coordinate(args, 2), Coordinate(args, 3), Coordinate(args, 4));
    }
    return ScriptAPIResults(results).Done();
}

// "" and unsafe names are refused before they become cache files.
i32 AIAPI::pixelmap::saveToFile(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::pixelmap_saveToFile, argc, arguments);
    ScriptAPIResults out(results);
    GFXPixelMap* map = Map(args);
    bool saved = false;
    if (map != nullptr) {
        // The name is examined only when there is a map to save. A refused name leaves the result
        // false, the same answer as a missing map or a SaveImage that fails.
        const char* name = args.SafeName(1);
        if (name != nullptr && name[0] != '\0') {
            // The wrapper lives to the end of this block, so the text from Get outlasts the save
            // call.
            WrappedString fileName(name);
            saved = map->SaveImage(fileName.Get());
        }
    }
    out.Boolean(saved);
    return out.Done();
}
