// Bytes as a scene file's navigation section, read as given and with the
// version byte set to each of 1-6: load, a few point lookups, a path from
// the first node to the last, then save, load again and compare the saves.

#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/MemoryFile.h"

namespace {

bool Load(SceneNavigationMesh& mesh, const std::string& bytes) {
    File file;
    if (!OpenMemoryFile(file, bytes)) {
        return false;
    }
    return mesh.Load(file);
}

std::string Save(const SceneNavigationMesh& mesh) {
    File file;
    if (!OpenMemoryFile(file, "") || !mesh.Save(file)) {
        __builtin_trap();
    }
    return MemoryFileBytes(file);
}

void Check(const std::string& bytes) {
    SceneNavigationMesh first;
    if (!Load(first, bytes)) {
        if (first.GetNodeCount() != 0) {
            __builtin_trap();
        }
        return;
    }
    const i32 n = static_cast<i32>(first.GetNodeCount());
    for (const Vector3& p : {Vector3{0.0f, 0.0f, 0.0f}, Vector3{-1e30f, 5.0f, 1e30f}, Vector3{3.5f, -2.0f, 7.25f}}) {
        const i32 node = first.FindNode(p);
        if (node < -1 || node >= n || (n > 0 && first.GetRowCount() > 0 && node == -1 &&
                                       first.FindNearestEnabledNode(p) != -1)) {
            __builtin_trap();
        }
    }
    if (n > 0) {
        NAVMesh::Path path;
        if (first.FindPath(0, n - 1, path)) {
            if (n > 1 && (path.GetCount() < 2 || path[0] != n - 1 || path[path.GetCount() - 1] != 0)) {
                __builtin_trap();
            }
        }
    }
    const std::string saved = Save(first);
    SceneNavigationMesh second;
    if (!Load(second, saved) || Save(second) != saved) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) {
        return 0;
    }
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    if (bytes.empty()) {
        return 0;
    }
    for (char version = 1; version <= 6; ++version) {
        bytes[0] = version;
        Check(bytes);
    }
    return 0;
}
