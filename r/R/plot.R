# plot() for the rows of qx_estimate and qx_read_results: the spectral exponent, the Hurst
# exponent and the vanishing moments against the time mark, in three panels, base graphics.
# A row whose exponents are NaN or infinite breaks the lines and is shaded grey.

qx_plot_rows <- function(x, main = NULL, ...) {
  if (nrow(x) == 0L)
    qx_stop("argument", "x has no rows to draw: the series was shorter than one window", sys.call(-1L))
  finite <- is.finite(x$spectral) & is.finite(x$hurst)
  shown <- function(v) ifelse(is.finite(v), v, NA_real_)
  old <- par(mfrow = c(3L, 1L), mar = c(2.5, 4.5, 1.5, 1), oma = c(2, 0, if (is.null(main)) 0 else 2, 0))
  on.exit(par(old))
  shade <- function() {
    gap <- which(!finite)
    if (length(gap) == 0L) return()
    half <- if (nrow(x) > 1L) min(diff(x$time)) / 2 else 0.5
    usr <- par("usr")
    rect(x$time[gap] - half, usr[3L], x$time[gap] + half, usr[4L], col = grey(0.85), border = NA)
  }
  panel <- function(y, label, reference, ...) {
    plot(x$time, shown(y), type = "n", xlab = "", ylab = label, ...)
    shade()
    if (!is.null(reference)) abline(h = reference, lty = 3L)
    lines(x$time, shown(y))
    if (nrow(x) <= 200L) points(x$time, shown(y), pch = 20L, cex = 0.6)
  }
  panel(x$spectral, expression("spectral exponent " * beta), 1, ...)
  panel(x$hurst, "Hurst exponent H", 0, ...)
  plot(x$time, x$moments, pch = 20L, xlab = "", ylab = "vanishing moments", ...)
  shade()
  mtext("time mark of the window's last sample", side = 1L, outer = TRUE, line = 0.5)
  if (!is.null(main)) title(main, outer = TRUE)
  invisible(x)
}

plot.qx_estimate <- function(x, main = NULL, ...) qx_plot_rows(x, main = main, ...)

plot.qx_results <- function(x, main = NULL, ...) {
  if (is.null(main)) main <- basename(attr(x, "path"))
  qx_plot_rows(x, main = main, ...)
}
