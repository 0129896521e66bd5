# plot() for the rows of qx_estimate and qx_read_results: the spectral exponent, the Hurst
# exponent and the vanishing moments against time, in three panels, base graphics. The time axis
# shows the timestamp column where the series was dated (dates on a date axis), the time mark
# otherwise. Dotted lines mark white noise, 1/f noise and the random walk (spectral exponent 0,
# 1, 2). A row whose exponents are NaN or infinite breaks the lines and is shaded grey, and no
# line runs from one segment (a run of finite samples) to the next. The rows of qx_estimate also
# show the 95% interval of the weighted estimate as a band behind each exponent;
# qx_plot_logscale draws the logscale diagram of one window.

qx_references <- data.frame(beta = c(0, 1, 2), meaning = c("white noise", "1/f noise", "random walk"))

qx_plot_rows <- function(x, main = NULL, ...) {
  if (nrow(x) == 0L)
    qx_stop("argument", "x has no rows to draw: the series was shorter than one window", sys.call(-1L))
  finite <- is.finite(x$spectral) & is.finite(x$hurst)
  shown <- function(v) ifelse(is.finite(v), v, NA_real_)
  at <- if (is.null(x$timestamp)) x$time else x$timestamp
  segment <- if (is.null(x$segment)) rep(1, nrow(x)) else x$segment
  old <- par(mfrow = c(3L, 1L), mar = c(2.5, 4.5, 1.5, 5.5), oma = c(2.5, 0, if (is.null(main)) 0 else 2, 0))
  on.exit(par(old))
  shade <- function() {
    gap <- which(!finite)
    if (length(gap) == 0L) return()
    half <- if (nrow(x) > 1L) min(diff(as.numeric(at))) / 2 else 0.5
    usr <- par("usr")
    rect(as.numeric(at[gap]) - half, usr[3L], as.numeric(at[gap]) + half, usr[4L], col = grey(0.85), border = NA)
  }
  panel <- function(y, label, references, band, ...) {
    limits <- range(c(shown(y), if (!is.null(band)) shown(unlist(band))), finite = TRUE)
    plot(at, shown(y), type = "n", xlab = "", ylab = label, ylim = limits, ...)
    shade()
    if (!is.null(band)) qx_band(as.numeric(at), band[[1L]], band[[2L]])
    abline(h = references, lty = 3L, col = grey(0.45))
    usr <- par("usr")  # the labels in the right margin, where the data never cover them
    shown_here <- references >= usr[3L] & references <= usr[4L]
    text(usr[2L] + 0.01 * diff(usr[1:2]), references[shown_here],
         sprintf("%s\n(%s)", qx_references$meaning, names(references))[shown_here], adj = c(0, 0.5),
         cex = 0.7, col = grey(0.35), xpd = NA)
    for (s in unique(segment)) {  # one line per segment: none across a gap between segments
      rows <- segment == s
      lines(at[rows], shown(y[rows]))
    }
    if (nrow(x) <= 200L) points(at, shown(y), pch = 20L, cex = 0.6)
  }
  band <- function(exponent) {
    if (is.null(x[[paste0(exponent, "_ci_low")]])) return(NULL)
    list(x[[paste0(exponent, "_ci_low")]], x[[paste0(exponent, "_ci_high")]])
  }
  beta <- stats::setNames(qx_references$beta, sprintf("beta = %g", qx_references$beta))
  hurst <- stats::setNames((qx_references$beta - 1) / 2, sprintf("H = %g", (qx_references$beta - 1) / 2))
  panel(x$spectral, expression("spectral exponent " * beta), beta, band("spectral"), ...)
  panel(x$hurst, "Hurst exponent H = (beta - 1) / 2", hurst, band("hurst"), ...)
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
