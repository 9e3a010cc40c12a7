// Stand-ins for two manipulator operations of the editing tool until the
// manipulator's own source joins this branch; that source replaces this
// file (delete it then: both define the same operations).

#include "EngineCore/HighLevel/Rendering/SceneEditTool.h"

void SceneEditTool::UpdateManipulatorSize() {}

bool SceneEditTool::IsHandleOffered(u32 axis) const {
    return axis >= 1 && axis <= 3;
}
