# plot() for the rows of qx_estimate (one series, or many: qx_estimate_many) and qx_read_results:
# the spectral exponent, the Hurst exponent and the vanishing moments against time, in three
# panels over a strip for the legend, base graphics. The time axis shows the timestamp column
# where the series was dated (dates on a date axis), the time mark otherwise, with its t0 and dt.
# The title names the series, the windows, the shift and the trend order. Dotted lines mark white
# noise, 1/f noise and the random walk (spectral exponent 0, 1, 2), labelled in the right margin.
# A row whose exponents are NaN or infinite breaks the lines and is shaded grey, and nothing (line
# or band) runs from one segment (a run of finite samples) to the next. The rows of qx_estimate
# show the weighted estimate (dashed) in its 95% band beside the program's values, with a cross
# on each window the weighted fit does not trust; many series get one colour and one legend entry
# each, and those without windows are named in one line. No rows: a figure that says so in words.
# qx_plot_logscale draws the logscale diagram of one window.

qx_references <- data.frame(beta = c(0, 1, 2), meaning = c("white noise", "1/f noise", "random walk"))

# The weighted estimate of an exponent: spectral_wls, or hurst_wls, which results made before that
# column lack: (spectral_wls - 1) / 2 then. NULL for rows without a weighted fit (a result file).
qx_weighted <- function(x, exponent) {
  if (exponent == "hurst" && !is.null(x$hurst_wls)) return(x$hurst_wls)
  if (is.null(x$spectral_wls)) return(NULL)
  if (exponent == "spectral") x$spectral_wls else (x$spectral_wls - 1) / 2
}

# Whether the weighted fit trusts each window: wls_trusted, every window where there is no such column.
qx_trusted <- function(x) if (is.null(x$wls_trusted)) rep(TRUE, nrow(x)) else as.logical(x$wls_trusted)

# The rows of each run of one segment, in order.
qx_runs <- function(segment) unname(split(seq_along(segment), cumsum(c(TRUE, diff(segment) != 0))))

