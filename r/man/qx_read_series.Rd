\name{qx_read_series}
\alias{qx_read_series}
\alias{print.qx_series}
\title{Read a series file as the program reads it}
\description{
Reads a series file with the program's own reader: one value from each line (the first number of
the line), from the first line on, until the end of the file or the first line that does not read
as a number. The samples are the 32-bit floats the program analyses. Tells where and why the
reading stopped, so that a file whose later lines the program never sees can be told apart.
}
\usage{
qx_read_series(path)
}
\arguments{
  \item{path}{the series file.}
}
\value{
A list of class \code{qx_series}:
\item{path}{the file;}
\item{samples}{the samples, as doubles holding float values (\code{NaN} where a line gave no
  value: a lone comma or slash, where the program keeps the earlier value of that position);}
\item{reason, complete}{why the reading stopped: \code{"end of file"} (then \code{complete} is
  \code{TRUE}), \code{"end mark"} (a line holding only byte 26), \code{"not a number"} or
  \code{"sample limit"} (2^31 - 1 samples);}
\item{diagnostic}{the program's diagnostic number for \code{"not a number"} (59 or 64), else 0;}
\item{stop_line, stop_text, stop_bytes}{the line where the reading stopped (0 at the end of the
  file), its text as one string (\code{""} at the end; a NUL byte shown as \code{\\x00}, bytes
  that are not ASCII marked as \code{"bytes"}) and its bytes, a raw vector;}
\item{line_count}{lines in the file;}
\item{no_value_samples, no_value_lines}{1-based samples whose line gave no value, and those lines.}
}
\details{
A file that does not exist is an error of class \code{qx_missing_file_error} (the program would
create it empty and write an empty result file); one that cannot be read, of class
\code{qx_file_error}.
}
\examples{
path <- system.file("extdata", "tree_ring_widths_methuselah_walk.txt", package = "quorvelantix")
rings <- qx_read_series(path)
rings
length(rings$samples)

f <- tempfile()
writeLines(c("1.5", "2.5 more text", "end", "4"), f)
s <- qx_read_series(f)
s$samples
s$reason
s$stop_line
}
