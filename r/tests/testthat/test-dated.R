# A dated series (zoo, xts, or a numeric vector with time =) gives a timestamp column of its own
# class, the time of each window's last sample, beside the program's rows, which do not change;
# times that do not grow and dates given as t0 or dt are refused. The console route (tools/prepare
# table, the program) puts each window's last sample at the same date.

samples <- qx_read_series(treering_path())$samples[1:600]
window <- 64
shift <- 16

business_days <- function(from, n) {
  days <- seq(as.Date(from), by = "day", length.out = 2L * n)
  days <- days[!format(days, "%u") %in% c("6", "7") & days != as.Date("1998-04-10")]
  days[seq_len(n)]
}

test_that("zoo, xts and time = give each window's last time, of their class", {
  days <- business_days("1998-01-01", length(samples))
  hours <- as.POSIXct("2024-03-01 09:00", tz = "UTC") + 3600 * c(0, seq_len(length(samples) - 1L) + 2)
  plain <- qx_estimate(samples, window, shift)
  cases <- list(list("time = Date", function() qx_estimate(samples, window, shift, time = days), days),
                list("time = POSIXct", function() qx_estimate(samples, window, shift, time = hours), hours))
  if (requireNamespace("zoo", quietly = TRUE))
    cases <- c(cases, list(list("zoo", function() qx_estimate(zoo::zoo(samples, days), window, shift), days)))
  if (requireNamespace("xts", quietly = TRUE))
    cases <- c(cases, list(list("xts", function() qx_estimate(xts::xts(samples, hours), window, shift), hours)))
  for (case in cases) {
    e <- case[[2L]]()
    times <- case[[3L]]
    expect_identical(e[names(plain)], plain[names(plain)], label = case[[1L]])  # the program's rows as before
    expect_identical(class(e$timestamp), class(times), label = case[[1L]])
    expect_identical(as.numeric(e$timestamp), as.numeric(times[e$first_sample + window - 1]), label = case[[1L]])
  }
  expect_null(qx_estimate(ts(samples, start = 1990), window, shift)$timestamp)  # ts as before
  split <- samples
  split[300:302] <- NA
  e <- qx_estimate(split, window, shift, gaps = "split", time = days)
  expect_identical(e$timestamp, days[e$first_sample + window - 1])
})

test_that("zoo's yearmon and yearqtr indexes date the rows by the first day of their month or quarter", {
  skip_if_not_installed("zoo")
  plain <- qx_estimate(samples, window, shift)
  for (case in list(list(zoo::as.yearmon(1950 + (seq_along(samples) - 1) / 12), "month"),
                    list(zoo::as.yearqtr(1850 + (seq_along(samples) - 1) / 4), "quarter"))) {
    index <- case[[1L]]
    e <- qx_estimate(zoo::zoo(samples, index), window, shift)
    expect_identical(e[names(plain)], plain[names(plain)], label = case[[2L]])
    expect_identical(e$timestamp, zoo::as.Date(index[e$first_sample + window - 1]), label = case[[2L]])
    expect_identical(qx_estimate(samples, window, shift, time = index)$timestamp, e$timestamp, label = case[[2L]])
  }
  expect_error(qx_estimate(zoo::zoo(samples, factor(seq_along(samples))), window, shift),
               "^the index of x is of class factor: the times of a series are Date or POSIXct values",
               class = "qx_argument_error")
})

test_that("a refused sample of a dated series is named by its time beside its number", {
  days <- business_days("1998-01-01", length(samples))
  gap <- replace(samples, 5L, NA)
  cases <- list(list(quote(qx_estimate(gap, window, time = days)), "^sample 5 \\(1998-01-07\\) is NA: samples are finite unless"),
                list(quote(qx_estimate(replace(samples, 1L, NA), window, gaps = "interpolate", time = days)),
                     "^sample 1 \\(1998-01-01\\) is NA before the first value"),
                list(quote(qx_estimate(gap, window)), "^sample 5 is NA: samples are finite unless"))
  if (requireNamespace("zoo", quietly = TRUE))
    cases <- c(cases, list(list(quote(qx_estimate(zoo::zoo(gap, zoo::as.yearmon(1950 + (seq_along(gap) - 1) / 12)), window)),
                                "^sample 5 \\(1950-05-01\\) is NA")))
  for (case in cases) expect_error(eval(case[[1L]]), case[[2L]], class = "qx_argument_error")
})

