\name{qx_kernel_path}
\alias{qx_kernel_path}
\alias{qx_kernel_paths}
\alias{qx_select_kernel_path}
\title{Instruction set of the wavelet kernels}
\description{
The wavelet kernels run on one of three instruction sets: \code{"portable"} (SSE2, any x86-64),
\code{"avx2"} or \code{"avx512"}. Every path gives the same bits; they differ only in speed. The
widest path the processor has is used unless the environment variable \code{QX_KERNEL_PATH}
named another when the first estimate ran.
}
\usage{
qx_kernel_paths()
qx_kernel_path()
qx_select_kernel_path(name)
}
\arguments{
  \item{name}{a path this processor runs; call it while no estimate is running.}
}
\value{
\code{qx_kernel_paths}: the paths this processor runs; \code{qx_kernel_path}: the path in use;
\code{qx_select_kernel_path}: \code{NULL}, invisibly.
}
\examples{
qx_kernel_paths()
qx_kernel_path()
path <- system.file("extdata", "tree_ring_widths_methuselah_walk.txt", package = "quorvelantix")
rings <- qx_read_series(path)$samples
first <- qx_kernel_path()
qx_select_kernel_path("portable")
e <- qx_estimate(rings, 256, 16)
qx_select_kernel_path(first)
identical(e, qx_estimate(rings, 256, 16))
}
