# plot() for the rows of qx_estimate and qx_read_results: the spectral exponent, the Hurst
# exponent and the vanishing moments against the time mark, in three panels, base graphics.
# A row whose exponents are NaN or infinite breaks the lines and is shaded grey. The rows of
# qx_estimate also show the 95% interval of the weighted estimate as a band behind each exponent;
# qx_plot_logscale draws the logscale diagram of one window.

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
  panel <- function(y, label, reference, band, ...) {
    limits <- range(c(shown(y), if (!is.null(band)) shown(unlist(band))), finite = TRUE)
    plot(x$time, shown(y), type = "n", xlab = "", ylab = label, ylim = limits, ...)
    shade()
    if (!is.null(band)) qx_band(x$time, band[[1L]], band[[2L]])
    if (!is.null(reference)) abline(h = reference, lty = 3L)
    lines(x$time, shown(y))
    if (nrow(x) <= 200L) points(x$time, shown(y), pch = 20L, cex = 0.6)
  }
  band <- function(exponent) {
    if (is.null(x[[paste0(exponent, "_ci_low")]])) return(NULL)
    list(x[[paste0(exponent, "_ci_low")]], x[[paste0(exponent, "_ci_high")]])
  }
  panel(x$spectral, expression("spectral exponent " * beta), 1, band("spectral"), ...)
  panel(x$hurst, "Hurst exponent H", 0, band("hurst"), ...)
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

# A band between low and high against t, broken where either is not finite.
qx_band <- function(t, low, high) {
  ok <- is.finite(low) & is.finite(high)
  runs <- split(which(ok), cumsum(!ok)[ok])
  for (run in runs)
    polygon(c(t[run], rev(t[run])), c(low[run], rev(high[run])), col = adjustcolor("steelblue", 0.3), border = NA)
}

# The logscale diagram of window k of a qx_estimate: y_j = log2 energy - bias with bars of
# 1.96 sigma_j, the weighted line over the levels of its fit and the program's line.
qx_plot_logscale <- function(x, k, main = NULL, ...) {
  call <- sys.call()
  if (!inherits(x, "qx_estimate"))
    qx_stop("argument", "x is not the result of qx_estimate: the diagram needs its level statistics", call)
  if (!is.numeric(k) || length(k) != 1L || is.na(k) || k != trunc(k) || k < 1 || k > nrow(x))
    qx_stop("argument", sprintf("k = %s: k is a window from 1 to %d", qx_shown(k), nrow(x)), call)
  levels <- seq_len(attr(x, "levels_used"))
  energy <- attr(x, "level_log2_energy")[k, ]
  y <- energy - attr(x, "level_bias")[k, ]
  half <- qx_core_interval_z() * sqrt(attr(x, "level_variance")[k, ])
  ok <- is.finite(y)
  plot(levels, ifelse(ok, y, NA_real_), ylim = range(c(y - half, y + half, energy), finite = TRUE), pch = 19L,
       xlab = "level j (1 = finest)", ylab = "log2 energy", xaxt = "n",
       main = if (is.null(main)) sprintf("window %d, time %g", k, x$time[k]) else main, ...)
  axis(1L, at = levels)
  arrows(levels[ok], (y - half)[ok], levels[ok], (y + half)[ok], angle = 90, code = 3L, length = 0.04)
  fit <- attr(x, "settings")$levels
  if (is.null(fit)) fit <- range(levels)
  inside <- ok & levels >= fit[1L] & levels <= fit[2L]
  if (sum(inside) >= 2L && is.finite(x$spectral_wls[k])) {
    w <- 1 / attr(x, "level_variance")[k, inside]
    centre <- sum(w * levels[inside]) / sum(w)
    height <- sum(w * y[inside]) / sum(w)
    ends <- range(levels[inside])
    lines(ends, height + x$spectral_wls[k] * (ends - centre), col = "steelblue", lwd = 2)
  }
  shown <- is.finite(energy)
  if (sum(shown) >= 2L && is.finite(x$spectral[k]))
    lines(range(levels), mean(energy[shown]) + x$spectral[k] * (range(levels) - mean(levels[shown])), lty = 3L)
  legend("topleft", bty = "n", cex = 0.8, lty = c(1L, 3L), lwd = c(2, 1), col = c("steelblue", "black"),
         legend = c(sprintf("weighted fit: %.3f", x$spectral_wls[k]), sprintf("the program's line: %.3f", x$spectral[k])))
  invisible(x)
}
