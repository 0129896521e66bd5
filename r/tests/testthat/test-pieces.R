# A long series in pieces: skip_windows and max_windows give rows that rbind to the whole call's,
# level data included, so that each piece takes the memory of its own rows.

test_that("pieces of a series rbind to the whole, across runs of finite samples", {
  set.seed(8)
  x <- cumsum(rnorm(5000))
  x[2000:2002] <- NA
  whole <- qx_estimate(x, 256, 7, t0 = 1990.5, dt = 0.1, gaps = "split")
  for (piece in c(37, 100)) {
    parts <- lapply(seq(0, nrow(whole) - 1, by = piece), function(skip)
      qx_estimate(x, 256, 7, t0 = 1990.5, dt = 0.1, gaps = "split", skip_windows = skip, max_windows = piece))
    joined <- do.call(rbind, parts)
    expect_identical(as.data.frame(unclass(joined)), as.data.frame(unclass(whole)), label = piece)
    for (name in c("level_log2_energy", "level_count", "level_bias", "level_variance"))
      expect_identical(attr(joined, name), attr(whole, name), label = paste(piece, name))
  }
  expect_warning(e <- qx_estimate(x, 256, 7, gaps = "split", skip_windows = 1e6),
                 "skip_windows = 1000000 leaves none of the series' 642 windows", class = "qx_no_rows_warning")
  expect_equal(nrow(e), 0L)
  expect_error(qx_estimate(x, 256, max_windows = -1, gaps = "split"), "^max_windows = -1: max_windows is at least 0",
               class = "qx_argument_error")
})
