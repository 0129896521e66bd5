\name{plot.qx_estimate}
\alias{plot.qx_estimate}
\alias{plot.qx_results}
\title{Draw the rows of an estimate against time}
\description{
Three panels, with base graphics: the spectral exponent, the Hurst exponent and the vanishing
moments of the chosen wavelet (whole-number ticks), all against the time of the window's last
sample: the \code{timestamp} column of a dated series (dates on the axis), the time mark
otherwise, the axis label saying which. Dotted lines mark white noise, 1/f noise and the random
walk (spectral exponent 0, 1, 2; Hurst exponent -0.5, 0, 0.5), each labelled. A row whose
exponents are \code{NaN} or infinite breaks the lines and is shaded grey, and no line runs from
one segment (a run of finite samples) to the next. Up to 200 rows are marked with dots so that
single windows can be told apart. The title names the window, shift and trend order. For the
rows of \code{\link{qx_estimate}} a shaded band behind each exponent shows the 95\% interval of the
weighted estimate (columns \code{spectral_ci_low}, \code{spectral_ci_high}, \code{hurst_ci_low},
\code{hurst_ci_high}); \code{\link{qx_plot_logscale}} draws the levels of one window.
}
\usage{
\method{plot}{qx_estimate}(x, main = NULL, ...)
\method{plot}{qx_results}(x, main = NULL, ...)
}
\arguments{
  \item{x}{the rows of \code{\link{qx_estimate}} or \code{\link{qx_read_results}} (at least one).}
  \item{main}{a title over the panels; by default the number of windows, window, shift and trend
    order (for a result file, its name and number of windows).}
  \item{...}{further graphical parameters for each panel's \code{plot}.}
}
\value{\code{x}, invisibly.}
\examples{
path <- system.file("extdata", "tree_ring_widths_methuselah_walk.txt", package = "quorvelantix")
e <- qx_estimate(qx_read_series(path)$samples, 256, 16, t0 = -6000, dt = 1)
plot(e, main = "Tree-ring widths, windows of 256 years")
}