test_that("a column of a frame that looks like the times is said, and analysed as every column is", {
  level <- samples[1:300]
  cases <- list(list("year", 1700:1999, "column 'year' is named like the times"),
                list("Decimal.Year", seq(1700, 1725, length.out = 300), "column 'Decimal.Year' is named like the times"),
                list("n", seq(19000101, by = 2, length.out = 300), "column 'n' grows by whole steps, 19000101 to 19000699"),
                list("flow", cumsum(rnorm(300)), NULL),
                list("yearly_mean", cumsum(rnorm(300)), NULL))
  for (case in cases) {
    frame <- setNames(data.frame(case[[2L]], level), c(case[[1L]], "level"))
    said <- character()
    e <- withCallingHandlers(qx_estimate(frame, window, window), qx_times_warning = function(w) {
      said <<- c(said, conditionMessage(w))
      invokeRestart("muffleWarning")
    })
    if (is.null(case[[3L]])) {
      expect_length(said, 0L)
    } else {
      expect_length(said, 1L)
      expect_match(said, paste0("^", case[[3L]], ": it is analysed as a series"), label = case[[1L]])
      expect_match(said, sprintf("time = x$%s", case[[1L]]), fixed = TRUE, label = case[[1L]])
    }
    expect_identical(unique(e$series), c(case[[1L]], "level"), label = case[[1L]])
  }
})

test_that("times that do not grow, and dates as t0 or dt, are refused by name", {
  days <- business_days("2020-01-01", length(samples))
  cases <- list(
    list(quote(qx_estimate(samples, window, time = replace(days, 8L, days[7L]))),
         "^time\\[8\\] = 2020-01-09: the times grow from sample to sample, found 2020-01-09 again"),
    list(quote(qx_estimate(samples, window, time = rev(days))), "^time\\[2\\] = .* found .* after "),
    list(quote(qx_estimate(samples, window, time = replace(days, 5L, NA))), "^time\\[5\\] is NA"),
    list(quote(qx_estimate(samples, window, time = days[-1L])), "^time has 599 values and x 600 samples"),
    list(quote(qx_estimate(samples, window, time = format(days))), "^time is of class character"),
    list(quote(qx_estimate(samples, window, t0 = as.Date("2020-01-01"))),
         "^t0 = .*: t0 is a number \\(the time marks of the program's rows\\); for dates, pass the dated series"),
    list(quote(qx_estimate(samples, window, dt = as.difftime(1, units = "days"))), "^dt = .*: dt is a number"))
  for (case in cases) expect_error(eval(case[[1L]]), case[[2L]], class = "qx_argument_error")
})

test_that("plot draws dates, segments apart, for an estimate and a result file", {
  days <- business_days("1998-01-01", length(samples))
  split <- samples
  split[300:302] <- NA
  file <- tempfile(fileext = ".pdf")
  grDevices::pdf(file)
  expect_invisible(plot(qx_estimate(split, window, shift, gaps = "split", time = days)))
  expect_invisible(plot(qx_estimate(samples, window, shift, t0 = 5, dt = 0.5)))
  grDevices::dev.off()
  expect_gt(file.size(file), 1000)
})

test_that("tools/prepare, the program and qx_estimate give each window's last sample the same date", {
  program <- program_path()
  tools <- file.path(dirname(examples_dir()), "tools")
  python <- Sys.getenv("QX_PYTHON_PATH")
  if (!nzchar(python) || !file.exists("/usr/bin/python3")) skip("the Python module is not built here (QX_PYTHON_PATH)")
  days <- business_days("1998-01-01", length(samples))
  dir <- tempfile("dated")
  dir.create(dir)
  table <- file.path(dir, "table.csv")
  writeLines(c("when,x", sprintf("%s,%.9g", format(days), samples)), table)
  out <- file.path(dir, "prepared")
  status <- system2("/usr/bin/python3", c(file.path(tools, "prepare"), "table", table, "--time", "when", "--column",
                                          "x", "--window", window, "--shift", shift, "--out", out),
                    stdout = FALSE, env = paste0("QX_PYTHON_DIR=", python))
  expect_identical(status, 0L)
  old <- setwd(out)
  on.exit(setwd(old))
  expect_identical(system2(program, stdin = "answers.txt", stdout = FALSE), 0L)
  rows <- qx_read_results(file.path(out, "Quorvelantix", "Quorvelantix_x.txt.dat"))
  map <- utils::read.csv(file.path(out, "times.csv"), colClasses = "character")
  console <- as.Date(map$time[match(rows$time, as.numeric(map$sample))])
  expect_identical(console, qx_estimate(samples, window, shift, time = days)$timestamp)
})
