\name{qx_format_rows}
\alias{qx_format_rows}
\title{Rows in the program's result-row format}
\description{
Renders rows as the program writes them into its result files: the time mark, the spectral and
the Hurst exponent in fields of 15 characters with 6 significant digits (\code{NaN},
\code{Infinity} and \code{-Infinity} right-aligned), then the vanishing moments in a field of 10;
55 characters each. The values are rounded to 32-bit floats first, as the program holds them.
}
\usage{
qx_format_rows(time, spectral, hurst, moments)
}
\arguments{
  \item{time, spectral, hurst}{numeric columns of equal length.}
  \item{moments}{whole numbers from -2147483648 to 2147483647 (4 and 4.0 are the same, 4.5 is
    refused), the same length.}
}
\value{
A character vector of 55-character rows, without line ends; the program ends each row of a
file with CR LF. The Python module's \code{format_rows} takes the same columns under the same
rules and gives the same rows as one string, each row ending with CR LF.
}
\details{
Columns that are not numeric, of different lengths, or moments that are not whole 32-bit
numbers stop with an error of class \code{qx_argument_error} naming the entry, e.g.
\code{moments[2] = 1.5: the vanishing moments are whole numbers from -2147483648 to 2147483647}.
}
\examples{
path <- system.file("extdata", "tree_ring_widths_methuselah_walk.txt", package = "quorvelantix")
e <- qx_estimate(qx_read_series(path)$samples, 256, 16, t0 = -6000, dt = 1)
writeLines(qx_format_rows(e$time, e$spectral, e$hurst, e$moments)[1:3])
qx_format_rows(1e7, NaN, -Inf, 2)
}
