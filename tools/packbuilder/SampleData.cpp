#include "SamplePack.h"

namespace sample_pack {

// KORVA_PACKBUILDER_DIR is defined for this file alone (see CMakeLists.txt).
std::string DataPath(const std::string& relative) {
    return std::string(KORVA_PACKBUILDER_DIR) + "/data/" + relative;
}

}  // namespace sample_pack
