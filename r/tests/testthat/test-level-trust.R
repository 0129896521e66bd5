# How far to trust each estimate: the level statistics against R's digamma and trigamma, the
# weighted fit of the sampled process against its own residuals (level_fit) and pchisq; the
# levels and boundary arguments; the band and the logscale diagram draw. (The model's values are
# checked against an independent sum over the cascade filter in tests/python/test_level_trust.py.)

set.seed(23)
walk <- cumsum(rnorm(4000L))

test_that("the level statistics and the weighted fit agree with an independent evaluation", {
  cases <- list(list(levels = c(1, NA), boundary = "wrap", fit_wavelet = 0),
                list(levels = c(2, 6), boundary = "wrap", fit_wavelet = 0),
                list(levels = c(1, NA), boundary = "exclude", fit_wavelet = 0),
                list(levels = "auto", boundary = "exclude", fit_wavelet = 4))
  for (case in cases) {
    e <- suppressWarnings(qx_estimate(walk, 512, 256, levels = case$levels, boundary = case$boundary,
                                      fit_wavelet = case$fit_wavelet))
    m <- attr(e, "levels_used")
    n <- attr(e, "level_count")
    entering <- n >= 2
    variance <- attr(e, "level_variance")
    bias <- attr(e, "level_bias")
    expect_true(all(is.na(variance[!entering])))
    # each level's bias and variance are those of a mean square over as many independent
    # coefficients as its correlated ones are worth: at most level_count
    worth <- vapply(which(entering), function(i)
      2 * uniroot(function(h) trigamma(h) / log(2)^2 - variance[i], c(0.05, n[i]), tol = 1e-13)$root, 0)
    expect_true(all(worth <= n[entering] * (1 + 1e-9)))
    expect_true(all(worth >= n[entering] / 1.6))
    expect_equal(bias[entering], digamma(worth / 2) / log(2) - log2(worth / 2), tolerance = 1e-8)
    # "auto" for a window of 512: level 2 to the last
    fit <- if (identical(case$levels, "auto")) c(2, m) else c(case$levels[1L], if (is.na(case$levels[2L])) m else case$levels[2L])
    for (k in seq_len(nrow(e))) {
      use <- entering[k, ] & seq_len(m) >= fit[1L] & seq_len(m) <= fit[2L]
      j <- seq_len(m)[use]
      expect_identical(unname(is.finite(attr(e, "level_fit")[k, ])), unname(use))
      y <- (attr(e, "level_log2_energy")[k, ] - bias[k, ])[use]
      w <- 1 / variance[k, use]
      residual <- y - attr(e, "level_fit")[k, use]
      expect_equal(sum(w * residual), 0, tolerance = 1e-9)  # the fit's constant
      chi <- sum(w * residual^2)
      expect_identical(c(e$wls_first_level[k], e$wls_last_level[k]), as.integer(range(j)))
      expect_identical(e$wls_trusted[k], length(j) >= 3L && e$fit_q[k] >= 0.05)
      # the largest over the kinds the interval spans: the fitted kind's, or another's that fits better
      if (length(j) >= 3L) expect_gte(e$fit_q[k], pchisq(chi, length(j) - 2L, lower.tail = FALSE) - 1e-12)
      else expect_true(is.nan(e$fit_q[k]))
      # the fitted process bends from the line of its slope at the finest levels only
      ends <- range(j)
      slope <- unname(diff(attr(e, "level_fit")[k, ends]) / diff(ends))
      expect_equal(slope, e$spectral_wls[k], tolerance = 0.2)
    }
    expect_true(all(e$spectral_ci_low <= e$spectral_wls - 1.96 * e$spectral_wls_se))
    expect_true(all(e$spectral_ci_high >= e$spectral_wls + 1.96 * e$spectral_wls_se))
    expect_identical(e$hurst_ci_low, (e$spectral_ci_low - 1) / 2)
    expect_identical(e$hurst_ci_high, (e$spectral_ci_high - 1) / 2)
    expect_identical(e$hurst_wls, (e$spectral_wls - 1) / 2)
    expect_type(e$wls_trusted, "logical")
    # the program's columns do not change
    expect_identical(e[c("time", "spectral", "hurst", "moments", "spectral_se")],
                     qx_estimate(walk, 512, 256)[c("time", "spectral", "hurst", "moments", "spectral_se")])
  }
})

test_that("levels and boundary are checked, and a level left out is said so", {
  cases <- list(
    list(quote(qx_estimate(walk, 64, levels = c(0, 3))),
         "levels = c\\(0, 3\\): levels is \"auto\" or two whole numbers c\\(j1, j2\\) from 1"),
    list(quote(qx_estimate(walk, 64, levels = c(2, 2))),
         "levels = \\(2, 2\\): the levels of the weighted fit are \"auto\", \\(j1, j2\\) or \\(j1, None\\)"),
    list(quote(qx_estimate(walk, 64, levels = c(3, NA))), "levels = \\(3, None\\)"),
    list(quote(qx_estimate(walk, 64, levels = 2)), "levels = 2: levels is \"auto\" or two whole numbers c\\(j1, j2\\)"),
    list(quote(qx_estimate(walk, 64, levels = "every")), "levels = \"every\": levels is \"auto\" or two whole"),
    list(quote(qx_estimate(walk, 64, levels = c(1, 2.5))), "levels = c\\(1, 2.5\\): levels is \"auto\" or two whole"),
    list(quote(qx_estimate(walk, 64, fit_wavelet = 5)), "fit_wavelet = 5: the wavelet of the weighted fit is 0"),
    list(quote(qx_estimate(walk, 64, boundary = "cut")), "boundary = 'cut': boundary is \"wrap\" or \"exclude\""))
  for (case in cases)
    expect_error(eval(case[[1L]]), case[[2L]], class = "qx_argument_error", label = deparse(case[[1L]]))
  expect_warning(e <- qx_estimate(walk, 64, 32, boundary = "exclude", fit_wavelet = 0),
                 "boundary = 'exclude': level 3 keeps fewer than 2 coefficients clear of the window's ends",
                 class = "qx_levels_warning")
  expect_true(all(attr(e, "level_count") <= attr(qx_estimate(walk, 64, 32, boundary = "wrap"), "level_count")))
  expect_identical(colnames(attr(e, "level_count")), paste0("level_", 1:3))
})

test_that("the band and the logscale diagram draw", {
  e <- qx_estimate(walk, 512, 256, levels = c(2, 6))
  pdf(NULL)
  on.exit(dev.off())
  expect_identical(plot(e), e)
  expect_identical(qx_plot_logscale(e, 3), e)
  expect_error(qx_plot_logscale(e, nrow(e) + 1), "k = 15: k is a window from 1 to 14", class = "qx_argument_error")
})
