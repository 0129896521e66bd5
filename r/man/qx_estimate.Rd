\name{qx_estimate}
\alias{qx_estimate}
\title{Spectral and Hurst exponents in windows sliding along a series}
\description{
Slides a window of \code{window} samples along \code{x} by \code{shift} samples and estimates,
in every window, the spectral exponent with the best of 17 orthogonal wavelets, exactly as the
quorvelantix program does for a series file with the same values and the same answers.
}
\usage{
% generated from the schema: usage begin
qx_estimate(x, window, shift = 1, t0 = if (stats::is.ts(x)) stats::tsp(x)[1L] else 0,
            dt = if (stats::is.ts(x)) 1 / stats::tsp(x)[3L] else 1, order = 1,
            gaps = c("refuse", "split", "interpolate", "drop"), threads = 0, levels = "auto",
            boundary = c("exclude", "wrap"), fit_wavelet = 4, skip_windows = 0, max_windows = 0,
            progress = interactive(), time = NULL)
% generated from the schema: usage end
}
\arguments{
% generated from the schema: arguments begin
  \item{x}{the series: a 1-D sequence of numbers, taken as 32-bit floats as the program holds
    them; many series at once: a frame (pandas DataFrame; R matrix, mts or data.frame) whose
    numeric columns are each a series, giving one frame of rows with a column \code{series}. In
    R: a numeric (integer or double) vector, a univariate \code{ts} object, or a univariate
    \code{zoo} or \code{xts} series (packages zoo and xts), whose index gives the
    \code{timestamp} column (an index of another class than \code{Date} or \code{POSIXct} that
    \code{as.Date} converts, such as zoo's \code{yearmon} and \code{yearqtr}, as the first day
    of its month or quarter); \code{NA} and \code{NaN} are gaps. Many series at once: a matrix,
    an \code{mts}, a \code{zoo} matrix or a data.frame, each numeric column a series.}
  \item{window}{samples per window, 64 to 1073741824.}
  \item{shift}{samples the window moves per step, 1 to window.}
  \item{t0}{time mark of the first sample; the rows use its 32-bit float value, which is finite.
    A folder tools/prepare writes without times starts at 1 (the program's sample number): give
    1 for its time marks. For a \code{ts}, its start.}
  \item{dt}{time between samples, above zero; the rows use its 32-bit float value, which is
    finite. For a \code{ts}, its \code{deltat}.}
  \item{order}{order of the polynomial trend removed from each window, 1 to 10.}
  \item{gaps}{"refuse": a non-finite sample is an error naming its index; "split": each run of
    finite samples is analysed on its own, rows in order, numbered by segment; "interpolate":
    each gap gets the value on the straight line between the values around it (a gap before the
    first value is an error, the gaps after the last end the series); "drop": the gaps are left
    out, with a warning where the time marks after one no longer hold; the indices filled or
    left out come with the result ("error", the old name of "refuse", is taken with a warning).
    Indices count from 1; a gap is \code{NA}, \code{NaN}, an infinity or a value beyond the
    float range. Dropped gaps that move the time marks warn with class \code{qx_gaps_warning},
    the old name with class \code{qx_deprecated_warning}.}
  \item{threads}{the windows (of a frame: the series) are shared among this many threads; 0, the
    processors the process may run on (QX_THREADS where it is set); the rows do not change.}
  \item{levels}{the levels of the weighted fit: "auto", from level 2 to the last level (from a
    finer level where fewer than 3 would be left); (j1, j2), 1 <= j1 < j2 <= levels_used; (j1,
    None), from j1 to the last level; the program's own slope keeps every level.}
  \item{boundary}{"exclude": the level statistics and the weighted fit take only the
    coefficients whose filter support lies within the window's samples, without wrapping round
    its end; "wrap": every one over the samples, as the program does. A level left out of the
    weighted fit is said in a warning of class \code{qx_levels_warning}.}
  \item{fit_wavelet}{the wavelet the level statistics and the weighted fit decompose each window
    with: a code 4, 6, ..., 20 (extremal phase, code taps) or 108, ..., 120 (least asymmetric);
    0, the one the entropy choice picked in the window (the program's decomposition); the
    program's own columns keep the entropy choice.}
  \item{skip_windows}{the windows of the whole series left out before the rows given, at least
    0: with max_windows, a piece of a long series, whose rows (time marks and indices too) are
    those of the whole.}
  \item{max_windows}{at most this many rows, at least 0; 0, every window after skip_windows. A
    result holds about 300 to 450 bytes a window (windows of 256 to 4096): pieces of a long
    series take the memory of their own rows and join to the whole's.}
  \item{progress}{a progress bar on standard error for a call that looks like taking more than
    about 2 s: on by default where a person is watching (Python: standard error is a terminal,
    or a notebook; R: an interactive session), off elsewhere unless asked for; never part of the
    result. The bar is cli's; it shows once the call has run
    \code{getOption("cli.progress_show_after")} seconds (2 by default). The default,
    \code{interactive()}, is where a person is watching.}
  \item{time}{for a numeric vector, its times: a \code{Date} or \code{POSIXct} vector (or
    numbers), one per sample, growing from sample to sample; they give the \code{timestamp}
    column. \code{t0} and \code{dt} stay numbers: a date there is an error that says to pass the
    dated series.}
% generated from the schema: arguments end
}
\details{
Arguments are checked, not clamped: where the program's dialogue would change an answer (a
window below 64 becomes 64 there), \code{qx_estimate} stops with an error of class
\code{qx_argument_error} that names the argument, the value and the rule.

Samples at the end that do not fill another shift are not analysed; a series (or a run of finite
samples) shorter than the window gives no rows and a warning of class
\code{qx_no_rows_warning} naming the lengths and the window.

An interrupt (Ctrl-C) stops the call within about 0.1 s: the workers stop after their window and
R's \code{interrupt} condition is signalled; the next call works as usual.
}
\value{
A data frame of class \code{c("qx_estimate", "data.frame")}, one row per window:
% generated from the schema: value begin
  \item{time}{(double, float32 values) time mark of the window's last sample as the program
    writes it (32-bit float arithmetic on the float t0 and dt): the result file's first column,
    bit for bit.}
  \item{spectral}{(double, float32 values) spectral exponent: the slope of level_log2_energy
    against the level as the program computes it, the result file's second column.}
  \item{hurst}{(double, float32 values) Hurst exponent, (spectral - 1) / 2: the result file's
    third column.}
  \item{moments}{(integer) vanishing moments of the wavelet the window was decomposed with: the
    result file's fourth column.}
  \item{time_exact}{(double) t0 + (number of the window's last sample - 1) * dt in double
    precision, samples numbered from 1: the float time mark (and the file's 6 digits) lose the
    step for marks such as Julian days.}
  \item{wavelet}{(integer) code of the wavelet the best-wavelet choice returned (2 Haar, 4 to
    20, 108 to 120).}
  \item{wavelet_used}{(integer) code of the wavelet the window was decomposed with (4 where
    Haar, code 2, won).}
  \item{slope_stderr}{(double) standard error of the slope of the least-squares line over the
    levels, in double from the same values (NaN for fewer than 3 levels); not in the result
    file.}
  \item{r2}{(double) coefficient of determination of that line, in double (NaN when every level
    has the same energy); not in the result file.}
  \item{spectral_wls}{(double) the weighted, bias-corrected spectral exponent over the levels of
    \code{levels}: y_j = level_log2_energy - level_bias, weights 1 / level_variance, fitted by a
    sampled power-law process (a path sampled at points above 1, its increments below), whose
    finest levels bend away from a line of that slope as the sampling folds its spectrum
    (level_fit); NaN with fewer than 2 levels.}
  \item{spectral_wls_se}{(double) its standard error for Gaussian coefficients, scaled up by
    sqrt(chi-square / (wls_levels - 2)) where the weighted residuals are larger than the weights
    expect.}
  \item{spectral_ci_low}{(double) the 95\% interval of spectral_wls: spectral_wls - 1.96
    spectral_wls_se for a noise; for a path it spans the fits of a path sampled at points and of
    one averaged over each step (whose finest levels bend apart), and where a straight line
    through the levels cannot tell a path with H near 0 from a noise with H near 1 (its interval
    reaches 1), the fits of both.}
  \item{spectral_ci_high}{(double) spectral_wls + 1.96 spectral_wls_se, or higher as
    spectral_ci_low says.}
  \item{hurst_ci_low}{(double) the 95\% interval of the Hurst exponent by the program's rule:
    (spectral_ci_low - 1) / 2.}
  \item{hurst_ci_high}{(double) (spectral_ci_high - 1) / 2.}
  \item{fit_q}{(double) goodness of the weighted fit: the chi-square probability of its weighted
    residuals, wls_levels - 2 degrees of freedom (NaN with fewer than 3 levels), the largest
    over the kinds of process the interval spans; a small value says the levels lie on none of
    them.}
  \item{wls_levels}{(integer) levels that entered the weighted fit: those of \code{levels}
    holding at least 2 coefficients.}
  \item{hurst_wls}{(double) the weighted estimate of the Hurst exponent by the program's rule,
    (spectral_wls - 1) / 2.}
  \item{wls_first_level}{(integer) the first level that entered the weighted fit (with
    levels="auto", the one chosen for the window); 0 when none entered.}
  \item{wls_last_level}{(integer) the last level that entered the weighted fit; 0 when none
    entered.}
  \item{wls_trusted}{(logical) whether to trust the window's weighted estimate and its interval:
    false where fewer than 3 levels entered, the interval could not be formed, or fit_q is below
    0.05 (the levels lie on none of the kinds of process the interval spans).}
  \item{spectral_se}{(double) standard error of the program's own slope \code{spectral}, from
    the variance of each level's mean square over the program's coefficients (for Gaussian
    coefficients).}
  \item{segment}{(double, whole numbers) the run of finite samples the window lies in, counted
    from the first index (one run without gaps). The first index is 1.}
  \item{first_sample}{(double, whole numbers) index of the window's first sample in the whole
    series. The first index is 1.}
  \item{timestamp}{(Date or POSIXct) the time of the window's last sample as the series gives it
    (Python: the value of a pandas DatetimeIndex or PeriodIndex, which indexes to_frame(); R:
    the Date or POSIXct of a zoo or xts series, or of the time argument); only for a dated
    series.}
  \item{level_log2_energy}{(attribute; double, float32 values matrix, windows x levels_used)
    log2 of the mean squared detail coefficients of levels 1 (the finest) to levels_used that
    the weighted fit takes: those level_count counts, of the decomposition with fit_wavelet
    (with boundary "wrap" and fit_wavelet 0, the program's, the values \code{spectral} is fitted
    to).}
  \item{levels_used}{(attribute; one integer value) the number of levels entering the slope, the
    same for every window.}
  \item{level_count}{(attribute; integer matrix, windows x levels_used) coefficients in each
    level's mean square: those over the samples (boundary "wrap", the program's), or those whose
    filter support lies within the window's samples ("exclude"; a level left with fewer than 2
    is left out of the weighted fit, its energy, bias and variance NaN).}
  \item{level_bias}{(attribute; double matrix, windows x levels_used) g_j = digamma(n_j / 2) /
    ln 2 - log2(n_j / 2): the bias of log2 of a mean of n_j squared Gaussian coefficients, n_j =
    level_count divided by the factor by which the correlation of the level's coefficients under
    the fitted process inflates the variance of their mean square (level_count where no slope
    was fitted).}
  \item{level_variance}{(attribute; double matrix, windows x levels_used) sigma_j^2 =
    trigamma(n_j / 2) / (ln 2)^2, n_j as for level_bias: the variance of that log2.}
  \item{level_fit}{(attribute; double matrix, windows x levels_used) the weighted fit at each
    level it took, on the scale of level_log2_energy - level_bias: the constant plus log2 of the
    mean square the fitted process gives the level (a line of slope spectral_wls but for the
    bend the finest levels take from the sampling); NaN at the other levels.}
  \item{filled}{(attribute; double, whole numbers indices, from 1) indices of the gaps
    gaps="interpolate" filled on the straight line between the values around them (none with the
    other rules).}
  \item{dropped}{(attribute; double, whole numbers indices, from 1) indices of the samples left
    out: the gaps with gaps="drop", the gaps after the last value with gaps="interpolate" (none
    with the other rules).}
% generated from the schema: value end
\item{settings}{(an attribute) the arguments.}
The columns, their types and meanings are those of \code{\link{qx_schema}()}, declared once for
this package and the Python module. For many series, one data frame: a column \code{series}
(the column's name), then each series' rows as its own call gives them; the attributes
\code{filled} and \code{dropped} are lists by series.
}
\seealso{\code{\link{plot.qx_estimate}}, \code{\link{qx_format_rows}}, \code{\link{qx_read_series}}}
\examples{
path <- system.file("extdata", "tree_ring_widths_methuselah_walk.txt", package = "quorvelantix")
rings <- qx_read_series(path)$samples

# Windows of 256 years moved by 16; the first ring grew in 6000 BC (astronomical year -5999).
e <- qx_estimate(rings, window = 256, shift = 16, t0 = -6000, dt = 1)
head(e[, c("time", "spectral", "hurst", "moments")])
head(attr(e, "level_log2_energy"))

# A ts object carries its own time base.
e2 <- qx_estimate(ts(rings, start = -6000), window = 256, shift = 16)
identical(e, e2)

# Dated samples, one per business day: the timestamp column holds each window's last date.
days <- seq(as.Date("1990-01-01"), by = "day", length.out = 12000)
days <- days[!weekdays(days, abbreviate = FALSE) \%in\% c("Saturday", "Sunday")][seq_along(rings)]
head(qx_estimate(rings, 256, 16, time = days)[, c("timestamp", "spectral", "hurst")])

# Gaps: each run of finite samples on its own.
gappy <- rings
gappy[3001:3010] <- NA
table(qx_estimate(gappy, 256, 16, t0 = -6000, gaps = "split")$segment)

# The 95\% interval of the weighted estimate, and the levels of one window.
head(e[, c("hurst", "hurst_ci_low", "hurst_ci_high", "fit_q")])
plot(e)
qx_plot_logscale(e, 100)

# Arguments are checked, not clamped.
try(qx_estimate(rings, window = 32))
}