qx_plot_rows <- function(x, main, groups, empty = character(), ...) {
  if (nrow(x) == 0L) return(qx_plot_nothing(x, main))
  finite <- is.finite(x$spectral) & is.finite(x$hurst)
  shown <- function(v) ifelse(is.finite(v), v, NA_real_)
  at <- if (is.null(x$timestamp)) x$time else x$timestamp
  segment <- if (is.null(x$segment)) rep(1, nrow(x)) else x$segment
  many <- length(groups) > 1L
  colours <- if (many) rep_len(grDevices::palette.colors(9L, "Okabe-Ito")[-1L], length(groups)) else "black"
  names(colours) <- names(groups)
  banded <- !is.null(x$spectral_ci_low)
  doubtful <- !qx_trusted(x)
  old <- par(mar = c(2.5, 5, 1, 8), oma = c(3, 0, 3, 0))
  on.exit(par(old))
  layout(matrix(1:4), heights = c(3, 3, 1.6, if (many) 0.45 + 0.2 * ceiling(length(groups) / 3) else 0.45))
  on.exit(layout(1L), add = TRUE)
  par(cex = 0.9)  # layout's four rows would shrink the text to two thirds
  shade <- function() {
    gap <- which(!finite)
    if (length(gap) == 0L) return()
    half <- if (nrow(x) > 1L) min(diff(as.numeric(at))) / 2 else 0.5
    usr <- par("usr")
    rect(as.numeric(at[gap]) - half, usr[3L], as.numeric(at[gap]) + half, usr[4L], col = grey(0.85), border = NA)
  }
  panel <- function(exponent, label, references) {
    y <- x[[exponent]]
    wls <- qx_weighted(x, exponent)
    low <- x[[paste0(exponent, "_ci_low")]]
    high <- x[[paste0(exponent, "_ci_high")]]
    limits <- range(c(shown(y), shown(low), shown(high), references), finite = TRUE)
    plot(at, shown(y), type = "n", xlab = "", ylab = label, ylim = limits, las = 1L, ...)
    shade()
    abline(h = references, lty = 3L, col = grey(0.45))
    usr <- par("usr")  # the labels in the right margin, where the data never cover them
    text(usr[2L] + 0.01 * diff(usr[1:2]), references, sprintf("%s\n(%s)", qx_references$meaning, names(references)),
         adj = c(0, 0.5), cex = 0.85, col = grey(0.25), xpd = NA)
    for (name in names(groups)) {
      colour <- colours[[name]]
      for (run in qx_runs(segment[groups[[name]]])) {  # one line per segment: none across a gap
        rows <- groups[[name]][run]
        if (banded) {
          qx_band(as.numeric(at[rows]), low[rows], high[rows], if (many) grDevices::adjustcolor(colour, 0.2)
                  else grDevices::adjustcolor("steelblue", 0.3))
          lines(at[rows], shown(wls[rows]), lty = 2L, lwd = 1.3, col = if (many) colour else "steelblue")
        }
        lines(at[rows], shown(y[rows]), col = colour)
        if (length(rows) <= 200L) points(at[rows], shown(y[rows]), pch = 20L, cex = 0.5, col = colour)
      }
    }
    if (banded && any(doubtful)) points(at[doubtful], wls[doubtful], pch = 4L, col = "firebrick", cex = 0.9)
  }
  beta <- stats::setNames(qx_references$beta, sprintf("beta = %g", qx_references$beta))
  hurst <- stats::setNames((qx_references$beta - 1) / 2, sprintf("H = %g", (qx_references$beta - 1) / 2))
  panel("spectral", "spectral exponent beta (no unit)", beta)
  panel("hurst", "Hurst exponent H = (beta - 1) / 2", hurst)
  moments <- range(x$moments)
  plot(at, x$moments, type = "n", xlab = "", ylab = "vanishing\nmoments", yaxt = "n",
       ylim = moments + c(-0.5, 0.5), ...)
  for (name in names(groups))
    points(at[groups[[name]]], x$moments[groups[[name]]], pch = 20L, cex = 0.7, col = colours[[name]])
  axis(2L, at = seq(moments[1L], moments[2L], by = max(1L, ceiling(diff(moments) / 6))), las = 1L)
  shade()
  title(xlab = qx_time_label(x, at), line = 2.2, cex.lab = 1.05, xpd = NA)
  qx_legend_strip(many, names(groups), colours, banded, any(doubtful), any(!finite), empty)
  title(main, outer = TRUE)
  invisible(x)
}

# The strip beneath the panels: the legend, where it covers no data, and the series left out.
qx_legend_strip <- function(many, names, colours, banded, doubtful, gaps, empty) {
  par(mar = c(0, 5, 0, 8))
  plot.new()
  if (many) {
    drawn <- legend("top", legend = names, col = colours, lty = 1L, lwd = 2, ncol = min(4L, length(names)), bty = "n",
                    xpd = NA)
    note <- if (banded) "solid: the program's estimate; dashed and band: the weighted estimate and its 95% interval" else ""
    if (length(empty))
      note <- paste0(note, if (nzchar(note)) "\n", "no windows (shorter than one window), not drawn: ",
                     paste(empty, collapse = ", "))
    if (nzchar(note))
      text(0.5, drawn$rect$top - drawn$rect$h, note, adj = c(0.5, 1.2), cex = 0.85, col = grey(0.3), xpd = NA)
    return(invisible())
  }
  entries <- list(c("the program's estimate", "black", 1, NA, NA))
  if (banded)
    entries <- c(entries, list(c("weighted estimate", "steelblue", 2, NA, NA),
                               c("its 95% interval", grDevices::adjustcolor("steelblue", 0.3), NA, 15, 2)))
  if (doubtful) entries <- c(entries, list(c("window not trusted (wls_trusted)", "firebrick", NA, 4, 1)))
  if (gaps) entries <- c(entries, list(c("non-finite row (gap)", grey(0.85), NA, 15, 2)))
  field <- function(k) vapply(entries, `[`, "", k)
  legend("center", legend = paste0(field(1L), "   "), col = field(2L), lty = as.numeric(field(3L)), pch = as.numeric(field(4L)),
         pt.cex = as.numeric(field(5L)), lwd = 1.5, horiz = TRUE, bty = "n", xpd = NA)
}

