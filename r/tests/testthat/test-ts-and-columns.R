# A ts series gives t0 and dt from its time base; the columns beside the program's four.

samples <- qx_read_series(treering_path())$samples

test_that("a ts object gives t0 and dt from start and deltat, and explicit values win", {
  plain <- qx_estimate(samples, 256, 16, t0 = -6000, dt = 1)
  expect_identical(qx_estimate(ts(samples, start = -6000), 256, 16), plain)

  quarterly <- ts(samples, start = c(1990, 2), frequency = 4)
  e <- qx_estimate(quarterly, 128, 64)
  expect_identical(attr(e, "settings")[c("t0", "dt")], list(t0 = 1990.25, dt = 0.25))
  expect_identical(e$time_exact, 1990.25 + (e$first_sample + 128 - 2) * 0.25)
  # The result file's column is the program's float arithmetic on the float time base.
  expect_identical(e$spectral, qx_estimate(samples, 128, 64)$spectral)
  expect_identical(qx_estimate(quarterly, 128, 64, t0 = 5, dt = 2)$time_exact,
                   qx_estimate(samples, 128, 64, t0 = 5, dt = 2)$time_exact)
})

test_that("the levels' log2 energies are those the spectral exponent is the slope of", {
  # the program's coefficients: every one over the samples, of the wavelet the entropy choice picked
  e <- qx_estimate(samples, 256, 16, -6000, 1, boundary = "wrap", fit_wavelet = 0)
  energy <- attr(e, "level_log2_energy")
  levels <- attr(e, "levels_used")
  expect_identical(dim(energy), c(nrow(e), levels))
  expect_identical(colnames(energy), paste0("log2_energy_", seq_len(levels)))
  j <- seq_len(levels)
  fits <- apply(energy, 1L, function(y) summary(stats::lm(y ~ j))$coefficients[2L, 1:2])
  expect_equal(e$spectral, fits[1L, ], tolerance = 1e-6)
  expect_equal(e$slope_stderr, fits[2L, ], tolerance = 1e-9)
  expect_equal(e$r2, apply(energy, 1L, function(y) summary(stats::lm(y ~ j))$r.squared), tolerance = 1e-9)
  expect_true(all(e$wavelet_used == ifelse(e$wavelet == 2L, 4L, e$wavelet)))
  expect_identical(e$time_exact, -6000 + (e$first_sample + 256 - 2))
})

test_that("threads do not change the rows", {
  one <- qx_estimate(samples, 200, 5, -6000, 1)
  for (threads in c(2, 7, 5000)) expect_identical(qx_estimate(samples, 200, 5, -6000, 1, threads = threads), one)
})

test_that("plot draws the three panels, gaps included", {
  flat <- c(samples[1:600], rep(1, 300), samples[601:1200])
  e <- qx_estimate(flat, 128, 32)
  expect_true(any(!is.finite(e$spectral)))
  file <- tempfile(fileext = ".pdf")
  grDevices::pdf(file)
  expect_invisible(plot(e, main = "tree rings with a flat stretch"))
  grDevices::dev.off()
  expect_gt(file.size(file), 1000)
})

test_that("integer, double, ts and zoo vectors are series, NA a gap; other classes are refused naming what is taken", {
  whole <- as.integer(round(samples * 100))
  expect_identical(qx_estimate(whole, 256, 16), qx_estimate(as.double(whole), 256, 16))
  gappy <- whole
  gappy[c(300L, 301L)] <- NA
  doubles <- as.double(whole)
  doubles[c(300L, 301L)] <- NaN
  expect_identical(qx_estimate(gappy, 256, 16, gaps = "split"), qx_estimate(doubles, 256, 16, gaps = "split"))
  accepted <- "a series is a numeric vector (integer or double; NA a gap), a ts or a zoo object"
  expect_error(qx_estimate(factor(whole), 256), paste("x is of class factor:", accepted), fixed = TRUE,
               class = "qx_argument_error")
  expect_error(qx_estimate(whole > 0, 256), paste("x is of class logical:", accepted), fixed = TRUE,
               class = "qx_argument_error")
  expect_error(qx_estimate(as.Date(whole, origin = "1970-01-01"), 256), paste("x is of class Date:", accepted), fixed = TRUE,
               class = "qx_argument_error")
  skip_if_not_installed("zoo")
  # a zoo vector's rows are those of its values, with its index value at each window's last sample
  dated <- qx_estimate(zoo::zoo(samples, seq_along(samples) + 1900), 256, 16)
  expect_equal(dated$timestamp, dated$first_sample + 255 + 1900)
  dated$timestamp <- NULL
  expect_identical(dated, qx_estimate(samples, 256, 16))
  split <- qx_estimate(zoo::zoo(gappy), 256, 16, gaps = "split")
  expect_equal(split$timestamp, split$first_sample + 255)
  split$timestamp <- NULL
  expect_identical(split, qx_estimate(doubles, 256, 16, gaps = "split"))
})

test_that("a matrix, an mts or a data.frame is many series, each with the rows of its own call", {
  stocks <- EuStockMarkets[1:900, ]
  mts <- ts(stocks, start = c(1991, 130), frequency = 260)
  for (threads in c(1, 3, 0)) {
    long <- qx_estimate(mts, 128, 32, threads = threads)
    expect_identical(names(long)[1:2], c("series", "time"))
    expect_identical(unique(long$series), colnames(EuStockMarkets))
    for (name in colnames(EuStockMarkets)) {
      alone <- qx_estimate(mts[, name], 128, 32)
      mine <- long[long$series == name, -1L]
      rownames(mine) <- NULL
      expect_gt(nrow(mine), 0L)
      expect_identical(as.list(mine), as.list(alone)[names(alone)], label = name)
    }
  }
  expect_identical(nrow(qx_estimate(EuStockMarkets, 256, 256)), 4L * (nrow(EuStockMarkets) %/% 256L))
  frame <- data.frame(a = stocks[, 1], label = "x", b = as.integer(stocks[, 2]))
  long <- qx_estimate(frame, 128, 64)
  expect_identical(unique(long$series), c("a", "b"))
  b <- qx_estimate(as.integer(stocks[, 2]), 128, 64)
  expect_identical(as.list(long[long$series == "b", -1L]), as.list(b)[names(b)])
  expect_error(qx_estimate(data.frame(label = letters), 64),
               "x is a data.frame without numeric columns: a frame of series holds numeric columns",
               fixed = TRUE, class = "qx_argument_error")
  gappy <- cbind(x = c(NA, stocks[-1, 1]), y = stocks[, 2])
  expect_error(qx_estimate(gappy, 128), "series 'x': sample 1 is", class = "qx_argument_error")
  warned <- capture_warnings(qx_estimate(cbind(x = stocks[1:100, 1], y = stocks[1:100, 2]), 128))
  expect_identical(warned, sprintf("series '%s': the estimate has no rows: the series holds 100 samples, fewer than the window (128)",
                                   c("x", "y")))
})
