# plot() for the rows of qx_estimate and qx_read_results: the spectral exponent, the Hurst
# exponent and the vanishing moments against time, in three panels, base graphics. The time axis
# shows the timestamp column where the series was dated (dates on a date axis), the time mark
# otherwise. Dotted lines mark white noise, 1/f noise and the random walk (spectral exponent 0,
# 1, 2). A row whose exponents are NaN or infinite breaks the lines and is shaded grey, and no
# line runs from one segment (a run of finite samples) to the next.

qx_references <- data.frame(beta = c(0, 1, 2), meaning = c("white noise", "1/f noise", "random walk"))

qx_plot_rows <- function(x, main = NULL, ...) {
  if (nrow(x) == 0L)
    qx_stop("argument", "x has no rows to draw: the series was shorter than one window", sys.call(-1L))
  finite <- is.finite(x$spectral) & is.finite(x$hurst)
  shown <- function(v) ifelse(is.finite(v), v, NA_real_)
  at <- if (is.null(x$timestamp)) x$time else x$timestamp
  segment <- if (is.null(x$segment)) rep(1, nrow(x)) else x$segment
  old <- par(mfrow = c(3L, 1L), mar = c(2.5, 4.5, 1.5, 1), oma = c(2.5, 0, if (is.null(main)) 0 else 2, 0))
  on.exit(par(old))
  shade <- function() {
    gap <- which(!finite)
    if (length(gap) == 0L) return()
    half <- if (nrow(x) > 1L) min(diff(as.numeric(at))) / 2 else 0.5
    usr <- par("usr")
    rect(as.numeric(at[gap]) - half, usr[3L], as.numeric(at[gap]) + half, usr[4L], col = grey(0.85), border = NA)
  }
  panel <- function(y, label, references, ...) {
    plot(at, shown(y), type = "n", xlab = "", ylab = label, ...)
    shade()
    abline(h = references, lty = 3L, col = grey(0.45))
    text(par("usr")[2L], references, sprintf("%s (%s)", qx_references$meaning, names(references)), adj = c(1, -0.3),
         cex = 0.7, col = grey(0.35))
    for (s in unique(segment)) {  # one line per segment: none across a gap between segments
      rows <- segment == s
      lines(at[rows], shown(y[rows]))
    }
    if (nrow(x) <= 200L) points(at, shown(y), pch = 20L, cex = 0.6)
  }
  beta <- stats::setNames(qx_references$beta, sprintf("beta = %g", qx_references$beta))
  hurst <- stats::setNames((qx_references$beta - 1) / 2, sprintf("H = %g", (qx_references$beta - 1) / 2))
  panel(x$spectral, expression("spectral exponent " * beta), beta, ...)
  panel(x$hurst, "Hurst exponent H = (beta - 1) / 2", hurst, ...)
  moments <- range(x$moments)
  plot(at, x$moments, pch = 20L, xlab = "", ylab = "vanishing moments", yaxt = "n",
       ylim = moments + c(-0.5, 0.5), ...)
  axis(2L, at = seq(moments[1L], moments[2L], by = max(1L, ceiling(diff(moments) / 6))), las = 1L)
  shade()
  mtext(qx_time_label(x, at), side = 1L, outer = TRUE, line = 1)
  if (!is.null(main)) title(main, outer = TRUE)
  invisible(x)
}

# What the time axis shows, with its unit.
qx_time_label <- function(x, at) {
  if (inherits(at, "Date")) return("date of the window's last sample")
  if (inherits(at, "POSIXct")) return("date and time of the window's last sample")
  if (!is.null(x$timestamp)) return("time of the window's last sample (the series' own times)")
  settings <- attr(x, "settings")
  if (!is.null(settings))
    return(sprintf("time mark of the window's last sample: t0 + (sample - 1) * dt, t0 = %g, dt = %g",
                   settings$t0, settings$dt))
  "time mark of the window's last sample (the program's Tini + (sample - 1) * Tstep)"
}

plot.qx_estimate <- function(x, main = NULL, ...) {
  if (is.null(main)) {
    s <- attr(x, "settings")
    main <- sprintf("%d windows of %g samples, shift %g, trend order %g", nrow(x), s$window, s$shift, s$order)
  }
  qx_plot_rows(x, main = main, ...)
}

plot.qx_results <- function(x, main = NULL, ...) {
  if (is.null(main)) main <- sprintf("%s: %d windows", basename(attr(x, "path")), nrow(x))
  qx_plot_rows(x, main = main, ...)
}
