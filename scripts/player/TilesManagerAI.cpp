// TilesManagerAI: tile banks into tile, frame and animation objects.
//
// [SECTION] Tables
// [SECTION] Reading
// [SECTION] Objects
// [SECTION] Handlers

#include "player/TilesManagerAI.h"

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hashtable;
using OVXX::N;
using OVXX::S;
using OVXX::table;
using OVXX::xml;

namespace {

using namespace model_helpers;

// Banks are pack data: the most each table takes.
constexpr int kMaxAtlases = 256;
// Counts the tile names gathered from all banks since the last onEmpty, not those of one bank. The
// frame limit below is counted afresh for each tile element.
constexpr int kMaxTiles = 1024;
constexpr int kMaxEntriesPerTile = 4096;
// Objects below the manager are at most a few levels deep; deeper ones are
// left to their scene.
constexpr int kMaxDepth = 32;
constexpr float kTextureResource = 1.0f;
// Used when a tile element has no FrameRate attribute; loadTile gives it to the animations it
// creates from frames, not to declared ones.
constexpr float kDefaultTileRate = 0.001f;

// Serves two ends that must agree: it names the animation of frames without an AnimationName, and
// it is the default animation of a tile without a FrameRate. A plain tile that declares neither
// therefore finds its own frames.
constexpr const char* kDefaultAnimation = "DefaultAnimation";

AIVariable Index(int i) {
    return N(static_cast<float>(i));
}

bool IsNil(const AIVariable& value) {
    return value.type == AIVariable::kTypeNil;
}

// The attribute's text, or nil when the element has none.
AIVariable Attribute(const AIVariable& element, const char* name) {
    const AIVariable attribute = xml.getElementAttributeWithName(element, S(name));
    return IsNil(attribute) ? OVXX::kNil : xml.getAttributeValue(attribute);
}

// The attribute through string.toNumber: nil for absent or not a number.
AIVariable NumberAttribute(const AIVariable& element, const char* name) {
    const AIVariable text = Attribute(element, name);
    return IsNil(text) ? OVXX::kNil : OVXX::string.toNumber(text);
}

// A frame measure: absent, not a number or not finite counts as 0.
float FiniteAttribute(const AIVariable& element, const char* name) {
    const float f = NumberAttribute(element, name).ToNumber();
    return std::isfinite(f) ? f : 0.0f;
}

// The type test comes first, so a nil from a missing attribute is refused before its text is
// looked at.
bool IsSafeResourceName(const AIVariable& name) {
    return name.type == AIVariable::kTypeString && Resource::IsSafeName(String(name.ToString()));
}

AIVariable Quoted(const AIVariable& text) {
    return AIVariable::Concat(AIVariable::Concat(S("\""), text), S("\""));
}

// Sets the key when present (add keeps a key's first value), else adds it.
void Put(const AIVariable& ht, const AIVariable& key, const AIVariable& value) {
    if (hashtable.contains(ht, key).IsTrue()) {
        hashtable.set(ht, key, value);
    } else {
        hashtable.add(ht, key, value);
    }
}

int Size(const AIVariable& ht) {
    return OVXX::ToCount(hashtable.getSize(ht));
}

}  // namespace

// [SECTION] Tables

#define TILES_HANDLER(name) OVXX_HANDLER_ENTRY(TilesManagerAI, name)

const OVXX::StateDescriptor* TilesManagerAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* TilesManagerAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        TILES_HANDLER(onLoad), TILES_HANDLER(onEmpty), {"", nullptr}};
    return kHandlers;
}

#undef TILES_HANDLER

const OVXX::VariableDescriptor* TilesManagerAI::GetVariables() {
    // htLoadedBanks: the (bank, user) pairs loaded, so a bank is read once
    // per user until onEmpty.
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"htTiles", kHashtable},       {"htAtlases", kHashtable},      {"htLoadedBanks", kHashtable},
        {"xTilesBankXml", kXml},       {"htAtlasesSizeX", kHashtable}, {"htAtlasesSizeY", kHashtable},
        {"nSizeCoefficient", kNumber}, {"nTotalTilesNumber", kNumber}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(TilesManagerAI)

