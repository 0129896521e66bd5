# A property over two hundred seeded random inputs: any series (lengths around the window; NA,
# NaN, Inf, doubles beyond the float range, tiny and subnormal values, runs of gaps, integers)
# with any window, shift, order, gaps, t0 and dt (now and then one out of range) either stops
# with a qx_argument_error naming what it refused, or gives the same estimate on 1 and 3 threads
# whose rows are, byte for byte, the program's result file for the samples the windows ran on.

float32 <- function(v) readBin(writeBin(as.double(v), raw(), size = 4L), "double", size = 4L, n = length(v))

random_series <- function(window) {
  n <- max(0L, sample(c(window + sample(-20:40, 1L), 2L * window + sample(0:200, 1L)), 1L))
  x <- cumsum(rnorm(n)) * 10^sample(-3:3, 1L)
  odd <- c(NA, NaN, Inf, -Inf, 1e39, -1e300, 1e-320, -1e-40, 1e-45, 3.4028235e38, -0)
  k <- min(n, sample(0:5, 1L, prob = c(8, 4, 3, 2, 2, 1)))
  x[sample.int(n, k)] <- sample(odd, k, replace = TRUE)
  if (n > 0L && runif(1L) < 0.5) {  # a run of gaps at the start, at the end or inside (windows on both sides)
    length <- min(n, sample(1:80, 1L))
    inside <- if (n >= 2L * window + length) sample(window:(n - window - length + 1L), 1L)
              else sample.int(n - length + 1L, 1L)
    at <- sample(c(1L, n - length + 1L, inside, inside), 1L)
    x[at:(at + length - 1L)] <- NA
  }
  if (runif(1L) < 0.1) x <- suppressWarnings(as.integer(round(x)))  # an integer vector, Inf as NA
  x
}

random_arguments <- function(window) {
  a <- list(window = window, shift = sample.int(window, 1L), t0 = round(runif(1L, -1e4, 1e4), sample(0:3, 1L)),
            dt = sample(c(1, 0.25, 1e-3, runif(1L, 0, 10)), 1L), order = sample(1:10, 1L),
            gaps = sample(c("refuse", "split", "interpolate", "drop"), 1L))
  if (runif(1L) < 0.15) {  # a value the program's dialogue would change or refuse
    bad <- list(window = list(63, 64.5, NA, 2^30 + 1), shift = list(0, window + 1, 2.5), order = list(0, 11),
                dt = list(0, -1, 1e39, NaN), t0 = list(Inf, -1e39), gaps = list("skip", NA_character_))
    name <- sample(names(bad), 1L)
    a[[name]] <- sample(bad[[name]], 1L)[[1L]]
  }
  a
}

# The estimate without the warnings of no rows and of dropped gaps; an error as its condition.
estimate_or_error <- function(x, a, threads) {
  tryCatch(withCallingHandlers(do.call(qx_estimate, c(list(x), a, threads = threads)),
                               qx_no_rows_warning = function(w) invokeRestart("muffleWarning"),
                               qx_gaps_warning = function(w) invokeRestart("muffleWarning")),
           error = identity)
}

result_rows <- function(bytes) {
  text <- rawToChar(bytes)
  if (!nzchar(text)) character() else strsplit(text, "\r\n", fixed = TRUE)[[1L]]
}

# The program's rows for the samples the windows ran on: the float samples with the gap rule
# applied, Tini the mark of the first sample kept (as tools/prepare writes it).
program_rows <- function(x, a) {
  f <- float32(x)
  first <- 1L
  if (a$gaps %in% c("interpolate", "drop")) {
    g <- quorvelantix:::qx_core_apply_gaps(as.double(x), a$gaps)
    f <- g$samples
    first <- c(setdiff(seq_along(x), g$dropped), 1L)[1L]  # 1 where none is kept
  }
  dir <- tempfile("qx-property-")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE))
  write_series_files(dir, list(s = f))
  a$t0 <- float32(a$t0 + (first - 1) * a$dt)
  a$dt <- float32(a$dt)
  result_rows(run_program(dir, "s", answers_text(a))$s)
}

# gaps = "split": each run of finite float samples on its own, its windows moved by the shift from
# the run's start, their time marks those of the whole series. The program runs once with shift 1
# on every run long enough and on the whole series with its gaps made 0: a window's time mark is
# that of the whole series' row at its first sample, the rest that of its run's row.
split_rows <- function(x, a) {
  f <- float32(x)
  runs <- rle(is.finite(f))
  ends <- cumsum(runs$lengths)
  starts <- ends - runs$lengths + 1L
  long <- which(runs$values & runs$lengths >= a$window)
  if (length(long) == 0L) return(character())
  series <- c(list(whole = ifelse(is.finite(f), f, 0)),
              setNames(lapply(long, function(k) f[starts[k]:ends[k]]), paste0("run", long)))
  dir <- tempfile("qx-property-")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE))
  write_series_files(dir, series)
  s <- a
  s$shift <- 1
  s$t0 <- float32(a$t0)
  s$dt <- float32(a$dt)
  rows <- lapply(run_program(dir, names(series), answers_text(s)), result_rows)
  unlist(lapply(long, function(k) {
    offsets <- seq(0L, runs$lengths[k] - a$window, by = a$shift)
    paste0(substr(rows$whole[starts[k] + offsets], 1L, 15L), substr(rows[[paste0("run", k)]][offsets + 1L], 16L, 55L))
  }))
}

test_that("any series and arguments give a documented error or the program's rows, the same on 1 and 3 threads", {
  program_path()
  set.seed(20250611)
  counts <- c(refused = 0L, rows = 0L, empty = 0L)
  for (case in seq_len(200L)) {
    window <- sample(64:160, 1L)
    x <- random_series(window)
    a <- random_arguments(window)
    label <- paste("case", case)
    one <- estimate_or_error(x, a, 1)
    if (inherits(one, "error")) {
      expect_s3_class(one, "qx_argument_error")
      expect_match(conditionMessage(one), "^(window|shift|t0|dt|order|gaps) = |^sample [0-9]+ is ", label = label)
      expect_identical(conditionMessage(estimate_or_error(x, a, 3)), conditionMessage(one), label = label)
      counts["refused"] <- counts["refused"] + 1L
      next
    }
    expect_identical(estimate_or_error(x, a, 3), one, label = label)
    rows <- qx_format_rows(one$time, one$spectral, one$hurst, one$moments)
    expected <- if (a$gaps == "split") split_rows(x, a) else program_rows(x, a)
    expect_identical(rows, expected, label = label)
    counts[if (length(rows)) "rows" else "empty"] <- counts[if (length(rows)) "rows" else "empty"] + 1L
  }
  expect_true(all(counts >= 20L), label = paste(names(counts), counts, collapse = ", "))
})
