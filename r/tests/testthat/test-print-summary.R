# print and summary of a result: what the rows are, the first rows, and a summary whose numbers are
# those of the columns.

test_that("print says what the rows are and shows the first of them", {
  set.seed(5)
  e <- qx_estimate(cumsum(rnorm(3000)), 256, 64, order = 2, progress = FALSE)
  out <- capture.output(print(e))
  expect_identical(out[1], sprintf("<qx_estimate: %d windows of 256 samples moved by 64, trend order 2, %d levels>",
                                   nrow(e), attr(e, "levels_used")))
  expect_match(out[2], "time +spectral +hurst +moments +spectral_wls +hurst_ci_low +hurst_ci_high")
  expect_length(out, 1 + 1 + 6 + 1)
  expect_identical(out[9], sprintf("... %d more rows; %d columns in all: names(x), as.data.frame(x)",
                                   nrow(e) - 6, ncol(e)))
  capture.output(shown <- withVisible(print(e)))
  expect_false(shown$visible)
  empty <- suppressWarnings(qx_estimate(cumsum(rnorm(100)), 256, progress = FALSE))  # shorter than a window
  expect_identical(capture.output(print(empty)),
                   sprintf("<qx_estimate: 0 windows of 256 samples moved by 1, trend order 1, %d levels>",
                           attr(empty, "levels_used")))
})

test_that("summary spreads the exponents over the windows and counts the moments", {
  set.seed(6)
  e <- qx_estimate(cumsum(rnorm(4000)), 512, 32, progress = FALSE)
  s <- summary(e)
  expect_s3_class(s, "summary.qx_estimate")
  expect_equal(unname(s$exponents["hurst", 1:5]), unname(quantile(e$hurst, c(0, 0.25, 0.5, 0.75, 1))))
  expect_equal(unname(s$exponents["spectral", 6]), mean(e$spectral))
  expect_identical(sum(s$moments), nrow(e))
  expect_identical(names(s$moments), as.character(sort(unique(e$moments))))
  expect_identical(s$intervals, sum(is.finite(e$hurst_ci_low)))
  out <- capture.output(print(s))
  expect_match(out[1], "^<qx_estimate: ")
  expect_true(any(grepl("^hurst ", out)) && any(grepl("vanishing moments", out)))
})