// [SECTION] Reading

void TilesManagerAI::loadAtlases(const AIVariable& root) {
    // The three tables share the atlas name as key and are filled in step. createTilesEntry reads
    // the size tables with an index found in htAtlases, so a name must go into all three or none,
    // in the same order.
    const AIVariable atlases = GetVariable(S("htAtlases"));
    const AIVariable sizesX = GetVariable(S("htAtlasesSizeX"));
    const AIVariable sizesY = GetVariable(S("htAtlasesSizeY"));
    const AIVariable group = xml.getElementFirstChildWithName(root, S("AtlasElements"));
    if (IsNil(group)) {
        return;
    }
    for (AIVariable e = xml.getElementFirstChildWithName(group, S("Atlas")); !IsNil(e);
         e = xml.getElementNextSiblingWithName(e, S("Atlas"))) {
        const AIVariable name = Attribute(e, "Name");
        const AIVariable file = Attribute(e, "FileName");
        if (!IsSafeResourceName(name) || !IsSafeResourceName(file)) {
            OVXX::log.warning(S("[TILES] Atlas refused: unsafe name or file name "), name, S(" "), file);
            continue;
        }
        const float width = NumberAttribute(e, "Width").ToNumber();
        const float height = NumberAttribute(e, "Height").ToNumber();
        // createTilesEntry divides by these sizes, so a zero, negative or non-finite one must not
        // reach the tables. A missing Width or Height is refused here as well.
        if (!std::isfinite(width) || !std::isfinite(height) || width <= 0.0f || height <= 0.0f) {
            OVXX::log.warning(S("[TILES] Atlas refused: its size is not positive "), name);
            continue;
        }
        // Only a new name is held to the limit. With 256 atlases stored, a known name can still be
        // given a new file and size, while the first new name ends the loop.
        if (!hashtable.contains(atlases, name).IsTrue() && Size(atlases) >= kMaxAtlases) {
            OVXX::log.warning(S("[TILES] Too many atlases: the rest of the bank's atlases are refused"));
            break;
        }
        Put(atlases, name, file);
        Put(sizesX, name, N(width));
        Put(sizesY, name, N(height));
    }
}

// Needs loadAtlases to have run on the same bank, because each tile looks up its atlas by name
// while it is being built.
void TilesManagerAI::loadTiles(const AIVariable& root, const AIVariable& hScene) {
    const AIVariable tiles = GetVariable(S("htTiles"));
    const AIVariable group = xml.getElementFirstChildWithName(root, S("TilesElements"));
    if (IsNil(group)) {
        return;
    }
    for (AIVariable e = xml.getElementFirstChildWithName(group, S("Tiles")); !IsNil(e);
         e = xml.getElementNextSiblingWithName(e, S("Tiles"))) {
        const AIVariable name = Attribute(e, "Name");
        // The name is the tile's key in htTiles, so an element without one is passed over and the
        // loop goes on.
        if (IsNil(name)) {
            continue;
        }
        if (!hashtable.contains(tiles, name).IsTrue() && Size(tiles) >= kMaxTiles) {
            OVXX::log.warning(S("[TILES] Too many tiles: the rest of the bank's tiles are refused"));
            break;
        }
        loadTile(e, hScene);
    }
}

