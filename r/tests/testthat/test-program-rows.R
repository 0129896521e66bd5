# The rows of qx_estimate, written in the program's row format, are byte for byte the program's
# result files for the same series files and answers: the example data, and seeded series over
# a table of settings (windows that are and are not powers of two, shifts from 1 to the window,
# time marks that are not whole, every trend order range, threads).

test_that("the example data give the program's result files", {
  examples <- examples_dir()
  for (example in c("treering", "fbm")) {
    dir <- file.path(tempfile("qx-example-"))
    dir.create(dir)
    file.copy(list.files(file.path(examples, example), full.names = TRUE), dir)
    answers <- readLines(file.path(dir, "answers.txt"))
    times <- as.numeric(strsplit(answers[3L], ",")[[1L]])
    names <- readLines(file.path(dir, "list"))
    expected <- run_program(dir, names, paste0(paste(answers, collapse = "\n"), "\n"))
    for (name in names) {
      series <- qx_read_series(file.path(dir, name))
      expect_true(series$complete)
      e <- qx_estimate(series$samples, window = as.numeric(answers[1L]), shift = as.numeric(answers[2L]),
                       t0 = times[1L], dt = times[2L], order = as.numeric(answers[4L]))
      expect_gt(nrow(e), 0L)
      expect_identical(rows_bytes(e), expected[[name]], label = paste(example, name))
    }
  }
})

test_that("seeded series give the program's result files over a table of settings", {
  set.seed(20240518)
  n <- 1500L
  walk <- cumsum(rnorm(n))
  # A constant stretch gives windows without a finite exponent: NaN or infinite rows.
  flat <- c(cumsum(rnorm(500L)), rep(3.25, 600L), cumsum(rnorm(400L)))
  series <- list(walk.txt = walk, noise_and_trend.txt = rnorm(n) + seq_len(n) * 0.01,
                 flat.txt = flat, short.txt = rnorm(70L))
  settings <- list(
    list(window = 64, shift = 1, t0 = 0, dt = 1, order = 1, threads = 1),
    list(window = 100, shift = 7, t0 = -3.5, dt = 0.25, order = 3, threads = 2),
    list(window = 256, shift = 256, t0 = 1, dt = 1, order = 10, threads = 1),
    list(window = 130, shift = 13, t0 = 1000000, dt = 0.001, order = 2, threads = 3),
    list(window = 512, shift = 33, t0 = -6000, dt = 1, order = 5, threads = 1),
    list(window = 1500, shift = 1500, t0 = 2.5, dt = 3, order = 1, threads = 1))
  non_finite_rows <- 0L
  for (s in settings) {
    dir <- tempfile("qx-seeded-")
    dir.create(dir)
    write_series_files(dir, series)
    expected <- run_program(dir, names(series), answers_text(s))
    for (name in names(series)) {
      samples <- qx_read_series(file.path(dir, name))$samples
      # The warning of no rows comes exactly where the program writes an empty file.
      warned <- FALSE
      e <- withCallingHandlers(qx_estimate(samples, s$window, s$shift, s$t0, s$dt, s$order, threads = s$threads),
                               qx_no_rows_warning = function(w) { warned <<- TRUE; invokeRestart("muffleWarning") })
      expect_identical(warned, length(expected[[name]]) == 0L)
      expect_identical(rows_bytes(e), expected[[name]],
                       label = sprintf("%s, window %g shift %g order %g", name, s$window, s$shift, s$order))
      non_finite_rows <- non_finite_rows + sum(!is.finite(e$spectral))
    }
  }
  expect_gt(non_finite_rows, 0L)  # the constant stretch did give rows without a finite exponent
})

test_that("every kernel path gives the same rows", {
  samples <- qx_read_series(treering_path())$samples
  first <- qx_kernel_path()
  on.exit(qx_select_kernel_path(first))
  rows <- lapply(qx_kernel_paths(), function(path) {
    qx_select_kernel_path(path)
    rows_bytes(qx_estimate(samples, 256, 16, -6000, 1))
  })
  for (r in rows) expect_identical(r, rows[[1L]])
  expect_error(qx_select_kernel_path("sse9"), class = "qx_argument_error")
})
