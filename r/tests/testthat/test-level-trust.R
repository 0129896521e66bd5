# How far to trust each estimate: the level statistics against R's digamma and trigamma, the
# weighted fit against a weighted least-squares solve, its goodness of fit against pchisq; the
# levels and boundary arguments; the band and the logscale diagram draw.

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
    half <- n[entering] / 2
    expect_equal(attr(e, "level_bias")[entering], digamma(half) / log(2) - log2(half), tolerance = 1e-12)
    expect_equal(attr(e, "level_variance")[entering], trigamma(half) / log(2)^2, tolerance = 1e-12)
    expect_true(all(is.na(attr(e, "level_variance")[!entering])))
    # "auto" for a window of 512: level 3 to the last
    fit <- if (identical(case$levels, "auto")) c(3, m) else c(case$levels[1L], if (is.na(case$levels[2L])) m else case$levels[2L])
    for (k in seq_len(nrow(e))) {
      use <- entering[k, ] & seq_len(m) >= fit[1L] & seq_len(m) <= fit[2L]
      j <- seq_len(m)[use]
      y <- (attr(e, "level_log2_energy")[k, ] - attr(e, "level_bias")[k, ])[use]
      w <- 1 / attr(e, "level_variance")[k, use]
      X <- cbind(1, j)
      information <- t(X) %*% (w * X)
      beta <- solve(information, t(X) %*% (w * y))
      expect_equal(e$spectral_wls[k], beta[2L], tolerance = 1e-10)
      chi <- sum(w * (y - X %*% beta)^2)
      scale <- if (length(j) >= 3L) max(1, chi / (length(j) - 2L)) else 1  # where the levels scatter more
      expect_equal(e$spectral_wls_se[k], sqrt(solve(information)[2L, 2L] * scale), tolerance = 1e-10)
      expect_identical(c(e$wls_first_level[k], e$wls_last_level[k]), as.integer(range(j)))
      expect_identical(e$wls_trusted[k], length(j) >= 3L && e$fit_q[k] >= 0.05)
      expect_equal(e$fit_q[k], if (length(j) >= 3L) pchisq(chi, length(j) - 2L, lower.tail = FALSE) else NaN,
                   tolerance = 1e-8)
    }
    expect_identical(e$hurst_ci_low, ((e$spectral_wls - 1.96 * e$spectral_wls_se) - 1) / 2)
    expect_identical(e$hurst_ci_high, ((e$spectral_wls + 1.96 * e$spectral_wls_se) - 1) / 2)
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
