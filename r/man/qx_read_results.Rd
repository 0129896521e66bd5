\name{qx_read_results}
\alias{qx_read_results}
\title{Read a result file of the program}
\description{
Reads a result file of the program (\code{Quorvelantix/Quorvelantix_<name>.dat}) into a data
frame, strictly: every line must be a row of 55 characters (the time mark, spectral and Hurst
exponents right-aligned in fields of 15 characters, each a number, \code{NaN}, \code{Infinity} or
\code{-Infinity}, then the vanishing moments, an integer in 10), ending with CR LF, LF alone, or
nothing on the last line.
}
\usage{
qx_read_results(path)
}
\arguments{
  \item{path}{the result file.}
}
\value{
A data frame of class \code{c("qx_results", "data.frame")} with the columns \code{time},
\code{spectral}, \code{hurst} (doubles, the values as written, 6 significant digits) and
\code{moments} (integer), and the attribute \code{path}. An empty file gives no rows.
}
\details{
A file that is not a result file is an error of class \code{qx_results_error} whose message names
the file, the line, the columns and what was expected there, and what was found; a file that does
not exist, of class \code{qx_missing_file_error} (and \code{qx_file_error}), one that cannot be
read, of class \code{qx_file_error}. The lines are checked in order, and each line's bytes, its
length and its fields from left to right: the first fault is the one named, with the message the
Python module's \code{read_results} gives for the same file.
}
\seealso{\code{\link{qx_format_rows}} writes the rows; \code{\link{plot.qx_results}}.}
\examples{
path <- system.file("extdata", "tree_ring_widths_methuselah_walk.txt", package = "quorvelantix")
e <- qx_estimate(qx_read_series(path)$samples, 256, 16, t0 = -6000, dt = 1)

# A result file as the program writes it, and back.
f <- tempfile(fileext = ".dat")
rows <- qx_format_rows(e$time, e$spectral, e$hurst, e$moments)
writeBin(charToRaw(paste0(rows, "\r\n", collapse = "")), f)
back <- qx_read_results(f)
head(back)

# A line that is not a row is named.
writeLines(c(rows[1], "not a row"), f)
try(qx_read_results(f))
}
