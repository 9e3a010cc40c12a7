// Bytes as the tower's dependency document (TowerAI.xDependancies) for the
// iron ball's paths: the "PathModel" aliases "PathA" to "PathC" name three
// fixture paths (x = 10 t at z = 0, 1, 2) over three blocks of states 3, 2
// and 0. Then the loading, the reach of every loaded path, a search from
// nine aim points and the dependency tool. Nothing may crash or hang; at
// most the document's "PathModel" entries are loaded, and a found point is
// a sample below its path's reach.
//
// Each input runs on a playfield of its own.

#include <cstdint>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "powers/IronBallPaths.h"
#include "support/FuzzKernel.h"
#include "support/PowerPlayfield.h"
#include "support/ScriptTestHost.h"

namespace {

using Value = OVXX::AIVariable;

constexpr const char* kPath = "RollingStonePathAI";

// Steps on by one character after each match, so overlapping matches count too;
// "PathModelPathModel" gives 2.
size_t CountOf(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++n;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    PowerPlayfield field;
    Object* tower = field.MakeWithModel(field.NextId(), "TowerAI");
    Object* list = field.MakeWithModel(field.NextId(), kPath);
    std::vector<Object*> blocks;
    // Entry i is the nCurrentState that blocks[i] reports through the answerVariable hook below.
    const float states[3] = {3, 2, 0};
    for (int i = 0; i < 3; ++i) {
        blocks.push_back(field.Make(field.NextId()));
    }
    Object* paths[3] = {nullptr, nullptr, nullptr};
    // Entry k of a path's row belongs with entry k of the same row in maxima: for PathB, block 0
    // goes with 0.3 and block 2 with 0.8. PathC has three block entries but only two maxima, so
    // tables of uneven length are run as well.
    const std::vector<std::vector<float>> deps = {{-1, 0, 1}, {0, 2}, {1, -1, 0}};
    const std::vector<std::vector<float>> maxima = {{0.2f, 0.5f, 0.9f}, {0.3f, 0.8f}, {0.1f, 0.4f}};
    const char* aliases[3] = {"PathA", "PathB", "PathC"};
    for (int i = 0; i < 3; ++i) {
        paths[i] = field.MakeWithModel(field.NextId(), kPath);
        Object* path = paths[i];
        // Captures the pointer by value, so each alias keeps its own path after the loop has moved
        // on.
        field.DefineAlias(aliases[i], [path] { return path; });
    }
    field.flow.Tick();
    for (int i = 0; i < 3; ++i) {
        field.SetTable(paths[i], kPath, "tBlockDependance", deps[i]);
        field.SetTable(paths[i], kPath, "tMaxPathFactorPerBlock", maxima[i]);
    }
    field.SetObjects(tower, "TowerAI", "tBlocks", blocks);
    // Answers just nCurrentState of TowerBlockAI on the three blocks. Returning false for
    // everything else says that the hook has no answer for it.
    field.answerVariable = [&](Object* object, const std::string& model, const std::string& variable, Value* result) {
        for (int i = 0; i < 3; ++i) {
            if (object == blocks[i] && model == "TowerBlockAI" && variable == "nCurrentState") {
                *result = Value::MakeNumber(states[i]);
                return true;
            }
        }
        return false;
    };
    // Stands in for the curve evaluation: a[0] is the path's handle and a[2] the factor t. The
    // first three of the seven results are the point and the other four stay 0. For PathB at t =
    // 0.5 the point is (5, 0, 1); a handle that is none of the three paths gets z = 0, as PathA
    // does.
    field.flow.OverrideSlot(ScriptAPI::Slot::shape_evaluateCurve, [&](i32 count, const Value* a, Value* r) {
        const float t = count > 2 ? a[2].ToNumber() : 0.0f;
        float z = 0.0f;
        for (int i = 0; i < 3; ++i) {
            if (count > 0 && a[0] == field.Handle(paths[i])) {
                z = static_cast<float>(i);
            }
        }
        for (int i = 0; i < 7; ++i) {
            r[i] = Value::MakeNumber(0);
        }
        r[0] = Value::MakeNumber(10.0f * t);
        r[2] = Value::MakeNumber(z);
        return 7;
    });
    field.SetRayHit(blocks[0], {0, 0, 0});

    // Stays open to the end of the function, because the script calls below are made directly from
    // here and not from a model's handler.
    ScriptTestHost::Scope scope(field.flow.Host());
    const Value hTower = field.Handle(tower);
    const Value x = OVXX::object.getAIVariable(hTower, OVXX::S("TowerAI"), OVXX::S("xDependancies"));
    // c_str() ends the document at its first zero byte, while CountOf further down searches all
    // the bytes, so the bound on the count can be loose.
    OVXX::xml.createFromString(x, OVXX::S(xml.c_str()));
    // On this object the two variables do not hold block data: the loader is handed them as its
    // output tables, and tPaths then yields the path handles.
    const Value tPaths = OVXX::object.getAIVariable(field.Handle(list), OVXX::S(kPath), OVXX::S("tBlockDependance"));
    const Value tGround =
        OVXX::object.getAIVariable(field.Handle(list), OVXX::S(kPath), OVXX::S("tMaxPathFactorPerBlock"));
    const int count = iron_ball_paths::LoadIronBallPaths(hTower, OVXX::kNil, tPaths, tGround);
    FuzzCheck(count >= 0 && static_cast<size_t>(count) <= CountOf(xml, "PathModel"));
    for (int i = 0; i < count; ++i) {
        const Value hPath = OVXX::table.getAt(tPaths, OVXX::N(static_cast<float>(i)));
        const iron_ball_paths::Reach reach = iron_ball_paths::GetPathReach(hTower, hPath, 2.0f);
        // The range is that of the entries in deps: -1, or an index into the three blocks.
        FuzzCheck(reach.lastBlock >= -1.0f && reach.lastBlock <= 2.0f);
    }
    // Covers x = 0, 4, 8 against z = 0, 1, 2, so each row of aim points lies on one fixture path's
    // line. For example, k = 5 aims at (8, 0, 1), which is PathB at t = 0.8.
    for (int k = 0; k < 9; ++k) {
        const float ax = static_cast<float>(k % 3) * 4.0f;
        const float az = static_cast<float>(k / 3);
        const iron_ball_paths::Found found = iron_ball_paths::FindPathOnTower(
            hTower, tPaths, tGround, static_cast<float>(count), 10.0f, 2.0f, OVXX::kNil, ax, 0.0f, az);
        if (found.found) {
            const iron_ball_paths::Reach reach = iron_ball_paths::GetPathReach(hTower, found.hPath, 2.0f);
            // The comparison is strict: a sample exactly at the reach must not be returned. The
            // reach is worked out again with the same 2.0 that the search was given.
            FuzzCheck(found.factor < reach.maxFactor);
        }
    }
    iron_ball_paths::ComputeTowerDependance(hTower, OVXX::kNil, tPaths, static_cast<float>(count), 10.0f);
    return 0;
}
