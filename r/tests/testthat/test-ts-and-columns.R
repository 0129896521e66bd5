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
  expect_error(qx_estimate(ts(cbind(samples, samples)), 128), "a series is one column", class = "qx_argument_error")
})

test_that("the levels' log2 energies are those the spectral exponent is the slope of", {
  e <- qx_estimate(samples, 256, 16, -6000, 1)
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