// Builds one tile in a fixed order: the tile object, its declared animations, its frames grouped
// into runs, the removal of animations that got no frames, and last the check of the default
// animation. Each step relies on what the earlier ones left in the tile's containers.
void TilesManagerAI::loadTile(const AIVariable& element, const AIVariable& hScene) {
    const AIVariable atlases = GetVariable(S("htAtlases"));
    const AIVariable name = Attribute(element, "Name");
    const AIVariable atlasName = Attribute(element, "AtlasIdentifier");
    // The index is kept as well as the file, since createTilesEntry uses it to fetch the atlas
    // width and height. No atlas is added while tiles are loading, so it stays valid for the whole
    // tile.
    const int atlasIndex = IsNil(atlasName) ? -1 : OVXX::ToCount(hashtable.getIndex(atlases, atlasName));
    const AIVariable file = atlasIndex >= 0 ? hashtable.getAt(atlases, Index(atlasIndex)) : OVXX::kNil;
    OVXX::log.message(S("Atlas of tile "), name, S(" is : "), file);
    if (atlasIndex < 0) {
        OVXX::log.warning(S("[TILES] Tile skipped: no atlas named "), atlasName, S(" for tile "), name);
        return;
    }

    float rate = kDefaultTileRate;
    AIVariable defaultAnimation = S(kDefaultAnimation);
    // FrameRate decides both values: DefaultAnimation is read only when FrameRate is present, and
    // a tile without it keeps the two built-in defaults set above.
    if (!IsNil(xml.getElementAttributeWithName(element, S("FrameRate")))) {
        rate = NumberAttribute(element, "FrameRate").ToNumber();
        const AIVariable declared = Attribute(element, "DefaultAnimation");
        defaultAnimation = IsNil(declared) ? S("") : declared;
    }
    const float centerX = NumberAttribute(element, "ZRotationCenterX").ToNumber();
    const float centerY = NumberAttribute(element, "ZRotationCenterY").ToNumber();

    const AIVariable tile = createTile(hScene, file, defaultAnimation, centerX, centerY);
    if (IsNil(tile)) {
        OVXX::log.warning(S("[TILES] Tile skipped: no tile object for "), name);
        return;
    }
    Put(GetVariable(S("htTiles")), name, tile);
    // Both containers belong to the tile object. What is put or added through these variables
    // below fills the tile itself, so nothing is written back at the end.
    const AIVariable animations = OVXX::object.getAIVariable(tile, S("TilesAI"), S("htAnimationData"));
    const AIVariable entries = OVXX::object.getAIVariable(tile, S("TilesAI"), S("tTilesEntries"));

    // Declared animations.
    for (AIVariable a = xml.getElementFirstChildWithName(element, S("AnimationData")); !IsNil(a);
         a = xml.getElementNextSiblingWithName(a, S("AnimationData"))) {
        const AIVariable animationName = Attribute(a, "AnimationName");
        // Only the rate is known at this point. First index and frame count are written when a run
        // of frames with this name turns up; a declared animation whose count is still 0 after the
        // frame loop is removed.
        const AIVariable animation = createChild(hScene, "RT_Fwk_TilesAnimation", tile);
        OVXX::object.setAIVariable(animation, S("TilesAnimationAI"), S("nFramerate"),
                                   N(NumberAttribute(a, "FrameRate").ToNumber()));
        Put(animations, animationName, animation);
    }

    // Frames: each run of consecutive entries of one name is an animation.
    AIVariable current = OVXX::kNil;
    AIVariable currentObject = OVXX::kNil;
    int run = 0;
    int count = 0;
    for (AIVariable t = xml.getElementFirstChildWithName(element, S("TilesEntry")); !IsNil(t);
         t = xml.getElementNextSiblingWithName(t, S("TilesEntry"))) {
        // Tested before counting, so 4096 frames are accepted and the next one stops the loop. The
        // run in progress is still closed after the loop.
        if (count == kMaxEntriesPerTile) {
            OVXX::log.warning(S("[TILES] Too many frames: the rest of the frames of tile "), name, S(" are refused"));
            break;
        }
        ++count;
        EntryRect rect;
        rect.uvX = FiniteAttribute(t, "UVX");
        rect.uvY = FiniteAttribute(t, "UVY");
        rect.uvSizeX = FiniteAttribute(t, "UVSizeX");
        rect.uvSizeY = FiniteAttribute(t, "UVSizeY");
        rect.offsetX = FiniteAttribute(t, "OffsetX");
        rect.offsetY = FiniteAttribute(t, "OffsetY");
        const AIVariable named = Attribute(t, "AnimationName");
        const AIVariable animationName = IsNil(named) ? S(kDefaultAnimation) : named;
        // The attribute must be present and above zero: a FlipX of 0 means no mirroring, the same
        // as leaving it out.
        const bool flip =
            !IsNil(xml.getElementAttributeWithName(t, S("FlipX"))) && NumberAttribute(t, "FlipX").ToNumber() > 0.0f;
        // A change of name closes the old run and opens a new one. For frames named Walk, Walk,
        // Idle: Walk starts at index 0, Idle's arrival writes Walk's count of 2 and starts Idle at
        // index 2, and the end of the loop writes Idle's count of 1.
        if (IsNil(current) || animationName != current) {
            if (!IsNil(current)) {
                OVXX::object.setAIVariable(currentObject, S("TilesAnimationAI"), S("nFrameCount"), Index(run));
            }
            run = 0;
            // A declared animation is found here and keeps its own rate; an undeclared name gets a
            // new animation object with the tile's rate.
            currentObject = hashtable.get(animations, animationName);
            if (IsNil(currentObject)) {
                currentObject = createChild(hScene, "RT_Fwk_TilesAnimation", tile);
                OVXX::object.setAIVariable(currentObject, S("TilesAnimationAI"), S("nFramerate"), N(rate));
                Put(animations, animationName, currentObject);
            }
            // Read before the frame is added, so the table's size is the index this frame is about
            // to take. Adding the frame first would shift every run's start by one.
            OVXX::object.setAIVariable(currentObject, S("TilesAnimationAI"), S("nFirstFrameIndex"),
                                       table.getSize(entries));
            current = animationName;
        }
        ++run;
        table.add(entries, createTilesEntry(hScene, tile, rect, flip, atlasIndex));
    }
    // No change of name follows the last run, so its count is written here. A tile without frames
    // has no current name and skips this.
    if (!IsNil(current)) {
        OVXX::object.setAIVariable(currentObject, S("TilesAnimationAI"), S("nFrameCount"), Index(run));
    }

    // Animations without frames go; none is skipped when several do.
    std::vector<AIVariable> unused;
    // Keys are only collected in this pass. Removing an entry while walking by index could move a
    // later one into a place already passed.
    const int animationCount = Size(animations);
    for (int i = 0; i < animationCount; ++i) {
        const AIVariable animation = hashtable.getAt(animations, Index(i));
        if (OVXX::object.getAIVariable(animation, S("TilesAnimationAI"), S("nFrameCount")) == 0.0f) {
            unused.push_back(hashtable.getKeyAt(animations, Index(i)));
        }
    }
    for (const AIVariable& key : unused) {
        OVXX::log.warning(S("There is an animationData for animation "), Quoted(key),
                          S(" that does not match any key, removing it"));
        // The object is fetched before its key is removed, because afterwards the table can no
        // longer lead to it.
        const AIVariable animation = hashtable.get(animations, key);
        hashtable.remove(animations, key);
        OVXX::scene.destroyRuntimeObject(hScene, animation);
    }

    // The default animation must be one of the tile's.
    if (!hashtable.contains(animations, defaultAnimation).IsTrue()) {
        const AIVariable first = Size(animations) > 0 ? hashtable.getKeyAt(animations, N(0.0f)) : S("");
        OVXX::log.warning(S("The Default animation "), Quoted(defaultAnimation), S(" of the tile "), Quoted(name),
                          S(" could not be found. Replacing it with "), Quoted(first), S("."));
        OVXX::object.setAIVariable(tile, S("TilesAI"), S("sDefaultAnimation"), first);
    }
}

