// Result rows from host columns (see result_rows.h).
#include "api/result_rows.h"

#include <cmath>
#include <limits>

#include "api/estimate.h"
#include "textio/formats.h"

namespace api {

namespace {

// Example: 3.0 passes, while 3.5 and 2147483648.0 fail. NaN fails the trunc comparison and an
// infinity fails the bounds, so both are rejected.
bool wholeInt32(double x) {
    return std::trunc(x) == x && x >= std::numeric_limits<std::int32_t>::min() &&
           x <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

std::vector<std::string> formatRows(std::span<const double> time, std::span<const double> spectral,
                                    std::span<const double> hurst, std::span<const double> moments,
                                    std::int64_t indexBase) {
    const std::size_t n = time.size();
    // Every length is compared before any row is made, so a mismatch throws before any output is
    // made.
    if (spectral.size() != n || hurst.size() != n || moments.size() != n)
        throw ArgumentError("the four columns have different lengths (time " + std::to_string(n) + ", spectral " +
                            std::to_string(spectral.size()) + ", hurst " + std::to_string(hurst.size()) +
                            ", moments " + std::to_string(moments.size()) + ")");
    // Every moments value is checked before formatting begins, because the cast to int32 below is
    // defined only for whole values within range.
    for (std::size_t i = 0; i < n; ++i)
        if (!wholeInt32(moments[i]))
            throw ArgumentError("moments[" + std::to_string(static_cast<std::int64_t>(i) + indexBase) + "] = " +
                                valueText(moments[i]) +
                                ": the vanishing moments are whole numbers from -2147483648 to 2147483647");
    std::vector<std::string> rows;
    rows.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        rows.push_back(textio::resultRowText(static_cast<float>(time[i]), static_cast<float>(spectral[i]),
                                             static_cast<float>(hurst[i]), static_cast<std::int32_t>(moments[i])));
    return rows;
}

// The length is measured from a row formatted from zeros, so it follows textio's row format and
// needs no constant of its own here.
std::size_t resultRowLength() { return textio::resultRowText(0.0f, 0.0f, 0.0f, 0).size(); }

}  // namespace api
