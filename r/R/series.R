# qx_read_series: a series file read by the program's own reader, with where and why it stopped.

qx_read_series <- function(path) {
  call <- sys.call()
  if (!is.character(path) || length(path) != 1L || is.na(path))
    qx_stop("argument", sprintf("path = %s: path is one file name", qx_shown(path)), call)
  r <- qx_checked(qx_core_read_series(path.expand(path)), call)
  structure(list(path = path, samples = r$samples, reason = r$reason, complete = r$reason == "end of file",
                 diagnostic = r$diagnostic, stop_line = r$stop_line, stop_text = r$stop_text,
                 line_count = r$line_count, no_value_samples = r$no_value_samples,
                 no_value_lines = r$no_value_lines),
            class = "qx_series")
}

print.qx_series <- function(x, ...) {
  cat(sprintf("<quorvelantix series file %s: %d samples, %s>\n", x$path, length(x$samples),
              if (x$complete) "every line read"
              else sprintf("reading stopped at line %d of %d (%s)", as.integer(x$stop_line),
                           as.integer(x$line_count), x$reason)))
  invisible(x)
}