# A figure without windows: the title and, in words, why there is nothing to draw.
qx_plot_nothing <- function(x, main) {
  old <- par(mar = c(1, 1, 3, 1))
  on.exit(par(old))
  plot.new()
  title(main)
  window <- attr(x, "settings")$window
  text(0.5, 0.5, sprintf("no windows: the series is shorter than one window%s",
                         if (is.null(window)) "" else sprintf(" of %d samples", as.integer(window))), cex = 1.1)
  invisible(x)
}

# What the time axis shows, with its unit and, for time marks, the convention they follow.
qx_time_label <- function(x, at) {
  if (inherits(at, "Date")) return("date of the window's last sample")
  if (inherits(at, "POSIXct")) return("date and time of the window's last sample")
  if (!is.null(x$timestamp)) return("time of the window's last sample (the series' own times)")
  settings <- attr(x, "settings")
  if (!is.null(settings))
    return(sprintf("time mark of the window's last sample: t0 + (sample - 1) * dt, t0 = %g, dt = %g (sample 1 is the first)",
                   settings$t0, settings$dt))
  "time mark of the window's last sample (the program's Tini + (sample - 1) * Tstep)"
}

# "NAME: ", the name of a series in a title ("" for none).
qx_named <- function(name) if (is.null(name) || !nzchar(name)) "" else paste0(name, ": ")

# The expression a figure's x was given as, its series' name by default.
qx_deparsed <- function(expr) paste(deparse(expr, width.cutoff = 60L, nlines = 1L), collapse = "")

qx_run_text <- function(x) {
  s <- attr(x, "settings")
  sprintf("windows of %g samples, shift %g, trend order %g", s$window, s$shift, s$order)
}

plot.qx_estimate <- function(x, main = NULL, name = NULL, ...) {
  if (is.null(name)) name <- qx_deparsed(substitute(x))
  if (is.null(main))
    main <- sprintf("%s%d window%s (%s)", qx_named(name), nrow(x), if (nrow(x) == 1L) "" else "s", qx_run_text(x))
  qx_plot_rows(x, main = main, groups = list(series = seq_len(nrow(x))), ...)
}

plot.qx_estimate_many <- function(x, main = NULL, ...) {
  names <- unique(as.character(x$series))
  groups <- lapply(stats::setNames(names, names), function(name) which(x$series == name))
  empty <- setdiff(names(attr(x, "filled")), names)  # series without windows
  if (is.null(main))
    main <- sprintf("%d series, %d windows in all (%s)", length(names), nrow(x), qx_run_text(x))
  qx_plot_rows(x, main = main, groups = groups, empty = empty, ...)
}

plot.qx_results <- function(x, main = NULL, ...) {
  if (is.null(main)) main <- sprintf("%s: %d windows", basename(attr(x, "path")), nrow(x))
  qx_plot_rows(x, main = main, groups = list(series = seq_len(nrow(x))), ...)
}

# A band between low and high against t, broken where either is not finite.
qx_band <- function(t, low, high, colour) {
  ok <- is.finite(low) & is.finite(high)
  runs <- split(which(ok), cumsum(!ok)[ok])
  for (run in runs)
    polygon(c(t[run], rev(t[run])), c(low[run], rev(high[run])), col = colour, border = NA)
}

