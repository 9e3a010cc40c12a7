#pragma once

// TilesManagerAI: reads tile banks (XML resources naming texture atlases
// and, per tile, its frames and animations) into a tree of runtime objects
// below the manager's object: one TilesAI object per tile, and below it one
// TilesEntryAI object per frame and one TilesAnimationAI object per
// animation. Banks accumulate until onEmpty. The sprite model reads the
// tree; this model draws nothing.

#include "SDK/OVXXSDK.h"

class TilesManagerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- handlers ----
    // (bank resource name, optional user value)
    int onLoad(int argumentCount, const OVXX::AIVariable* arguments);
    int onEmpty(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- model functions ----
    OVXX::AIVariable createTile(const OVXX::AIVariable& hScene, const OVXX::AIVariable& sAtlasFile,
                                const OVXX::AIVariable& sDefaultAnimation, float nRotationCenterX,
                                float nRotationCenterY);
    struct EntryRect {
        float uvX = 0.0f;
        float uvY = 0.0f;
        float uvSizeX = 0.0f;
        float uvSizeY = 0.0f;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
    };
    OVXX::AIVariable createTilesEntry(const OVXX::AIVariable& hScene, const OVXX::AIVariable& hTile,
                                      const EntryRect& rect, bool bFlip, int nAtlasIndex);
    // Holds (or releases) the texture of every atlas with both sizes.
    void keepAtlasesLoaded(bool bKeep);
    // Destroys every object below the object, deepest first; the object
    // itself stays.
    void destroySubObjects(const OVXX::AIVariable& hObject);

private:
    void loadAtlases(const OVXX::AIVariable& root);
    void loadTiles(const OVXX::AIVariable& root, const OVXX::AIVariable& hScene);
    void loadTile(const OVXX::AIVariable& element, const OVXX::AIVariable& hScene);
    // A new object of the alias parented to the parent, out of the
    // render-map passes; nil when the alias makes none.
    OVXX::AIVariable createChild(const OVXX::AIVariable& hScene, const char* alias, const OVXX::AIVariable& parent);
    void destroySubObjectsAt(const OVXX::AIVariable& hObject, int depth);
};