// Asks the engine to hold or release the textures of all atlases now in the tables, those of
// earlier banks included. onLoad passes true and onEmpty false; the release must see the same
// tables, so it has to come before they are emptied.
void TilesManagerAI::keepAtlasesLoaded(bool bKeep) {
    const AIVariable atlases = GetVariable(S("htAtlases"));
    const AIVariable sizesX = GetVariable(S("htAtlasesSizeX"));
    const AIVariable sizesY = GetVariable(S("htAtlasesSizeY"));
    const int count = Size(atlases);
    for (int i = 0; i < count; ++i) {
        if (!IsNil(hashtable.getAt(sizesX, Index(i))) && !IsNil(hashtable.getAt(sizesY, Index(i)))) {
            application.keepResourceLoaded(hashtable.getAt(atlases, Index(i)), N(kTextureResource), B(bKeep));
        }
    }
}

// [SECTION] Objects

AIVariable TilesManagerAI::createChild(const AIVariable& hScene, const char* alias, const AIVariable& parent) {
    // Common path for tiles, frames and animations. A nil object is handed back before any
    // property is set, and the caller has to check for it.
    const AIVariable o = peltoResource::createObjectWithAlias(hScene, S(alias));
    if (IsNil(o)) {
        return o;
    }
    OVXX::object.setParent(o, parent, B(false));
    OVXX::object.setCanBeReflected(o, B(false));
    OVXX::object.setCanBeRefracted(o, B(false));
    return o;
}

