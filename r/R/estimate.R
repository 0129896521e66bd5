# qx_estimate and the kernel path: the R face of the estimator library. Types are checked here;
# ranges and the rules on samples are the library's own, and its texts are the error messages.

# Errors of this package carry the class qx_<kind>_error beside qx_error, and a missing file
# qx_file_error too: qx_argument_error (an argument's type or value), qx_file_error (a file that
# cannot be opened or read; qx_missing_file_error one that does not exist), qx_results_error (a
# result file that is not one), qx_memory_error, qx_run_error and qx_internal_error.
qx_condition <- function(kind, message, call) {
  kinds <- paste0("qx_", c(kind, if (kind == "missing_file") "file"), "_error")
  structure(class = c(kinds, "qx_error", "error", "condition"), list(message = message, call = call))
}

qx_stop <- function(kind, message, call) stop(qx_condition(kind, message, call))

# Levels left out of the weighted fit (class qx_levels_warning).
qx_levels_warning <- function(text, call, prefix = "") {
  warning(structure(class = c("qx_levels_warning", "warning", "condition"), list(message = paste0(prefix, text), call = call)))
}

# A warning of the library's: no rows (class qx_no_rows_warning), time marks that no longer hold
# after dropped gaps (qx_gaps_warning), or a column of a frame that looks like the times
# (qx_times_warning).
qx_warning <- function(text, call, prefix = "",
                       kind = if (startsWith(text, "the estimate has no rows")) "qx_no_rows_warning" else "qx_gaps_warning") {
  warning(structure(class = c(kind, "warning", "condition"), list(message = paste0(prefix, text), call = call)))
}

# The value of a compiled function, or the R error for the failure it returned; an interrupt
# (Ctrl-C while the estimate ran: the workers have stopped) is R's own interrupt condition,
# signalled to handlers and then, as R does, back to the top level.
qx_checked <- function(value, call) {
  if (inherits(value, "qx_failure")) {
    if (attr(value, "kind") == "interrupt") {
      signalCondition(structure(class = c("interrupt", "condition"), list(message = "", call = call)))
      invokeRestart("abort")
    }
    qx_stop(attr(value, "kind"), as.character(unclass(value)), call)
  }
  value
}

# A value as the messages show it.
qx_shown <- function(value) {
  text <- paste(deparse(value, width.cutoff = 60L, nlines = 1L), collapse = "")
  if (nchar(text) > 40L) paste0(substr(text, 1L, 40L), "...") else text
}

qx_whole <- function(value, name, call) {
  if (!is.numeric(value) || length(value) != 1L || is.na(value) || value != trunc(value) ||
      abs(value) > 2^53)
    qx_stop("argument", sprintf("%s = %s: %s is one whole number", name, qx_shown(value), name), call)
  as.double(value)
}

qx_number <- function(value, name, call) {
  if (!is.numeric(value) || length(value) != 1L)
    qx_stop("argument", sprintf("%s = %s: %s is one number", name, qx_shown(value), name), call)
  as.double(value)
}

