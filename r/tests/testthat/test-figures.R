# The figures on R's own route, checked on what they draw (the display list), not on pixels: the
# date axis, the title, nothing across a gap between segments, the weighted estimate and the
# windows its fit does not trust, one legend entry per series, words where there are no windows;
# and rows taken from a result keep their level data, so that the logscale diagram of a row is
# its own window's.

set.seed(31)
walk <- cumsum(rnorm(1500))

test_that("rows taken from a result keep their own level data: [, head, rbind and split", {
  e <- qx_estimate(EuStockMarkets, 256, 64)
  levels <- attr(e, "level_log2_energy")
  cases <- list(list(e[5:8, ], 5:8), list(e[c(TRUE, FALSE), ], which(rep_len(c(TRUE, FALSE), nrow(e)))),
                list(utils::head(e, 3), 1:3), list(utils::tail(e, 2), nrow(e) - 1:0),
                list(e[e$series == "SMI", ], which(e$series == "SMI")),
                list(rbind(e[9:10, ], e[2, ]), c(9, 10, 2)))
  for (case in cases) {
    for (name in c("level_log2_energy", "level_count", "level_bias", "level_variance"))
      expect_identical(attr(case[[1L]], name), attr(e, name)[case[[2L]], , drop = FALSE])
    expect_identical(attr(case[[1L]], "levels_used"), attr(e, "levels_used"))
  }
  expect_null(attr(e[-(1:3), c("series", "hurst")], "level_log2_energy"))  # rows and columns: none, not the wrong rows
  parts <- split(e, e$series)
  expect_identical(attr(parts$FTSE, "level_log2_energy"), levels[e$series == "FTSE", , drop = FALSE])
  expect_s3_class(parts$FTSE, "qx_estimate")
  expect_identical(e[["hurst"]], e$hurst)  # a column taken out is the column
  expect_error(rbind(e, qx_estimate(walk, 64, 64)), "the results have 5 and 3 levels", class = "qx_argument_error")

  # the logscale diagram of row 1 of e[5:8, ] is window 5's
  x <- e[5:8, ]
  points <- Filter(function(call) identical(call$args[[2L]], "p"), calls_of(drawn(qx_plot_logscale(x, 1)), "C_plotXY"))
  expect_equal(points[[1L]]$args[[1L]]$y, unname(levels[5, ] - attr(e, "level_bias")[5, ]))
  expect_true(any(grepl(sprintf("^%s: logscale diagram of window 1 \\(row 5\\) \\(last sample time mark %g\\)", e$series[5], e$time[5]),
                        drawn_texts(drawn(qx_plot_logscale(x, 1))))))
})

test_that("a dated series: its dates on the axis, a title naming it, nothing across a gap", {
  days <- seq(as.Date("1990-01-01"), by = "week", length.out = length(walk))
  gappy <- walk
  gappy[600:650] <- NA
  e <- qx_estimate(gappy, 128, 16, gaps = "split", time = days)
  co2 <- e
  calls <- drawn(plot(co2))  # the title names the series as it was given to plot, or name =
  texts <- drawn_texts(calls)
  expect_true("co2: 76 windows (windows of 128 samples, shift 16, trend order 1)" %in% texts)
  expect_true("weekly CO2: 76 windows (windows of 128 samples, shift 16, trend order 1)" %in%
              drawn_texts(drawn(plot(e, name = "weekly CO2"))))
  expect_true("date of the window's last sample" %in% texts)
  expect_true(all(c("white noise\n(beta = 0)", "random walk\n(H = 0.5)") %in% texts))
  labels <- unlist(lapply(calls_of(calls, "C_axis"), function(call) call$args[[3L]]))
  expect_true(all(c("1995", "2005", "2015") %in% labels))  # years on the time axis, not day numbers
  lines <- drawn_lines(calls)
  expect_true(all(vapply(lines[vapply(lines, function(l) l$lty == 1L, TRUE)][1:2], function(l)
    all(l$x %in% as.numeric(e$timestamp)), TRUE)))
  before <- as.numeric(max(e$timestamp[e$segment == 1]))
  after <- as.numeric(min(e$timestamp[e$segment == 2]))
  spans <- c(lapply(lines, `[[`, "x"), lapply(calls_of(calls, "C_polygon"), function(call) call$args[[1L]]))
  spans <- Filter(function(x) length(x) > 1L && !all(x %in% c(0, 1)), spans)  # not the reference lines
  expect_gte(length(spans), 12L)  # program, weighted and band, per segment, per exponent
  expect_false(any(vapply(spans, function(x) min(x) <= before && max(x) >= after, TRUE)))
})

test_that("the weighted estimate the band belongs to: hurst_wls where there is one, and untrusted windows crossed", {
  e <- qx_estimate(walk, 256, 64, t0 = 1600, dt = 0.25)
  dashed <- function(calls) Filter(function(l) l$lty == 2L, drawn_lines(calls))
  calls <- drawn(plot(e))
  expect_equal(dashed(calls)[[2L]]$y, (e$spectral_wls - 1) / 2)  # no hurst_wls: from spectral_wls
  expect_true("time mark of the window's last sample: t0 + (sample - 1) * dt, t0 = 1600, dt = 0.25 (sample 1 is the first)"
              %in% drawn_texts(calls))
  expect_length(Filter(function(call) identical(call$args[[3L]], 4L), calls_of(calls, "C_plotXY")), 0L)
  with <- e
  with$hurst_wls <- seq(0.1, 0.9, length.out = nrow(e))
  with$wls_trusted <- seq_len(nrow(e)) != 3L
  calls <- drawn(plot(with))
  expect_equal(dashed(calls)[[1L]]$y, e$spectral_wls)
  expect_equal(dashed(calls)[[2L]]$y, with$hurst_wls)
  crosses <- Filter(function(call) identical(call$args[[3L]], 4L), calls_of(calls, "C_plotXY"))
  expect_equal(crosses[[2L]]$args[[1L]]$y, with$hurst_wls[3])
  expect_true("window not trusted (wls_trusted)   " %in% drawn_texts(calls))
})

test_that("many series: their own class and plot, one colour and one legend entry each, those without windows named", {
  stocks <- cbind(EuStockMarkets[1:1000, ], short = c(EuStockMarkets[1:40, 1], rep(NA, 960)))
  e <- suppressWarnings(qx_estimate(stocks, 256, 64, gaps = "split"))
  expect_s3_class(e, c("qx_estimate_many", "qx_estimate", "data.frame"), exact = TRUE)
  calls <- drawn(plot(e))
  texts <- drawn_texts(calls)
  legend <- intersect(texts, c(colnames(stocks), "short"))
  expect_identical(legend, c("DAX", "SMI", "CAC", "FTSE"))
  expect_true(sprintf("4 series, %d windows in all (windows of 256 samples, shift 64, trend order 1)", nrow(e)) %in% texts)
  expect_true(any(grepl("no windows (shorter than one window), not drawn: short", texts, fixed = TRUE)))
  solid <- Filter(function(l) l$lty == 1L && length(l$x) > 2L, drawn_lines(calls))
  expect_length(unique(vapply(solid, `[[`, "", "col")), 4L)
  expect_gt(file.size({
    file <- tempfile(fileext = ".pdf")
    grDevices::pdf(file)
    plot(e)
    grDevices::dev.off()
    file
  }), 1000)
})

test_that("a series shorter than a window gets a figure that says so in words", {
  e <- suppressWarnings(qx_estimate(walk[1:50], 64))
  texts <- drawn_texts(drawn(expect_invisible(plot(e))))
  expect_true("no windows: the series is shorter than one window of 64 samples" %in% texts)
})