# The first and last level of window k's weighted fit: its wls_first_level and wls_last_level where
# the result has them, else the levels asked for (c(j1, j2), or c(j1, NA) for j1 to the last), else all.
qx_fit_levels <- function(x, k) {
  used <- attr(x, "levels_used")
  if (!is.null(x$wls_first_level) && !is.null(x$wls_last_level)) return(c(x$wls_first_level[k], x$wls_last_level[k]))
  asked <- attr(x, "settings")$levels
  if (is.numeric(asked) && length(asked) == 2L) return(c(asked[1L], if (is.na(asked[2L])) used else asked[2L]))
  c(1L, used)
}

# The logscale diagram of window k of a qx_estimate: y_j = log2 energy - bias with bars of
# 1.96 sigma_j, the weighted fit over its levels (level_fit) and the program's line.
qx_plot_logscale <- function(x, k, main = NULL, name = NULL, ...) {
  if (is.null(name)) name <- qx_deparsed(substitute(x))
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
  if (is.null(main)) {
    series <- qx_named(if (!is.null(x$series)) as.character(x$series[k]) else name)
    when <- if (!is.null(x$timestamp)) format(x$timestamp[k]) else sprintf("time mark %g", x$time[k])
    row <- row.names(x)[k]  # the row of the estimate it was taken from, for rows taken out of one
    main <- sprintf("%slogscale diagram of window %d%s (last sample %s)\n%s", series, k,
                    if (identical(row, as.character(k))) "" else sprintf(" (row %s)", row), when, qx_run_text(x))
  }
  plot(levels, ifelse(ok, y, NA_real_), ylim = range(c(y - half, y + half, energy), finite = TRUE), pch = 19L,
       xlab = "level j (1 = finest; scale 2^j samples)", ylab = "log2 of the mean squared detail coefficient",
       xaxt = "n", main = main, ...)
  axis(1L, at = levels)
  arrows(levels[ok], (y - half)[ok], levels[ok], (y + half)[ok], angle = 90, code = 3L, length = 0.04)
  fit <- qx_fit_levels(x, k)
  inside <- ok & levels >= fit[1L] & levels <= fit[2L]
  curve <- attr(x, "level_fit")
  if (sum(inside) >= 2L && is.finite(x$spectral_wls[k])) {
    if (!is.null(curve) && sum(is.finite(curve[k, ])) >= 2L) {  # the fitted process, with its bend
      drawn <- is.finite(curve[k, ])
      lines(levels[drawn], curve[k, drawn], col = "steelblue", lwd = 2)
    } else {  # a result made before the fit kept its values: the line of its slope
      w <- 1 / attr(x, "level_variance")[k, inside]
      centre <- sum(w * levels[inside]) / sum(w)
      height <- sum(w * y[inside]) / sum(w)
      ends <- range(levels[inside])
      lines(ends, height + x$spectral_wls[k] * (ends - centre), col = "steelblue", lwd = 2)
    }
  }
  shown <- is.finite(energy)
  if (sum(shown) >= 2L && is.finite(x$spectral[k]))
    lines(range(levels), mean(energy[shown]) + x$spectral[k] * (range(levels) - mean(levels[shown])), lty = 3L)
  # in the corner the line leaves empty: the upper left for a rising line, the lower left for a falling one
  legend(if (!is.finite(x$spectral[k]) || x$spectral[k] >= 0) "topleft" else "bottomleft", bty = "n", cex = 0.9, lty = c(1L, 3L, NA), lwd = c(2, 1, 1), pch = c(NA, NA, 19L),
         col = c("steelblue", "black", "black"),
         legend = c(sprintf("weighted fit, levels %d-%d: spectral exponent %.3f", as.integer(fit[1L]), as.integer(fit[2L]),
                            x$spectral_wls[k]),
                    sprintf("the program's slope (its own wavelet and coefficients): %.3f", x$spectral[k]),
                    "log2 energy - bias, with its 95% bar"))
  invisible(x)
}
