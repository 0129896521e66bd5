\name{print.qx_estimate}
\alias{print.qx_estimate}
\alias{summary.qx_estimate}
\alias{print.summary.qx_estimate}
\title{A result at the console: its first rows and a summary over its windows}
\description{
\code{print} says what the rows are (windows, window length, shift, trend order, levels) and shows
the program's columns of the first rows beside the weighted estimate and its interval; every
column is in \code{as.data.frame(x)}. \code{summary} gives the spread of the spectral and Hurst
exponents and of the weighted estimate over the windows, how often each number of vanishing
moments was chosen, and in how many windows the weighted estimate has an interval.
}
\usage{
\method{print}{qx_estimate}(x, n = 6L, ...)
\method{summary}{qx_estimate}(object, ...)
\method{print}{summary.qx_estimate}(x, digits = 4L, ...)
}
\arguments{
  \item{x, object}{a result of \code{\link{qx_estimate}} for one series (or its summary).}
  \item{n}{rows shown.}
  \item{digits}{significant digits of the summary's table.}
  \item{...}{passed on to \code{print}.}
}
\value{
\code{print} returns \code{x} invisibly. \code{summary} returns a list of class
\code{summary.qx_estimate}: \code{described} (the line print starts with), \code{exponents}
(a matrix, one row per exponent: minimum, quartiles, maximum, mean and the count of NA),
\code{moments} (a table of windows by vanishing moments) and \code{intervals} (windows whose
weighted estimate has a finite interval).
}
\examples{
s <- qx_read_series(system.file("extdata", "tree_ring_widths_methuselah_walk.txt", package = "quorvelantix"))
e <- qx_estimate(s$samples, 256, 16, t0 = -6000, dt = 1, progress = FALSE)
e
summary(e)
}