AIVariable TilesManagerAI::createTile(const AIVariable& hScene, const AIVariable& sAtlasFile,
                                      const AIVariable& sDefaultAnimation, float nRotationCenterX,
                                      float nRotationCenterY) {
    // The tile hangs below the manager's own object, and frames and animations below the tile.
    // That chain is what lets onEmpty reach everything by walking down from the linked object.
    const AIVariable tile = createChild(hScene, "RT_Fwk_Tiles", GetLinkedObject());
    if (IsNil(tile)) {
        return tile;
    }
    OVXX::object.setAIVariable(tile, S("TilesAI"), S("sAtlasFile"), sAtlasFile);
    OVXX::object.setAIVariable(tile, S("TilesAI"), S("sDefaultAnimation"), sDefaultAnimation);
    OVXX::object.setAIVariable(tile, S("TilesAI"), S("zRotationCenterX"), N(nRotationCenterX));
    OVXX::object.setAIVariable(tile, S("TilesAI"), S("zRotationCenterY"), N(nRotationCenterY));
    return tile;
}

// Turns a rectangle in atlas pixels into a scale and origin in texture coordinates. In a 256 by
// 128 atlas, a frame at (64, 32) of size 32 by 16 gets scale (0.125, 0.125) and offset (0.25,
// 0.625).
AIVariable TilesManagerAI::createTilesEntry(const AIVariable& hScene, const AIVariable& hTile, const EntryRect& rect,
                                            bool bFlip, int nAtlasIndex) {
    const AIVariable entry = createChild(hScene, "RT_Fwk_TilesEntry", hTile);
    if (IsNil(entry)) {
        return entry;
    }
    // Both sizes are above zero, since loadAtlases refuses other values before storing them, so
    // the divisions below cannot be by zero.
    const float w = hashtable.getAt(GetVariable(S("htAtlasesSizeX")), Index(nAtlasIndex)).ToNumber();
    const float h = hashtable.getAt(GetVariable(S("htAtlasesSizeY")), Index(nAtlasIndex)).ToNumber();
    float scaleX = rect.uvSizeX / w;
    const float scaleY = rect.uvSizeY / h;
    float offsetX = rect.uvX / w;
    // The bank measures UVY from the opposite edge to the texture coordinate, so the origin is the
    // frame's far edge: 1 - 32/128 - 16/128 = 0.625.
    const float offsetY = 1.0f - rect.uvY / h - rect.uvSizeY / h;
    // Mirroring starts at the right edge and steps back. For the 32 pixel wide frame at x 64 in a
    // 256 wide atlas, the offset becomes 96/256 = 0.375 and the scale -0.125, which ends at 0.25,
    // the unmirrored start.
    if (bFlip) {
        offsetX = (rect.uvX + rect.uvSizeX) / w;
        scaleX = -(rect.uvSizeX / w);
    }
    const AIVariable model = S("TilesEntryAI");
    OVXX::object.setAIVariable(entry, model, S("uvOffsetX"), N(offsetX));
    OVXX::object.setAIVariable(entry, model, S("uvOffsetY"), N(offsetY));
    OVXX::object.setAIVariable(entry, model, S("uvScaleX"), N(scaleX));
    OVXX::object.setAIVariable(entry, model, S("uvScaleY"), N(scaleY));
    OVXX::object.setAIVariable(entry, model, S("offsetX"), N(rect.offsetX));
    OVXX::object.setAIVariable(entry, model, S("offsetY"), N(rect.offsetY));
    // The size stays in pixels and is not negated for a mirrored frame; only the texture scale
    // carries the mirroring.
    OVXX::object.setAIVariable(entry, model, S("sizeX"), N(rect.uvSizeX));
    OVXX::object.setAIVariable(entry, model, S("sizeY"), N(rect.uvSizeY));
    return entry;
}

