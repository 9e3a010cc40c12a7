#pragma once

// The sample pack's file list type and the data/ folder's paths, which
// every family header uses.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

namespace sample_pack {

using PackFiles = std::vector<std::pair<std::string, std::vector<u8>>>;

// The path of a checked-in file under tools/packbuilder/data/.
std::string DataPath(const std::string& relative);

}  // namespace sample_pack