# The arguments are the schema's, in its order, with its defaults (R's own for t0 and dt, from a
# ts), then the host's (progress) and R's own time.
# generated from the schema: qx_estimate-formals begin
qx_estimate <- function(x, window, shift = 1, t0 = if (stats::is.ts(x)) stats::tsp(x)[1L] else 0,
                        dt = if (stats::is.ts(x)) 1 / stats::tsp(x)[3L] else 1, order = 1,
                        gaps = c("refuse", "split", "interpolate", "drop"), threads = 0, levels = "auto",
                        boundary = c("exclude", "wrap"), fit_wavelet = 4, skip_windows = 0, max_windows = 0,
                        progress = interactive(), time = NULL) {
# generated from the schema: qx_estimate-formals end
  call <- sys.call()
  for (name in c("t0", "dt")) qx_not_a_time(get(name), name, call)
  arguments <- qx_schema()$arguments
  if (missing(window))
    qx_stop("argument", paste("window is missing:", arguments$doc[arguments$name == "window"]), call)
  # Every argument of the schema but the series, checked by its kind and passed on by its name
  # (the defaults of t0 and dt read the tsp of x as given).
  options <- list()
  for (k in which(arguments$kind != "series")) {
    name <- arguments$name[k]
    value <- get(name)
    options[[name]] <- switch(arguments$kind[k],
                              "whole number" = qx_whole(value, name, call),
                              "number" = qx_number(value, name, call),
                              "text" = qx_text(value, name, call),
                              "levels" = qx_levels(value, name, call))
  }

  times_are <- "time"  # what the messages call the times
  if (inherits(x, "zoo")) {  # zoo and xts: the times are the index, the values its core data
    if (!is.null(time))
      qx_stop("argument", "time is given for a zoo or xts series, which carries its own times: leave out time", call)
    times_are <- "the index of x"
    time <- zoo::index(x)
    x <- zoo::coredata(x)
  }
  hook <- qx_progress_hook(progress, environment(), call)
  dims <- dim(x)
  if (length(dims) == 2L && (is.data.frame(x) || dims[2L] != 1L)) return(qx_estimate_many(x, options, hook, call))
  if (length(dims) > 2L)
    qx_stop("argument", sprintf("x has %s: a series is one column of numbers, a frame of series a matrix, an mts or a data.frame",
                                paste(dims, collapse = " x ")), call)
  if (!is.numeric(x) || is.object(x) && !stats::is.ts(x))
    qx_stop("argument", sprintf("x is of class %s: a series is a numeric vector (integer or double; NA a gap), a ts or a zoo object",
                                paste(class(x), collapse = "/")), call)

  time <- qx_as_times(time, times_are, call)
  qx_check_times(time, length(x), call, times_are)
  r <- qx_checked(qx_na_named(qx_core_estimate(as.double(x), options, hook, qx_sample_time(time)), list(x)), call)
  for (text in r$warnings) qx_warning(text, call)
  frame <- list2DF(r$columns)  # the schema's columns, in its order
  for (name in names(r$matrices)) {  # the windows x levels attributes of the schema
    m <- r$matrices[[name]]
    if (r$levels_used > 0L)
      colnames(m) <- paste0(if (name == "level_log2_energy") "log2_energy_" else "level_", seq_len(r$levels_used))
    attr(frame, name) <- m
  }
  if (!is.null(time)) {  # the time of each window's last sample, among the samples the windows ran on
    kept <- if (length(r$dropped)) setdiff(seq_along(time), r$dropped) else seq_along(time)
    frame$timestamp <- time[kept[match(frame$first_sample, kept) + options$window - 1]]
  }
  attr(frame, "levels_used") <- r$levels_used
  for (note in r$notes) qx_levels_warning(note, call)
  attr(frame, "filled") <- r$filled
  attr(frame, "dropped") <- r$dropped
  attr(frame, "settings") <- qx_settings(options, r$levels_used)
  class(frame) <- c("qx_estimate", "data.frame")
  frame
}

# What the rows depend on (the settings attribute): the options but the threads, the levels of the weighted fit as c(j1, j2)
# (the last level for NA), NULL for "auto" (the levels chosen in each window are the columns
# wls_first_level and wls_last_level).
qx_settings <- function(options, levels_used) {
  settings <- options[names(options) != "threads"]
  levels <- settings$levels
  settings["levels"] <- list(if (is.null(levels) || is.character(levels)) NULL
                             else c(levels[1L], if (levels[2L] == 0) levels_used else levels[2L]))
  settings
}

# The progress hook of a call, NULL where progress is FALSE: cli's bar, which shows once the call
# has run cli.progress_show_after seconds (2 by default) and ends with the frame `envir`, the
# call's, leaving nothing on the screen.
qx_progress_hook <- function(progress, envir, call) {
  if (!is.logical(progress) || length(progress) != 1L || is.na(progress))
    qx_stop("argument", sprintf("progress = %s: progress is TRUE or FALSE (a bar where a person is watching)",
                                qx_shown(progress)), call)
  if (!progress) return(NULL)
  bar <- NULL
  function(done, total) {
    if (is.null(bar))
      bar <<- cli::cli_progress_bar("estimate", total = total, clear = TRUE, .envir = envir)
    cli::cli_progress_update(set = done, id = bar, .envir = envir)
  }
}

# NULL (the library's default) or "auto", or two whole numbers from 1, the second NA for the last level (passed on as 0, the
# library's last level).
qx_levels <- function(value, name, call) {
  if (is.null(value) || identical(value, "auto")) return(value)
  if (!is.numeric(value) && !(is.logical(value) && all(is.na(value))) || length(value) != 2L || is.na(value[1L]) ||
      any(value != trunc(value), na.rm = TRUE) || any(value < 1 | value > 2^53, na.rm = TRUE))
    qx_stop("argument", sprintf("%s = %s: %s is \"auto\" or two whole numbers c(j1, j2) from 1 (j2 NA: to the last level)",
                                name, qx_shown(value), name), call)
  c(as.double(value[1L]), if (is.na(value[2L])) 0 else as.double(value[2L]))
}

