// One line of a result file.
#pragma once

#include <cstdint>

struct ResultRow {
    float timeMark = 0.0f;
    float spectralExponent = 0.0f;
    float hurstExponent = 0.0f;
    std::int32_t vanishingMoments = 0;
};
