\name{plot.qx_estimate}
\alias{plot.qx_estimate}
\alias{plot.qx_results}
\title{Draw the rows of an estimate against time}
\description{
Three panels, with base graphics: the spectral exponent (dotted line at 1, between stationary
noise below and random-walk-like paths above), the Hurst exponent (dotted line at 0) and the
vanishing moments of the chosen wavelet, all against the time mark of the window's last sample.
A row whose exponents are \code{NaN} or infinite breaks the lines and is shaded grey. Up to 200
rows are marked with dots so that single windows can be told apart. For the rows of
\code{\link{qx_estimate}} a shaded band behind each exponent shows the 95\% interval of the
weighted estimate (columns \code{spectral_ci_low}, \code{spectral_ci_high}, \code{hurst_ci_low},
\code{hurst_ci_high}); \code{\link{qx_plot_logscale}} draws the levels of one window.
}
\usage{
\method{plot}{qx_estimate}(x, main = NULL, ...)
\method{plot}{qx_results}(x, main = NULL, ...)
}
\arguments{
  \item{x}{the rows of \code{\link{qx_estimate}} or \code{\link{qx_read_results}} (at least one).}
  \item{main}{a title over the panels; for a result file its name by default.}
  \item{...}{further graphical parameters for each panel's \code{plot}.}
}
\value{\code{x}, invisibly.}
\examples{
path <- system.file("extdata", "tree_ring_widths_methuselah_walk.txt", package = "quorvelantix")
e <- qx_estimate(qx_read_series(path)$samples, 256, 16, t0 = -6000, dt = 1)
plot(e, main = "Tree-ring widths, windows of 256 years")
}
