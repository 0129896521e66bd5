\name{qx_estimate}
\alias{qx_estimate}
\title{Spectral and Hurst exponents in windows sliding along a series}
\description{
Slides a window of \code{window} samples along \code{x} by \code{shift} samples and estimates,
in every window, the spectral exponent with the best of 17 orthogonal wavelets, exactly as the
quorvelantix program does for a series file with the same values and the same answers.
}
\usage{
qx_estimate(x, window, shift = 1,
            t0 = if (stats::is.ts(x)) stats::tsp(x)[1L] else 0,
            dt = if (stats::is.ts(x)) 1 / stats::tsp(x)[3L] else 1,
            order = 1, gaps = c("refuse", "split", "interpolate", "drop"), threads = 0, levels = "auto",
            boundary = c("exclude", "wrap"), fit_wavelet = 4, progress = interactive(), time = NULL)
}
\arguments{
  \item{x}{the series: a numeric (integer or double) vector, a univariate \code{ts} object, or a
    univariate \code{zoo} or \code{xts} series (packages zoo and xts), whose index gives the
    \code{timestamp} column (an index of another class than \code{Date} or \code{POSIXct} that
    \code{as.Date} converts, such as zoo's \code{yearmon} and \code{yearqtr}, as the first day of
    its month or quarter). The samples are taken as 32-bit floats, as the program holds them;
    \code{NA} and \code{NaN} are gaps. Many series at once: a matrix, an \code{mts}, a \code{zoo}
    matrix or a data.frame, each numeric column a series.}
  \item{window}{samples per window, 64 to 2^30 (a length that is not a power of two is analysed
    as the program does).}
  \item{shift}{samples the window moves per step, 1 to \code{window}.}
  \item{t0, dt}{time mark of the first sample and time between samples (\code{dt > 0}); the
    program's time marks use their 32-bit float values. For a \code{ts} they default to its
    start and \code{deltat}.}
  \item{order}{order of the polynomial trend removed from each window, 1 to 10.}
  \item{gaps}{\code{"refuse"}: a non-finite sample (\code{NA}, \code{NaN}, an infinity, or a value
    beyond the float range) is an error naming its 1-based index; \code{"split"}: each run of
    finite samples is analysed on its own, rows in order; \code{"interpolate"}: each gap gets the
    value on the straight line between the values around it (a gap before the first value is an
    error, the gaps after the last end the series); \code{"drop"}: the gaps are left out, with a
    warning of class \code{qx_gaps_warning} where the time marks after one no longer hold (the
    rules of \code{tools/prepare --gaps}). \code{"error"}, the old name of \code{"refuse"}, is
    taken with a warning of class \code{qx_deprecated_warning}.}
  \item{threads}{the windows (of many series: the series) are shared among this many threads; 0,
    the default, is the processors the process may run on (\env{QX_THREADS} where it is set). The
    rows do not change.}
  \item{levels}{the levels of the weighted fit: \code{"auto"}, the default, from level 3, or 5
    levels below the last where that is finer (the finest levels of a sampled path or of noise
    with memory bend away from its power law), to the last level, or to the coarsest holding at
    least 8 coefficients where that leaves 5 levels or more (the columns \code{wls_first_level} and \code{wls_last_level} say which levels
    entered);
    \code{c(j1, j2)}, \code{1 <= j1 < j2 <= levels_used}; \code{c(j1, NA)}, from \code{j1} to the last
    level. The program's own slope keeps every level.}
  \item{boundary}{\code{"exclude"}, the default: the level statistics and the weighted fit take
    only the coefficients whose filter support lies within the window's samples, without wrapping
    round its end; \code{"wrap"}: every one over the samples, as the program does. A level left
    with fewer than 2 is left out of the weighted fit, with a warning of class
    \code{qx_levels_warning}.}
  \item{fit_wavelet}{the wavelet the level statistics and the weighted fit decompose each window
    with: a code 4, 6, ..., 20 (extremal phase, code taps) or 108, ..., 120 (least asymmetric);
    4, the default, loses the fewest coefficients at the window's ends; 0, the one the entropy
    choice picked in the window (the program's decomposition). The program's own columns keep the
    entropy choice.}
  \item{progress}{\code{TRUE} shows a progress bar (cli's) for a call that runs more than
    about 2 s (the option \code{cli.progress_show_after}), cleared when the call ends; by default
    in an interactive session, where a person is watching, and not in a script unless asked for.
    It never changes the result.}
  \item{time}{for a numeric vector, its times: a \code{Date} or \code{POSIXct} vector (or
    numbers), one per sample, growing from sample to sample; they give the \code{timestamp}
    column. \code{t0} and \code{dt} stay numbers: a date there is an error that says to pass
    the dated series.}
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
\item{time, spectral, hurst, moments}{the program's four result columns: the time mark of the
  window's last sample, the spectral exponent, the Hurst exponent \code{(spectral - 1) / 2}, and
  the vanishing moments of the chosen wavelet. The values are the program's 32-bit floats, held
  as doubles; \code{spectral} and \code{hurst} are \code{NaN} or infinite for a window whose
  detrended values make a whole level of coefficients zero.}
\item{time_exact}{\code{t0 + (i - 1) * dt} in double precision, \code{i} the index of the window's
  last sample.}
\item{wavelet, wavelet_used}{the code of the wavelet chosen (2, 4 to 20, 108 to 120) and the
  one the window was decomposed with (4 where the Haar wavelet, code 2, was chosen).}
\item{slope_stderr, r2}{standard error of the slope and coefficient of determination of the
  least-squares line over the levels, in double (not in the program's file).}
\item{spectral_wls, spectral_wls_se}{the weighted, bias-corrected slope over the levels of
  \code{levels}, \code{y_j = level_log2_energy - level_bias} against \code{j} with weights
  \code{1 / level_variance}, and its standard error for Gaussian coefficients, scaled up by
  \code{sqrt(chi-square / (wls_levels - 2))} where the weighted residuals are larger than the
  weights expect.}
\item{spectral_ci_low, spectral_ci_high}{its 95\% interval, \code{spectral_wls -+ 1.96
  spectral_wls_se}.}
\item{hurst_ci_low, hurst_ci_high}{the same interval for the Hurst exponent, \code{(spectral - 1) / 2}.}
\item{fit_q}{the chi-square probability of the weighted residuals (\code{wls_levels - 2} degrees
  of freedom; \code{NaN} below 3 levels): a small value says the levels do not lie on a line.}
\item{wls_levels}{the levels that entered the weighted fit.}
\item{hurst_wls}{the weighted estimate of the Hurst exponent, \code{(spectral_wls - 1) / 2}.}
\item{wls_first_level, wls_last_level}{the first and the last level that entered the weighted
  fit (0 when none did).}
\item{wls_trusted}{logical: \code{FALSE} where fewer than 3 levels entered the weighted fit, its
  interval could not be formed, or \code{fit_q} is below 0.05 (the levels do not lie on a line).}
\item{spectral_se}{the standard error of the program's own slope \code{spectral}, from the
  variance of each level's mean square.}
\item{segment}{the run of finite samples the window lies in, counted from 1 (1 without gaps).}
\item{first_sample}{1-based index of the window's first sample in the whole series.}
\item{timestamp}{for a dated series only (a zoo or xts series, or \code{time}): the time of the
  window's last sample, of the class of the series' times (\code{Date}, \code{POSIXct}).}
\item{level_log2_energy}{(an attribute) a matrix of windows by levels holding log2 of the mean
  squared detail coefficient of levels 1 (the finest) to \code{levels_used} that the weighted fit
  takes (\code{boundary}, \code{fit_wavelet}); with \code{boundary = "wrap", fit_wavelet = 0} the
  program's, the values whose slope against the level is \code{spectral};}
\item{levels_used}{(an attribute) the number of levels;}
\item{level_count, level_bias, level_variance}{(attributes) matrices of windows by levels: the
  coefficients in each level's mean square (those of \code{boundary}), the bias
  \code{digamma(n/2)/log(2) - log2(n/2)} and the variance \code{trigamma(n/2)/log(2)^2} of its log2
  (\code{NaN} for a level left out; with \code{boundary = "exclude"} \code{level_log2_energy}
  holds the mean squares of the coefficients counted here);}
\item{filled, dropped}{(attributes) the 1-based indices of the gaps \code{gaps = "interpolate"}
  filled, and of the samples left out (\code{gaps = "drop"}, or the gaps after the last value
  with \code{"interpolate"}); empty with the other rules;}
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
