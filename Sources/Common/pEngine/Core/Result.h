#pragma once

// Result codes of the framework's operations: 0 is success. M_TEST checks
// one: a failure is reported and returned from the enclosing function.
//
//   M_TEST(mServices->Initialize());

#include "Common/pEngine/Core/TestReport.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace pEngine {

using Result = i32;

constexpr Result M_OK = 0;
constexpr Result M_TARGET_ALREADY_ATTACHED = 0x1001C;

}  // namespace pEngine

#define M_TEST(expression)                                                                                  \
    do {                                                                                                    \
        const ::pEngine::Result iTempErrorCode = (expression);                                              \
        if (iTempErrorCode != ::pEngine::M_OK) {                                                            \
            ::pEngine::ReportTestFailure("iTempErrorCode == pEngine::M_OK", __FILE__, __LINE__, "",          \
                                         "M_TEST() FAILURE%s", "");                                         \
            return iTempErrorCode;                                                                          \
        }                                                                                                   \
    } while (0)
