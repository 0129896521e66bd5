\name{plot.qx_estimate}
\alias{plot.qx_estimate}
\alias{plot.qx_estimate_many}
\alias{plot.qx_results}
\alias{[.qx_estimate}
\alias{rbind.qx_estimate}
\title{Draw the rows of an estimate against time}
\description{
Three panels over a strip for the legend, with base graphics: the spectral exponent, the Hurst
exponent and the vanishing moments of the chosen wavelet (whole-number ticks), all against the
time of the window's last sample: the \code{timestamp} column of a dated series (dates on the
axis), the time mark otherwise, the axis label saying which (with \code{t0} and \code{dt}: the
first sample, sample 1, is at \code{t0}). Dotted lines mark white noise, 1/f noise and the
random walk (spectral exponent 0, 1, 2; Hurst exponent -0.5, 0, 0.5), each labelled in the right
margin. A row whose exponents are \code{NaN} or infinite breaks the lines and is shaded grey, and
no line or band runs from one segment (a run of finite samples) to the next. Up to 200 rows are
marked with dots so that single windows can be told apart. The title names the series, the
windows, the shift and the trend order.

For the rows of \code{\link{qx_estimate}} the weighted estimate (dashed; \code{spectral_wls},
and \code{hurst_wls} or, where the result lacks that column, \code{(spectral_wls - 1) / 2}) is
drawn inside its 95\% interval, a shaded band (\code{spectral_ci_low} ... \code{hurst_ci_high}),
beside the program's values (solid), and a cross marks each window whose weighted fit is not
trusted (\code{wls_trusted}, where the result has it). Many series (the result for a matrix, an
\code{mts} or a data.frame, of class \code{qx_estimate_many}) get one colour and one legend entry
each; series without windows are named in one line beneath. A result without rows gives a figure
that says so in words. \code{\link{qx_plot_logscale}} draws the levels of one window.

Rows taken from a result (\code{x[i, ]}, \code{head}, \code{tail}, \code{split}) and results
bound by \code{rbind} keep each window's level data (the attributes \code{level_log2_energy},
\code{level_count}, \code{level_bias}, \code{level_variance}) with its row, so that the logscale
diagram of a row is its own window's; \code{rbind} takes results with as many levels. Rows and
columns at once (\code{x[i, j]}) give a plain selection without the level data.
}
\usage{
\method{plot}{qx_estimate}(x, main = NULL, name = NULL, ...)
\method{plot}{qx_estimate_many}(x, main = NULL, ...)
\method{plot}{qx_results}(x, main = NULL, ...)
}
\arguments{
  \item{x}{the rows of \code{\link{qx_estimate}} or \code{\link{qx_read_results}}.}
  \item{main}{a title over the panels; by default the series, the number of windows, window,
    shift and trend order (for a result file, its name and number of windows).}
  \item{name}{the series' name in the default title; \code{NULL}, the default: the expression \code{x} was given as.}
  \item{...}{further graphical parameters for each panel's \code{plot}.}
}
\value{\code{x}, invisibly.}
\examples{
path <- system.file("extdata", "tree_ring_widths_methuselah_walk.txt", package = "quorvelantix")
e <- qx_estimate(qx_read_series(path)$samples, 256, 16, t0 = -6000, dt = 1)
plot(e, main = "Tree-ring widths, windows of 256 years")
qx_plot_logscale(e[100:110, ], 1)   # window 100
plot(qx_estimate(EuStockMarkets, 256, 64))
}
