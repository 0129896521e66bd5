// Filter set-up: PWTSET loads the table of a code into the calling thread's WaveletFilter,
// loadFilter into any record.
// Entries beyond the tap count are left as an earlier, longer filter put them.
#include "wavelet/filter.h"

#include <span>

#include "numeric/one_based.h"
#include "textio/end_run.h"
#include "wavelet/filter_tables.h"

thread_local constinit WaveletFilter waveletFilter;

void PWTSET(std::int32_t& code) { loadFilter(code, waveletFilter); }

void loadFilter(std::int32_t& code, WaveletFilter& record) {
    const std::span<const float> table = filterTable(code);
    if (table.empty()) textio::endRun("unimplemented value n in pwtset");

    const std::int32_t L = code > 100 ? code - 100 : code;
    record.tapCount = L;

    const numeric::OneBased<const float> t(table);
    const numeric::OneBased<float> lowPass(std::span<float>(record.lowPass));
    const numeric::OneBased<float> highPass(std::span<float>(record.highPass));
    float s = -1.0f;
    for (std::int32_t k = 1; k <= L; ++k) {
        lowPass(k) = t(k);
        highPass(L + 1 - k) = s * lowPass(k);
        s = -s;
    }

    if (code > 100) code = L;
    record.lowPassOffset = -(code / 2);
    record.highPassOffset = -(code / 2);
}