# t0 and dt are numbers; a time there means a dated series, which carries its times itself.
qx_not_a_time <- function(value, name, call) {
  if (inherits(value, c("Date", "POSIXt", "difftime")))
    qx_stop("argument", sprintf(paste("%s = %s: %s is a number (the time marks of the program's rows); for dates,",
                                      "pass the dated series instead (a zoo or xts series, or time = a Date or",
                                      "POSIXct vector): the timestamp column then holds the time of each window's",
                                      "last sample"), name, qx_shown(value), name), call)
}

# Times of a class other than Date and POSIXct (what, named in the message: time, or the index of
# x), as Dates where as.Date converts them: zoo's yearmon and yearqtr, the usual indexes of monthly
# and quarterly data, give the first day of their month or quarter. Values of no class (numbers,
# text) are left to qx_check_times, which takes numbers and refuses the rest.
qx_as_times <- function(time, what, call) {
  if (is.null(time) || inherits(time, c("Date", "POSIXct")) || !is.object(time)) return(time)
  # zoo's as.Date knows its own classes (yearmon, yearqtr) where base's generic does not find them
  to_date <- if (requireNamespace("zoo", quietly = TRUE)) zoo::as.Date else as.Date
  dates <- tryCatch(to_date(time), error = function(e) NULL)
  if (is.null(dates) || length(dates) != length(time) || anyNA(dates) && !anyNA(time))
    qx_stop("argument", sprintf(paste("%s is of class %s: the times of a series are Date or POSIXct values, plain",
                                      "numbers, or values as.Date converts (zoo's yearmon and yearqtr)"),
                                what, paste(class(time), collapse = "/")), call)
  dates
}

# The times of a dated series: a Date or POSIXct vector (any index of a zoo or xts series), one
# per sample, growing from sample to sample. what names them in the messages: time, or the index
# of x (a zoo or xts series), whose k-th value is "the index of x at k".
qx_check_times <- function(time, n, call, what = "time") {
  if (is.null(time)) return(invisible())
  at <- function(k) if (what == "time") sprintf("time[%d]", k) else sprintf("%s at %d", what, k)
  if (!inherits(time, c("Date", "POSIXct")) && !is.numeric(time))
    qx_stop("argument", sprintf("%s is of class %s: %s is a Date or POSIXct vector, one per sample", what,
                                paste(class(time), collapse = "/"), what), call)
  if (length(time) != n)
    qx_stop("argument", sprintf("time has %d values and x %d samples: time is one per sample", length(time), n), call)
  if (anyNA(time)) qx_stop("argument", sprintf("%s is NA: a dated series has a time at every sample",
                                               at(which(is.na(time))[1L])), call)
  later <- diff(as.numeric(time)) > 0
  if (!all(later)) {
    k <- which(!later)[1L] + 1L
    qx_stop("argument", sprintf(paste("%s = %s: the times grow from sample to sample, found %s %s",
                                      "(sort the series and drop repeated times)"), at(k), format(time[k]), format(time[k]),
                                if (time[k] == time[k - 1L]) "again" else paste("after", format(time[k - 1L]))), call)
  }
}

# The text of sample k's time (k from 0), for a message about the sample; NULL without times.
qx_sample_time <- function(time) if (is.null(time)) NULL else function(k) format(time[k + 1])

