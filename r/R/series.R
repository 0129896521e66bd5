# qx_read_series: a series file read by the program's own reader, with where and why it stopped.

qx_read_series <- function(path) {
  call <- sys.call()
  if (!is.character(path) || length(path) != 1L || is.na(path))
    qx_stop("argument", sprintf("path = %s: path is one file name", qx_shown(path)), call)
  r <- qx_checked(qx_core_read_series(path.expand(path)), call)
  structure(list(path = path, samples = r$samples, reason = r$reason, complete = r$reason == "end of file",
                 diagnostic = r$diagnostic, stop_line = r$stop_line, stop_text = qx_bytes_text(r$stop_text),
                 stop_bytes = r$stop_text,
                 line_count = r$line_count, no_value_samples = r$no_value_samples,
                 no_value_lines = r$no_value_lines),
            class = "qx_series")
}

# A line's bytes as one string: as they are where they hold no NUL (marked "bytes" where they are
# not ASCII, so that R shows the others as \xNN), a NUL as the four characters \x00.
qx_bytes_text <- function(bytes) {
  nul <- charToRaw("\\x00")
  text <- rawToChar(as.raw(unlist(lapply(as.list(bytes), function(b) if (b == as.raw(0L)) nul else b))))
  if (any(bytes > as.raw(127L))) Encoding(text) <- "bytes"
  text
}

print.qx_series <- function(x, ...) {
  cat(sprintf("<quorvelantix series file %s: %d samples, %s>\n", x$path, length(x$samples),
              if (x$complete) "every line read"
              else sprintf("reading stopped at line %d of %d (%s)", as.integer(x$stop_line),
                           as.integer(x$line_count), x$reason)))
  invisible(x)
}
