\name{qx_schema}
\alias{qx_schema}
\title{The columns of an estimate and the arguments of qx_estimate}
\description{
The schema of an estimate as the library beneath this package declares it, once for this
package and the project's Python module: the name, type and meaning of each column of
\code{\link{qx_estimate}}'s data frame, of its attributes, and of each argument with its default
and rule.
}
\usage{
qx_schema()
}
\value{
A list of five data frames:
\item{columns}{\code{name}, \code{type} (the type the estimator makes: \code{"int32"} columns
  are integer in R, the others double), \code{index} (\code{TRUE} for an index into the series,
  counted from 1 in R) and \code{doc}, one row per column in the order of the data frame;}
\item{attributes}{\code{name}, \code{type}, \code{shape} and \code{doc} of the attributes;}
\item{arguments}{\code{name}, \code{kind}, \code{default} (as text, empty for none) and \code{doc}
  of the arguments of \code{qx_estimate}, in order;}
\item{host_columns}{\code{name} and \code{doc} of the columns this package makes itself from what
  the series carries (\code{timestamp}, of the series' own times);}
\item{host_arguments}{\code{name}, \code{default} (in words) and \code{doc} of the arguments this
  package acts on itself (\code{progress}).}
}
\seealso{\code{\link{qx_estimate}}}
\examples{
s <- qx_schema()
s$columns[, c("name", "type")]
s$arguments[, c("name", "default")]
}