void TilesManagerAI::destroySubObjects(const AIVariable& hObject) {
    destroySubObjectsAt(hObject, 0);
}

// Works depth first, emptying a child before destroying it. From the manager at depth 0, tiles are
// emptied at depth 1 and their frames and animations at depth 2, well under the limit. The object
// passed in is itself kept.
void TilesManagerAI::destroySubObjectsAt(const AIVariable& hObject, int depth) {
    if (depth >= kMaxDepth) {
        return;
    }
    // From the last child: destroying one detaches it from the group.
    for (int i = OVXX::ToCount(OVXX::group.getSubObjectCount(hObject)) - 1; i >= 0; --i) {
        const AIVariable child = OVXX::group.getSubObjectAt(hObject, Index(i));
        if (IsNil(child)) {
            continue;
        }
        destroySubObjectsAt(child, depth + 1);
        // The scene is asked of each child rather than passed down, because onLoad may have built
        // tiles in the scenes of different users.
        OVXX::scene.destroyRuntimeObject(OVXX::object.getScene(child), child);
    }
}

// [SECTION] Handlers

int TilesManagerAI::onLoad(int argumentCount, const AIVariable* arguments) {
    const AIVariable bank = Arg(argumentCount, arguments, 0);
    const AIVariable userValue = Arg(argumentCount, arguments, 1);
    const AIVariable loaded = GetVariable(S("htLoadedBanks"));
    // The key joins bank and user, so the same bank can be loaded again for another user but not
    // twice for one.
    const AIVariable key = AIVariable::Concat(AIVariable::Concat(bank, S("/")), userValue);
    if (hashtable.contains(loaded, key).IsTrue()) {
        OVXX::log.message(S("[TILES] TileBank already loaded for this user: "), bank);
        return 0;
    }
    const AIVariable document = GetVariable(S("xTilesBankXml"));
    // A failure here or at the root element returns before the key is recorded, so a later onLoad
    // for the same bank and user tries again.
    if (!xml.createFromResource(document, bank).IsTrue()) {
        OVXX::log.error(S("TileBank xml load error "), bank);
        return 0;
    }
    // With a user given, the objects are created in that user's scene, otherwise in the current
    // user's.
    const AIVariable hScene =
        userValue.IsTrue() ? OVXX::user.getScene(application.getUserAt(userValue)) : application.getCurrentUserScene();
    const AIVariable root = xml.getRootElement(document);
    if (IsNil(root)) {
        OVXX::log.error(S("TileBank xml rootxml error "), bank);
        return 0;
    }
    // Atlases go first because tiles refer to them by name, and their textures are held before any
    // tile is built on them.
    loadAtlases(root);
    keepAtlasesLoaded(true);
    loadTiles(root, hScene);
    // Recorded once reading is over, even if single atlases or tiles were refused; those are not
    // tried again until onEmpty clears the record.
    hashtable.add(loaded, key, B(true));
    return 0;
}

int TilesManagerAI::onEmpty(int, const AIVariable*) {
    // The release reads the atlas tables, so it must precede emptying them. Clearing htLoadedBanks
    // below lets each bank be loaded again.
    keepAtlasesLoaded(false);
    hashtable.empty(GetVariable(S("htAtlases")));
    hashtable.empty(GetVariable(S("htAtlasesSizeX")));
    hashtable.empty(GetVariable(S("htAtlasesSizeY")));
    hashtable.empty(GetVariable(S("htTiles")));
    hashtable.empty(GetVariable(S("htLoadedBanks")));
    // The objects are found through the manager's children, not through htTiles, so emptying that
    // table first does not hide any tile from this walk.
    destroySubObjects(GetLinkedObject());
    xml.empty(GetVariable(S("xTilesBankXml")));
    return 0;
}
