// Many series, one estimate call each, shared among threads (see estimate_many.h).
#include "api/estimate_many.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "api/worker_pool.h"

namespace api {

std::vector<EstimateResult> estimateMany(const std::vector<std::span<const float>>& series,
                                         const std::vector<std::string>& names, const EstimateOptions& o) {
    checkOptions(o);
    const auto count = static_cast<std::int64_t>(series.size());
    std::vector<EstimateResult> results(series.size());
    std::vector<std::exception_ptr> failures(series.size());
    std::atomic<std::int64_t> next{0};
    std::atomic<bool> stop{false};
    EstimateOptions one = o;
    one.threads = 1;
    one.interrupted = [&stop] { return stop.load(); };  // each series stops with the call
    const auto work = [&](std::int64_t) {
        for (std::int64_t k = next++; k < count && !stop; k = next++) {
            const auto i = static_cast<std::size_t>(k);
            try {
                results[i] = estimate(series[i], one);
            } catch (const ArgumentError& e) {
                failures[i] = std::make_exception_ptr(ArgumentError("series " + names.at(i) + ": " + e.what()));
                stop = true;
            } catch (const Interrupted&) {
                return;  // the call's stop, not a failure of this series
            } catch (...) {
                failures[i] = std::current_exception();
                stop = true;
            }
        }
    };
    runWorkers(std::clamp<std::int64_t>(count, 1, threadsOf(o)), work, o.interrupted, stop, failures);
    return results;
}

}  // namespace api
