#pragma once

// PowerBolt: the lightning bolt of the air power, drawn into the runtime
// mesh of one line renderer object (model "LineRenderer"). A main bolt falls
// from high above the line renderer to its position; sub-bolts leave the
// main bolt toward targets the scripts add and expire after a while; a few
// branchings stick out of the main bolt. Every bolt is a random walk of
// fixed-length steps, thrown away and generated again every few hundredths
// of a second.
//
// Mesh subsets: j < nMaxBolts holds bolt j (0 the main bolt), nMaxBolts + i
// branching i. Random numbers come from math.random unless a source is set.
//
// PowerBolt.cpp: construction, start, update, walks, targets, branchings.
// PowerBoltGeometry.cpp: mesh set-up, ribbons, atlas cells, facing, flicker.

#include <set>
#include <string>
#include <vector>

#include "Common/pEngine/Core/Math.h"
#include "EngineCore/OVXX/AIVariable.h"

class PowerBolt {
public:
    // Settings of korvaPowerBolt.createBoltRenderer by argument position.
    enum Argument : i32 {
        kArgLineRenderer = 0,
        kArgMaxSegments = 1,
        kArgStretch = 2,
        kArgBoltSegmentLength = 3,
        kArgSubBoltSegmentLength = 4,
        kArgInaccuracy = 5,
        kArgMaxBolts = 6,
        kArgSubBoltHeightIndexMin = 7,
        kArgSubBoltHeightIndexMax = 8,
        kArgBoltHeight = 9,
        kArgStartPointRandomX = 10,
        kArgStartPointRandomZ = 11,
        kArgBoltChangeTimeMin = 12,
        kArgBoltChangeTimeMax = 13,
        kArgSubBoltChangeTimeMin = 14,
        kArgSubBoltChangeTimeMax = 15,
        kArgSubBoltDuration = 16,
        kArgTextureBoltsNbLines = 17,
        kArgTextureBoltsNbColumns = 18,
        kArgTextureBoltsEndImageLineNum = 19,
        kArgMaterialBoltsName = 20,
        kArgMaterialBranchingName = 21,
        kArgMinBranchings = 22,
        kArgMaxBranchings = 23,
        kArgBranchingChangeTimeMin = 24,
        kArgBranchingChangeTimeMax = 25,
        kArgTextureBranchingNbImages = 26,
        kArgBoltEmissiveFrequency = 27,
        kArgBoltMaxEmissiveFactor = 28,
        kArgEmissiveRed = 29,
        kArgEmissiveGreen = 30,
        kArgEmissiveBlue = 31,
    };

    // Bounds of the counts the settings may ask for.
    static constexpr i32 kMaxBoltRecords = 32;
    static constexpr u32 kMaxBranchingSlots = 16;
    static constexpr i32 kMaxSegmentsCap = 1024;

    // Tick flags.
    static constexpr u32 kExpired = 1;
    static constexpr u32 kShapeDue = 2;

    struct Bolt {
        u8 bActive = 0;
        std::vector<pEngine::Vector3> points;
        pEngine::Vector3 target;
        float startWidth = 0.0f;
        float endWidth = 0.0f;
        float duration = 0.0f;     // -1 for the main bolt: unlimited
        float changeTimer = 0.0f;  // seconds until the next shape
        float remaining = 0.0f;    // not above 0: unlimited

        void Start(const pEngine::Vector3& targetPoint);
        // kExpired when the remaining time, above 0 before, is 0 or less
        // after; kShapeDue when the change timer went below 0.
        u32 Tick(float dt);
    };

    // The settings as kept (defaults, refusals and caps applied) and the
    // values derived from them.
    struct Settings {
        i32 nMaxSegments = 50;
        float nInacurracy = 0.2f;
        i32 nMaxBolts = 4;
        u32 nMinBranchings = 1;
        u32 nMaxBranchings = 3;
        float nImageRatio = 0.0f;
        float stretch = 0.5f;
        float nBoltEmissiveFrequency = 700.0f;
        float nBoltMaxEmissiveFactor = 0.3f;
        pEngine::Vector3 emissiveColor;
        float boltWidth = 0.0f;
        float nBoltSegmentLength = 4.0f;
        float nBoltChangeTimeMin = 0.07f;
        float nBoltChangeTimeMax = 0.1f;
        float nBoltHeight = 30.0f;
        float nStartPointRandomX = 10.0f;
        float nStartPointRandomZ = 10.0f;
        float nSubBoltSegmentLength = 2.0f;
        float subBoltWidth = 0.0f;
        i32 nSubBoltHeightIndexMin = 4;
        i32 nSubBoltHeightIndexMax = 7;
        float nSubBoltDuration = 2.0f;
        float nSubBoltChangeTimeMin = 0.1f;
        float nSubBoltChangeTimeMax = 0.2f;
        std::string sMaterialBoltsName;
        u32 nTextureBoltsNbLines = 4;
        u32 nTextureBoltsNbColumns = 4;
        u32 endImageLine = 3;
        std::string sMaterialBranchingName;
        u32 nTextureBranchingNbImages = 4;
        float nBranchingSegmentLengthMin = 0.0f;
        float nBranchingSegmentLengthMax = 0.0f;
        float nBranchingAngleFromVerticalMin = 0.0f;
        float nBranchingAngleFromVerticalMax = 0.0f;
        float nBranchingChangeTimeMin = 0.1f;
        float nBranchingChangeTimeMax = 0.2f;
        i32 nBranchingStartIndexMin = 0;
        i32 nBranchingStartIndexMax = 0;
        u32 regularCellCount = 0;
        u32 endCellCount = 0;
        float cellWidth = 0.0f;
        float cellHeight = 0.0f;
        float branchingImageWidth = 0.0f;
    };

