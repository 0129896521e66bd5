# The argument rules: a value the program's dialogue would have changed or refused stops with an
# error naming the argument, the value and the rule; so does a non-finite sample (by its 1-based
# index) unless gaps = "split", which analyses each run of finite samples on its own.

x <- cumsum(sin(seq_len(600L) * 0.37) + cos(seq_len(600L) * 0.011))

test_that("arguments out of range or of the wrong type are refused with argument, value and rule", {
  cases <- list(
    list(quote(qx_estimate(x, 63)), "window = 63: a window holds at least 64 samples"),
    list(quote(qx_estimate(x, 2^30 + 1)), "window = 1073741825: a window holds at most 1073741824"),
    list(quote(qx_estimate(x, 64.5)), "window = 64.5: window is one whole number"),
    list(quote(qx_estimate(x, NA)), "window = NA: window is one whole number"),
    list(quote(qx_estimate(x, "128")), "window = \"128\": window is one whole number"),
    list(quote(qx_estimate(x, c(64, 128))), "window = c\\(64, 128\\): window is one whole number"),
    list(quote(qx_estimate(x, 1e300)), "window = 1e\\+300: window is one whole number"),
    list(quote(qx_estimate(x)), "window is missing"),
    list(quote(qx_estimate(x, 64, shift = 0)), "shift = 0: the shift is at least 1 and at most the window \\(64\\)"),
    list(quote(qx_estimate(x, 64, shift = 65)), "shift = 65: the shift is at least 1 and at most the window"),
    list(quote(qx_estimate(x, 64, shift = TRUE)), "shift = TRUE: shift is one whole number"),
    list(quote(qx_estimate(x, 64, dt = 0)), "dt = 0: the time step is above zero"),
    list(quote(qx_estimate(x, 64, dt = -1)), "dt = -1: the time step is above zero"),
    list(quote(qx_estimate(x, 64, dt = NaN)), "dt = nan: the time step is above zero"),
    list(quote(qx_estimate(x, 64, dt = 1e39)), "dt = 1e\\+39: the time step is a finite 32-bit float"),
    list(quote(qx_estimate(x, 64, t0 = Inf)), "t0 = inf: the initial time is a finite 32-bit float"),
    list(quote(qx_estimate(x, 64, t0 = -1e39)), "t0 = -1e\\+39: the initial time is a finite 32-bit float"),
    list(quote(qx_estimate(x, 64, t0 = "0")), "t0 = \"0\": t0 is one number"),
    list(quote(qx_estimate(x, 64, order = 0)), "order = 0: the trend order is between 1 and 10"),
    list(quote(qx_estimate(x, 64, order = 11)), "order = 11: the trend order is between 1 and 10"),
    list(quote(qx_estimate(x, 64, threads = -1)), "threads = -1: the number of threads is at least 1 \\(0: the processors available\\)"),
    list(quote(qx_estimate(x, 64, gaps = "skip")), "gaps = 'skip': gaps is \"refuse\", \"split\", \"interpolate\" or \"drop\""),
    list(quote(qx_estimate(x, 64, gaps = NA)), "gaps = NA: gaps is \"refuse\", \"split\", \"interpolate\" or \"drop\""),
    list(quote(qx_estimate(as.character(x), 64)), "x is of class character: a series is a numeric vector"),
    list(quote(qx_estimate(factor(x), 64)), "x is of class factor"),
    list(quote(qx_estimate(array(x, c(100, 3, 2)), 64)), "x has 100 x 3 x 2: a series is one column of numbers"))
  for (case in cases) {
    err <- expect_error(eval(case[[1L]]), case[[2L]], class = "qx_argument_error", label = deparse(case[[1L]]))
  }
  # The error belongs to the call the user made, not to the package's insides.
  err <- tryCatch(qx_estimate(x, 63), error = identity)
  expect_identical(conditionCall(err)[[1L]], as.name("qx_estimate"))
})

test_that("a non-finite sample is refused by its 1-based index", {
  cases <- list(list(70L, NA_real_, "sample 70 is NA"), list(1L, Inf, "sample 1 is inf"),
                list(2L, NA_integer_, "sample 2 is NA"),
                list(600L, -Inf, "sample 600 is -inf"), list(300L, NaN, "sample 300 is nan"))
  for (case in cases) {
    y <- x
    y[case[[1L]]] <- case[[2L]]
    expect_error(qx_estimate(y, 64, 8), paste0(case[[3L]], ": samples are finite unless gaps is \"split\""),
                 class = "qx_argument_error")
  }
  # A double beyond the float range is not finite as a 32-bit sample either.
  expect_error(qx_estimate(c(x, 1e39), 64), "sample 601 is inf", class = "qx_argument_error")
  expect_error(qx_estimate(c(NA, x), 64, gaps = "interpolate"), "sample 1 is NA before the first value",
               class = "qx_argument_error")
  expect_error(qx_estimate(cbind(a = x, b = c(x[-1], NA)), 64), "series 'b': sample 600 is NA: samples are finite",
               class = "qx_argument_error")
})

test_that("gaps = \"split\" analyses each run of finite samples on its own", {
  y <- x
  y[c(200L, 201L, 450L)] <- c(NA, NaN, Inf)  # runs 1..199, 202..449, 451..600
  e <- qx_estimate(y, 64, 16, t0 = 10, dt = 0.5, gaps = "split")
  runs <- list(c(1L, 199L), c(202L, 449L), c(451L, 600L))
  for (k in seq_along(runs)) {
    piece <- x[runs[[k]][1L]:runs[[k]][2L]]
    alone <- qx_estimate(piece, 64, 16)
    rows <- e[e$segment == k, ]
    expect_equal(nrow(rows), nrow(alone))
    for (column in c("spectral", "hurst", "moments", "wavelet", "wavelet_used", "slope_stderr", "r2"))
      expect_identical(rows[[column]], alone[[column]], label = paste("run", k, column))
    expect_identical(rows$first_sample, runs[[k]][1L] + alone$first_sample - 1)
    expect_identical(rows$time_exact, 10 + (rows$first_sample + 64 - 2) * 0.5)
  }
  expect_identical(unique(e$segment), c(1, 2, 3))
  # Without gaps there is one run, the first.
  whole <- qx_estimate(x, 64, 16)
  expect_identical(unique(whole$segment), 1)
  expect_identical(whole$first_sample, seq(1, 600 - 63, by = 16))
})

test_that("a series shorter than the window gives no rows, with the columns all there, and a warning", {
  expect_warning(e <- qx_estimate(x[1:63], 64),
                 "^the estimate has no rows: the series holds 63 samples, fewer than the window \\(64\\)$",
                 class = "qx_no_rows_warning")
  gappy <- x[1:200]
  gappy[c(50, 120)] <- NA
  expect_warning(qx_estimate(gappy, 100, gaps = "split"),
                 "the longest run of finite samples holds 80 samples (the series 200)", fixed = TRUE)
  expect_no_warning(qx_estimate(x[1:64], 64))
  expect_s3_class(e, "qx_estimate")
  expect_identical(nrow(e), 0L)
  expect_identical(names(e), qx_schema()$columns$name)
  expect_identical(dim(attr(e, "level_log2_energy")), c(0L, 3L))
})
