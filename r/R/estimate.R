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

# The value of a compiled function, or the R error for the failure it returned.
qx_checked <- function(value, call) {
  if (inherits(value, "qx_failure"))
    qx_stop(attr(value, "kind"), as.character(unclass(value)), call)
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

qx_estimate <- function(x, window, shift = 1, t0 = if (stats::is.ts(x)) stats::tsp(x)[1L] else 0,
                        dt = if (stats::is.ts(x)) 1 / stats::tsp(x)[3L] else 1, order = 1,
                        gaps = c("refuse", "split"), threads = 1, levels = NULL,
                        boundary = c("wrap", "exclude"), time = NULL) {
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
                              "pair of whole numbers" = qx_pair(value, name, call))
  }

  if (inherits(x, "zoo")) {  # zoo and xts: the times are the index, the values its core data
    if (!is.null(time))
      qx_stop("argument", "time is given for a zoo or xts series, which carries its own times: leave out time", call)
    time <- zoo::index(x)
    x <- zoo::coredata(x)
  }
  dims <- dim(x)
  if (length(dims) > 2L || (length(dims) == 2L && dims[2L] != 1L))
    qx_stop("argument", sprintf("x has %s: a series is one column of numbers",
                                paste(dims, collapse = " x ")), call)
  if (!is.numeric(x) || is.object(x) && !stats::is.ts(x))
    qx_stop("argument", sprintf("x is of class %s: a series is a numeric vector or a ts object",
                                paste(class(x), collapse = "/")), call)

  qx_check_times(time, length(x), call)
  r <- qx_checked(qx_core_estimate(as.double(x), options), call)
  frame <- list2DF(r$columns)  # the schema's columns, in its order
  for (name in names(r$matrices)) {  # the windows x levels attributes of the schema
    m <- r$matrices[[name]]
    if (r$levels_used > 0L)
      colnames(m) <- paste0(if (name == "level_log2_energy") "log2_energy_" else "level_", seq_len(r$levels_used))
    attr(frame, name) <- m
  }
  if (!is.null(time)) frame$timestamp <- time[frame$first_sample + options$window - 1]  # each window's last sample
  attr(frame, "levels_used") <- r$levels_used
  for (note in r$notes)
    warning(structure(class = c("qx_levels_warning", "warning", "condition"), list(message = note, call = call)))
  attr(frame, "settings") <- options[names(options) != "threads"]  # what the rows depend on
  class(frame) <- c("qx_estimate", "data.frame")
  frame
}

# NULL (the library's default), or two whole numbers.
qx_pair <- function(value, name, call) {
  if (is.null(value)) return(NULL)
  if (!is.numeric(value) || length(value) != 2L || anyNA(value) || any(value != trunc(value)) ||
      any(abs(value) > 2^53))
    qx_stop("argument", sprintf("%s = %s: %s is two whole numbers c(j1, j2)", name, qx_shown(value), name), call)
  as.double(value)
}

# t0 and dt are numbers; a time there means a dated series, which carries its times itself.
qx_not_a_time <- function(value, name, call) {
  if (inherits(value, c("Date", "POSIXt", "difftime")))
    qx_stop("argument", sprintf(paste("%s = %s: %s is a number (the time marks of the program's rows); for dates,",
                                      "pass the dated series instead (a zoo or xts series, or time = a Date or",
                                      "POSIXct vector): the timestamp column then holds the time of each window's",
                                      "last sample"), name, qx_shown(value), name), call)
}

# The times of a dated series: a Date or POSIXct vector (any index of a zoo or xts series), one
# per sample, growing from sample to sample.
qx_check_times <- function(time, n, call) {
  if (is.null(time)) return(invisible())
  if (!inherits(time, c("Date", "POSIXct")) && !is.numeric(time))
    qx_stop("argument", sprintf("time is of class %s: time is a Date or POSIXct vector, one per sample",
                                paste(class(time), collapse = "/")), call)
  if (length(time) != n)
    qx_stop("argument", sprintf("time has %d values and x %d samples: time is one per sample", length(time), n), call)
  if (anyNA(time)) qx_stop("argument", sprintf("time[%d] is NA: a dated series has a time at every sample",
                                               which(is.na(time))[1L]), call)
  later <- diff(as.numeric(time)) > 0
  if (!all(later)) {
    k <- which(!later)[1L] + 1L
    qx_stop("argument", sprintf(paste("time[%d] = %s: the times grow from sample to sample, found %s %s",
                                      "(sort the series and drop repeated times)"), k, format(time[k]), format(time[k]),
                                if (time[k] == time[k - 1L]) "again" else paste("after", format(time[k - 1L]))), call)
  }
}

# One text among the choices that are the argument's default (the first when it is left out),
# under its current name.
qx_text <- function(value, name, call) {
  choices <- eval(formals(qx_estimate)[[name]])
  if (identical(value, choices)) value <- choices[1L]
  if (!is.character(value) || length(value) != 1L || is.na(value))
    qx_stop("argument", sprintf("%s = %s: %s is %s", name, qx_shown(value), name,
                                paste0("\"", choices, "\"", collapse = " or ")), call)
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