    // A uniform number in [low, high) of the caller's own.
    using RandomSource = float (*)(void* context, float low, float high);

    // From the arguments of korvaPowerBolt.createBoltRenderer: the line
    // renderer, then up to 31 settings (missing ones take their defaults).
    PowerBolt(i32 argc, const OVXX::AIVariable* args);
    virtual ~PowerBolt();
    PowerBolt(const PowerBolt&) = delete;
    PowerBolt& operator=(const PowerBolt&) = delete;

    // Argument 0 is the renderer's index, 1 the line renderer, 2 the camera.
    void StartBoltRenderer(i32 argc, const OVXX::AIVariable* args);
    // The same arguments, once per frame.
    void UpdateBoltRenderer(i32 argc, const OVXX::AIVariable* args);
    // Arguments 1 to 3: the target's world position.
    void AddNewTarget(i32 argc, const OVXX::AIVariable* args);

    // The random walk from start toward target (step of the main bolt or
    // of a sub-bolt): at least the two end points, at most nMaxSegments + 2.
    void GeneratePoints(bool mainBolt, std::vector<pEngine::Vector3>& points, const pEngine::Vector3& start,
                        const pEngine::Vector3& target, float inaccuracy);
    // Subset `subset` rebuilt as a ribbon along the points, in the mesh
    // and line renderer taken at the last start or update.
    void BuildBoltGeometry(i32 subset, const std::vector<pEngine::Vector3>& points, float startWidth,
                           float endWidth);
    // Null puts math.random back.
    void SetRandomSource(RandomSource source, void* context);

    // ---- state, for the tests and the manager ----
    const Settings& GetSettings() const { return settings; }
    const std::vector<Bolt>& GetBolts() const { return bolts; }
    const std::vector<i32>& GetSubBoltStartIndices() const { return subBoltStartIndices; }
    const std::set<i32>& GetUsedBranchingIndices() const { return usedBranchingIndices; }
    i32 GetBranchingCount() const { return branchingCount; }
    float GetBranchingTimer() const { return branchingTimer; }
    float GetElapsedTime() const { return elapsedTime; }
    const pEngine::Vector3& GetBoltStart() const { return boltStart; }
    const pEngine::Vector3& GetRendererRight() const { return rendererRight; }
    const pEngine::Vector3& GetRendererForward() const { return rendererForward; }
    const OVXX::AIVariable& GetLineRenderer() const { return hLineRenderer; }
    const OVXX::AIVariable& GetMesh() const { return hMesh; }

private:
    // An atlas cell: u across the ribbon, v along the segment.
    struct Cell {
        float uMin, uMax, vTop, vBottom;
    };

    // ---- PowerBolt.cpp ----
    void ReadSettings(i32 argc, const OVXX::AIVariable* args);
    void ReadLineRendererSettings();
    void RefuseBadSettings();
    // Steps 1 to 4 of start and update: the handles, checked; false (with
    // the error numbered from `first`) when a check fails.
    bool TakeHandles(i32 argc, const OVXX::AIVariable* args, i32 first, OVXX::AIVariable* camera);
    void RegenerateBolt(i32 j);
    pEngine::Vector3 JitterDirection(pEngine::Vector3 d, float inaccuracy);
    void ChooseBranchings(i32 count);
    i32 FreshBranchingCount();
    // floor(random(0, 1 - 0.000001) * (hi + 1 - lo)) + lo, kept in [lo, hi].
    i64 UniformIndex(i64 lo, i64 hi);
    // Main-bolt point index for a drawn one; -1 when the main bolt has no
    // points.
    i32 MainPointIndex(i64 index) const;
    float Random(float low, float high);

    // ---- PowerBoltGeometry.cpp ----
    bool SetUpMesh();
    void ClearSubset(i32 subset);
    void FaceCamera(const OVXX::AIVariable& camera);
    void UpdateEmissive();
    void BuildBranching(i32 subset, const pEngine::Vector3& start, float length);
    Cell PickBoltImage(bool last);
    void PickBranchingImage(float* uMin, float* uMax);
    pEngine::Vector3 ToLocal(const pEngine::Vector3& point) const;

    Settings settings;
    float elapsedTime = 0.0f;
    i32 branchingCount = 0;
    float branchingTimer = 0.0f;
    std::vector<Bolt> bolts;
    std::vector<i32> subBoltStartIndices;
    pEngine::Vector3 rendererRight;
    pEngine::Vector3 rendererForward;
    std::set<i32> usedBranchingIndices;
    OVXX::AIVariable hMesh;
    OVXX::AIVariable hLineRenderer;
    pEngine::Vector3 boltStart;

    RandomSource mRandomSource = nullptr;
    void* mRandomContext = nullptr;
};
