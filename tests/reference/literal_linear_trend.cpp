// Index: y(t) = y[t-1] for t = 1..n; the abscissa of sample t is t itself.
// Wrap: none; n < 1 reads and writes nothing.
// Precision: both sums, M, B, A and each residual in double; residuals rounded to float on store.
#include "tests/reference/literal_kernels.h"

#include "numeric/one_based.h"
#include "numeric/rounding.h"

namespace reference {

void LTREND(std::span<float> y, std::int32_t n) {
    if (n < 1) return;
    const numeric::OneBased yy(y);
    const double N = static_cast<double>(n);

    double S = 0.0;
    double T = 0.0;
    for (std::int32_t t = 1; t <= n; ++t) {
        const double v = static_cast<double>(yy(t));
        S += v;
        T += static_cast<double>(t) * v;
    }

    // Closed form of the least-squares line over t = 1..n; B is n times the slope,
    // A the intercept at t = 0. The grouping is part of the result: keep it.
    const double M = S / N;
    const double B = ((T / ((N + 1.0) * N) - M * 0.5) * N * 12.0) / (N - 1.0);
    const double A = M - ((N + 1.0) * B) / (2.0 * N);

    for (std::int32_t t = 1; t <= n; ++t) {
        yy(t) = numeric::toFloat((static_cast<double>(yy(t)) - A) - (static_cast<double>(t) * B) / N);
    }
}

}  // namespace reference
