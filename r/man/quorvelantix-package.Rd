\name{quorvelantix-package}
\alias{quorvelantix-package}
\alias{quorvelantix}
\docType{package}
\title{Moving-window wavelet estimation of spectral and Hurst exponents}
\description{
The routines of the quorvelantix batch program, compiled from its own sources, for series held
in R. A window of fixed length slides along the series; at every position a polynomial trend is
removed, the orthogonal wavelet (of 17) whose detail coefficients have the smallest entropy is
chosen, the window is decomposed with it, and the spectral exponent is the slope of the log2
mean squared detail coefficient against the level. The Hurst exponent follows from it.

For the same 32-bit samples and settings, the rows of \code{\link{qx_estimate}} are those of the
program's result file to the bit (\code{\link{qx_format_rows}} writes them as the program does),
and every column equals that of the project's Python module.
}
\section{Functions}{
\describe{
  \item{\code{\link{qx_estimate}}}{the rows of a series, one per window, as a data frame;}
  \item{\code{\link{qx_read_series}}}{a series file read as the program reads it;}
  \item{\code{\link{qx_read_results}}}{a result file of the program read back, strictly;}
  \item{\code{\link{qx_format_rows}}}{rows in the program's 55-character result-row format;}
  \item{\code{\link{plot.qx_estimate}}}{the three columns drawn against time;}
  \item{\code{\link{qx_schema}}}{the columns of an estimate and the arguments, with their meanings;}
  \item{\code{\link{qx_kernel_path}}}{the instruction set of the wavelet kernels.}
}
}
\section{Errors}{
Errors are conditions of class \code{qx_error} and one of \code{qx_argument_error} (an argument
or a sample the rules refuse: the message names the argument, the value and the rule),
\code{qx_file_error} (a file that cannot be opened or read; one that does not exist is also of
class \code{qx_missing_file_error}), \code{qx_results_error} (a file that is not a result file:
its name, the line and what was expected there), \code{qx_memory_error}, \code{qx_run_error}
and \code{qx_internal_error}. A value taken under an old name (\code{gaps = "error"}) gives a
warning of class \code{qx_deprecated_warning}.
}
\examples{
path <- system.file("extdata", "tree_ring_widths_methuselah_walk.txt", package = "quorvelantix")
rings <- qx_read_series(path)
e <- qx_estimate(rings$samples, window = 256, shift = 16, t0 = -6000, dt = 1)
summary(e$spectral)
}
\keyword{package}
