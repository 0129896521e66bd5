// Many series, one estimate call each, shared among threads (see estimate_many.h).
#include "api/estimate_many.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>

#include "api/worker_pool.h"

namespace api {

// Workers claim series one at a time, each series running its own single-threaded estimate call.
// Per-series results, failures and window counts go into vectors indexed by series, so no two
// workers write the same slot. A shared stop flag ends every worker's work early.
std::vector<EstimateResult> estimateMany(const std::vector<std::span<const float>>& series,
                                         const std::vector<std::string>& names, const EstimateOptions& o) {
    checkOptions(o);
    const auto count = static_cast<std::int64_t>(series.size());
    std::vector<EstimateResult> results(series.size());
    std::vector<std::exception_ptr> failures(series.size());
    std::atomic<std::int64_t> next{0};
    std::atomic<bool> stop{false};
    // Each series' progress hook writes its count of windows done here from a worker thread, and
    // doneInAll sums the counts for the host's hook.
    std::vector<std::atomic<std::int64_t>> done(series.size());  // windows done, by series
    EstimateOptions one = o;
    // The parallelism is across series, so each inner estimate call runs on one thread.
    one.threads = 1;
    // Every inner call polls the shared flag, so a failure in one series (or a host interrupt)
    // makes the running calls of the others throw Interrupted.
    one.interrupted = [&stop] { return stop.load(); };  // each series stops with the call
    const auto work = [&](std::int64_t) {
        // next++ hands out each index to exactly one worker; a worker exits when the indices run
        // out or stop is set.
        for (std::int64_t k = next++; k < count && !stop; k = next++) {
            const auto i = static_cast<std::size_t>(k);
            EstimateOptions mine = one;  // the host's progress hook is called from the calling thread only
            // The inner hook only records into done[i], so workers never call the host's progress
            // hook.
            mine.progress = [&done, i](std::int64_t d, std::int64_t) { done[i] = d; };
            try {
                results[i] = estimate(series[i], mine);
            } catch (const SampleError& e) {
                failures[i] = std::make_exception_ptr(e.inSeries(std::string("series ").append(names.at(i)).append(": ")));
                // Setting stop keeps other workers from claiming more series and interrupts the
                // calls already running.
                stop = true;
            } catch (const ArgumentError& e) {
                failures[i] = std::make_exception_ptr(ArgumentError("series " + names.at(i) + ": " + e.what()));
                stop = true;
            } catch (const Interrupted&) {
                // An interrupted series records no failure; this worker just ends.
                return;  // the call's stop, not a failure of this series
            } catch (...) {
                failures[i] = std::current_exception();
                stop = true;
            }
        }
    };
    std::int64_t total = 0;
    // The total is summed only when there is a progress hook to report it to.
    if (o.progress)
        for (const std::span<const float> s : series) total += windowsOf(s, o);
    const auto doneInAll = [&] {
        std::int64_t sum = 0;
        for (const auto& d : done) sum += d.load();
        return sum;
    };
    std::function<bool()> watch;
    // watch stays empty when the host gave neither hook; otherwise it reports the windows done so
    // far and returns whether the host asks to interrupt.
    if (o.interrupted || o.progress)
        watch = [&] {
            if (o.progress) o.progress(doneInAll(), total);
            return o.interrupted && o.interrupted();
        };
    // The worker count is the number of series clamped to [1, threadsOf(o)]: 3 series with 8
    // threads give 3 workers, and no series still gives 1.
    runWorkers(std::clamp<std::int64_t>(count, 1, threadsOf(o)), work, watch, stop, failures);
    // The final report always reads total of total, whatever the counts summed to.
    if (o.progress) o.progress(total, total);
    return results;
}

}  // namespace api