# Many series: the numeric columns of a matrix, an mts, a zoo matrix or a data.frame, shared
# among the threads; one data frame, a column `series` (the column's name) and each series' rows
# as its own call gives them, of class qx_estimate_many (a qx_estimate whose plot draws each series
# in its colour). Attributes: the level matrices (rows bound), levels_used, settings, and filled
# and dropped as lists by series.
qx_estimate_many <- function(x, options, hook, call) {
  if (inherits(x, "zoo")) x <- zoo::coredata(x)
  columns <- if (is.data.frame(x)) as.list(x) else lapply(seq_len(ncol(x)), function(j) x[, j])
  labels <- if (is.null(colnames(x))) paste0("V", seq_along(columns)) else colnames(x)
  numeric <- vapply(columns, function(c) is.numeric(c) && (!is.object(c) || stats::is.ts(c)), logical(1L))
  if (!any(numeric))
    qx_stop("argument", sprintf("x is a %s without numeric columns: a frame of series holds numeric columns",
                                class(x)[1L]), call)
  labels <- labels[numeric]
  series <- setNames(columns[numeric], labels)
  for (label in labels) {  # a yearly table's year column, say: analysed as a series, so said
    reason <- qx_core_looks_like_times(label, as.double(series[[label]]))
    if (!is.null(reason))
      qx_warning(sprintf(paste("%s: it is analysed as a series, as every numeric column is; to use it as the times,",
                               "leave it out and give it as time = x$%s, or give a zoo series indexed by it"),
                         reason, label), call, kind = "qx_times_warning")
  }
  results <- qx_checked(qx_na_named(qx_core_estimate_many(lapply(series, as.double), paste0("'", labels, "'"), options, hook, NULL),
                                    series), call)
  frames <- Map(function(name, r) {
    for (text in r$warnings) qx_warning(text, call, sprintf("series '%s': ", name))
    for (note in r$notes) qx_levels_warning(note, call, sprintf("series '%s': ", name))
    list2DF(c(list(series = rep(name, length(r$columns$time))), r$columns))
  }, labels, results)
  frame <- do.call(rbind, unname(frames))
  rownames(frame) <- NULL
  levels <- results[[1L]]$levels_used
  for (name in names(results[[1L]]$matrices)) {  # the windows x levels attributes, rows bound
    m <- do.call(rbind, lapply(results, function(r) r$matrices[[name]]))
    if (levels > 0L) colnames(m) <- paste0(if (name == "level_log2_energy") "log2_energy_" else "level_", seq_len(levels))
    attr(frame, name) <- m
  }
  attr(frame, "levels_used") <- levels
  attr(frame, "filled") <- setNames(lapply(results, `[[`, "filled"), labels)
  attr(frame, "dropped") <- setNames(lapply(results, `[[`, "dropped"), labels)
  attr(frame, "settings") <- qx_settings(options, levels)
  class(frame) <- c("qx_estimate_many", "qx_estimate", "data.frame")
  frame
}

# R's NA named as such where the library refuses a sample (it sees the float NaN NA became).
qx_na_named <- function(value, series) {
  if (!inherits(value, "qx_failure") || attr(value, "kind") != "argument") return(value)
  m <- regmatches(value, regexec("^(series '(.*)': )?sample ([0-9]+)( \\([^)]*\\))? is nan[ :]", value))[[1L]]
  if (length(m) == 0L) return(value)
  x <- series[[if (nzchar(m[3L])) m[3L] else 1L]]
  k <- as.numeric(m[4L])
  if (is.na(x[k]) && !is.nan(x[k])) value[] <- sub(" is nan", " is NA", value, fixed = TRUE)
  value
}

# One text among the choices that are the argument's default (the first when it is left out),
# under its current name.
qx_text <- function(value, name, call) {
  choices <- eval(formals(qx_estimate)[[name]])
  if (identical(value, choices)) value <- choices[1L]
  if (!is.character(value) || length(value) != 1L || is.na(value))
    qx_stop("argument", sprintf("%s = %s: %s is %s or \"%s\"", name, qx_shown(value), name,
                                paste0("\"", head(choices, -1L), "\"", collapse = ", "), tail(choices, 1L)), call)
  qx_current_name(name, value, call)
}

# The current name of an argument's value; an old name is taken with a warning of class
# qx_deprecated_warning (and R's deprecatedWarning).
qx_current_name <- function(argument, value, call) {
  renamed <- qx_checked(qx_core_renamed_value(argument, value), call)
  if (is.null(renamed)) return(value)
  warning(structure(class = c("qx_deprecated_warning", "deprecatedWarning", "warning", "condition"),
                    list(message = renamed$warning, call = call)))
  renamed$now
}

# The estimate's schema: data frames of its columns, its attributes and the arguments of
# qx_estimate, with their types and meanings (declared once, in the library beneath).
qx_schema <- function() {
  s <- qx_checked(qx_core_schema(), sys.call())
  lapply(s, list2DF)
}

qx_kernel_paths <- function() qx_checked(qx_core_kernel_paths(), sys.call())

qx_kernel_path <- function() qx_checked(qx_core_kernel_path(), sys.call())

qx_select_kernel_path <- function(name) {
  call <- sys.call()
  if (!is.character(name) || length(name) != 1L || is.na(name))
    qx_stop("argument", sprintf("name = %s: name is \"portable\", \"avx2\" or \"avx512\"", qx_shown(name)), call)
  qx_checked(qx_core_select_kernel_path(name), call)
  invisible(NULL)
}
