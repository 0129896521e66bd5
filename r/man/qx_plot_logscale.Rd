\name{qx_plot_logscale}
\alias{qx_plot_logscale}
\title{The logscale diagram of one window}
\description{
Base graphics: for window \code{k} of an estimate, each level's bias-corrected log2 energy
\code{y_j = level_log2_energy - level_bias} against the level with a bar of
\code{1.96 sqrt(level_variance)} either side, the weighted fit over the levels it took
(\code{level_fit}: the fitted process, a line of slope \code{spectral_wls} that bends at the
finest levels as sampling folds the spectrum), and the program's line (slope \code{spectral},
dotted) through the mean of the level energies. Levels that lie on the weighted fit within their
bars make a trustworthy estimate; a further bend says the range of levels matters. The weighted
fit spans the window's own
levels of the fit (\code{wls_first_level} to \code{wls_last_level} where the result has them,
else the \code{levels} asked for). Rows taken from a result keep their level data: the diagram of
row 1 of \code{e[5:8, ]} is window 5's.
}
\usage{
qx_plot_logscale(x, k, main = NULL, name = NULL, ...)
}
\arguments{
  \item{x}{the rows of \code{\link{qx_estimate}}.}
  \item{k}{the window, from 1 to \code{nrow(x)}.}
  \item{main}{a title; by default the series, the window, the time of its last sample (its date
    for a dated series), and the window length, shift and trend order.}
  \item{name}{the series' name in the default title; \code{NULL}, the default: the expression \code{x} was given as (for
    many series, the row's \code{series}).}
  \item{...}{further graphical parameters for \code{plot}.}
}
\value{\code{x}, invisibly.}
\seealso{\code{\link{plot.qx_estimate}}}
\examples{
path <- system.file("extdata", "tree_ring_widths_methuselah_walk.txt", package = "quorvelantix")
e <- qx_estimate(qx_read_series(path)$samples, 256, 16, t0 = -6000, dt = 1)
qx_plot_logscale(e, 100)
}
