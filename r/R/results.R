# Result files: the program's 55-character rows written (qx_format_rows, the program's own
# row format) and read back strictly (qx_read_results, the rules and messages of
# tools/plot-results: a row is four right-aligned fields, the time mark, spectral and Hurst
# exponents in 15 characters each, a number, NaN, Infinity or -Infinity, then the vanishing
# moments, an integer in 10; rows end with CR LF, LF alone or nothing on the last line).

qx_result_fields <- list(
  list(name = "time mark", first = 1L, last = 15L),
  list(name = "spectral exponent", first = 16L, last = 30L),
  list(name = "Hurst exponent", first = 31L, last = 45L),
  list(name = "vanishing moments", first = 46L, last = 55L))
qx_row_width <- 55L
qx_float_field <- "^ *(-?([0-9]+\\.[0-9]*|\\.[0-9]+)(E[+-][0-9]{2,3})?|NaN|Infinity|-Infinity) *$"
qx_integer_field <- "^ *-?[0-9]+ *$"
qx_int32_range <- c(-2147483648, 2147483647)

# A piece of a line for a message: cut at 40 characters, in single quotes, with \\, ', tab, CR
# and LF escaped by a backslash and other control characters as \xHH (the Python module shows
# it alike).
qx_quoted <- function(text, limit = 40L) {
  if (nchar(text) > limit) text <- paste0(substr(text, 1L, limit), "...")
  codes <- utf8ToInt(text)
  shown <- vapply(codes, function(code) {
    switch(as.character(code), "92" = "\\\\", "39" = "\\'", "9" = "\\t", "13" = "\\r", "10" = "\\n",
           if (code < 32L || code > 126L) sprintf("\\x%02x", code) else intToUtf8(code))
  }, "")
  paste0("'", paste(shown, collapse = ""), "'")
}

# The first fault of one line (without its line end, as raw bytes), or NULL for a result row.
# The checks run in the order of tools/plot-results and the Python module: plain text, the
# row's length, then the fields from left to right.
qx_row_fault <- function(bytes) {
  bad <- which(bytes == as.raw(0) | bytes > as.raw(0x7f))
  if (length(bad) > 0L)
    return(sprintf("expected a result row of plain text, found byte 0x%s at column %d",
                   as.character(bytes[bad[1L]]), bad[1L]))
  line <- rawToChar(bytes)
  if (length(bytes) != qx_row_width)
    return(sprintf(paste("expected a row of %d characters (time mark, spectral exponent and Hurst exponent",
                         "in fields of 15 characters, vanishing moments in a field of 10), found %d",
                         "characters: %s"), qx_row_width, length(bytes), qx_quoted(line)))
  for (field in qx_result_fields) {
    cell <- substr(line, field$first, field$last)
    where <- sprintf("columns %d-%d (%s)", field$first, field$last, field$name)
    width <- field$last - field$first + 1L
    if (field$name != "vanishing moments") {
      if (!grepl(qx_float_field, cell))
        return(sprintf("%s: expected a number, NaN, Infinity or -Infinity right-aligned in %d characters, found %s",
                       where, width, qx_quoted(cell)))
    } else if (!grepl(qx_integer_field, cell)) {
      return(sprintf("%s: expected an integer right-aligned in %d characters, found %s", where, width,
                     qx_quoted(cell)))
    } else {
      value <- as.numeric(cell)
      if (value < qx_int32_range[1L] || value > qx_int32_range[2L])
        return(sprintf("%s: expected an integer from %.0f to %.0f, found %s", where, qx_int32_range[1L],
                       qx_int32_range[2L], qx_quoted(cell)))
    }
  }
  NULL
}

qx_read_results <- function(path) {
  call <- sys.call()
  if (!is.character(path) || length(path) != 1L || is.na(path))
    qx_stop("argument", sprintf("path = %s: path is one file name", qx_shown(path)), call)
  fail <- function(where, text) qx_stop("results", sprintf("%s%s: %s", path, where, text), call)
  if (!file.exists(path)) qx_stop("missing_file", sprintf("%s: no such file", path), call)
  if (dir.exists(path)) fail("", "a folder, not a result file")
  size <- file.size(path)
  bytes <- tryCatch(readBin(path, "raw", n = size),
                    error = function(e) qx_stop("file", sprintf("%s: cannot read it: %s", path, conditionMessage(e)),
                                                call))
  if (length(bytes) != size) qx_stop("file", sprintf("%s: cannot read it whole", path), call)

  # Lines split at LF; a CR before it is the line end's, and a last line may lack its end.
  ends <- which(bytes == as.raw(0x0a))
  starts <- c(1L, ends + 1L)
  stops <- c(ends - 1L, length(bytes))
  if (starts[length(starts)] > length(bytes)) {
    starts <- starts[-length(starts)]
    stops <- stops[-length(stops)]
  }
  crlf <- stops >= starts & bytes[pmax(stops, 1L)] == as.raw(0x0d)
  stops[crlf] <- stops[crlf] - 1L
  lines <- character(length(starts))
  # Rows as the program writes them go through at once; any other line is looked at alone.
  plain <- all(bytes != as.raw(0) & bytes <= as.raw(0x7f))
  if (plain && length(starts) > 0L) {
    text <- strsplit(rawToChar(bytes), "\n", fixed = TRUE)[[1L]]
    lines <- sub("\r$", "", text[seq_along(starts)])
  }
  cells <- lapply(qx_result_fields, function(field) substr(lines, field$first, field$last))
  fine <- plain & nchar(lines) == qx_row_width &
    grepl(qx_float_field, cells[[1L]]) & grepl(qx_float_field, cells[[2L]]) & grepl(qx_float_field, cells[[3L]]) &
    grepl(qx_integer_field, cells[[4L]])
  moments <- suppressWarnings(as.numeric(cells[[4L]]))
  fine <- fine & !is.na(moments) & moments >= qx_int32_range[1L] & moments <= qx_int32_range[2L]
  for (k in which(!fine)) {
    fault <- qx_row_fault(bytes[seq.int(starts[k], length.out = max(0L, stops[k] - starts[k] + 1L))])
    if (!is.null(fault)) fail(sprintf(", line %d", k), fault)
  }
  frame <- data.frame(time = as.numeric(cells[[1L]]), spectral = as.numeric(cells[[2L]]),
                      hurst = as.numeric(cells[[3L]]), moments = as.integer(moments))
  attr(frame, "path") <- path
  class(frame) <- c("qx_results", "data.frame")
  frame
}

# The rules on the columns and the row format are the library's (api/result_rows.h); the types
# are checked here.
qx_format_rows <- function(time, spectral, hurst, moments) {
  call <- sys.call()
  columns <- list(time = time, spectral = spectral, hurst = hurst, moments = moments)
  for (name in names(columns))
    if (!is.numeric(columns[[name]]))
      qx_stop("argument", sprintf("%s is of class %s: the columns are numeric", name,
                                  paste(class(columns[[name]]), collapse = "/")), call)
  qx_checked(qx_core_format_rows(as.double(time), as.double(spectral), as.double(hurst), as.double(moments)), call)
}
