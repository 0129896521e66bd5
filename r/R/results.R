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

# A piece of a line for a message: quoted, cut at 40 characters.
qx_quoted <- function(text, limit = 40L) {
  if (nchar(text) > limit) text <- paste0(substr(text, 1L, limit), "...")
  encodeString(text, quote = "'")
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
                    error = function(e) fail("", paste("cannot read it:", conditionMessage(e))))
  if (length(bytes) != size) fail("", "cannot read it whole")

  line_ends <- which(bytes == as.raw(0x0a))
  bad <- which(bytes == as.raw(0) | bytes > as.raw(0x7f))
  if (length(bad) > 0L) {
    at <- bad[1L]
    line <- sum(line_ends < at) + 1L
    line_start <- if (line == 1L) 1L else line_ends[line - 1L] + 1L
    fail(sprintf(", line %d", line),
         sprintf("expected a result row of plain text, found byte 0x%s at column %d",
                 as.character(bytes[at]), at - line_start + 1L))
  }
  text <- rawToChar(bytes)
  lines <- if (nzchar(text)) strsplit(text, "\n", fixed = TRUE)[[1L]] else character()
  lines <- sub("\r$", "", lines)

  width <- nchar(lines)
  wrong <- which(width != qx_row_width)
  if (length(wrong) > 0L) {
    k <- wrong[1L]
    fail(sprintf(", line %d", k),
         sprintf(paste("expected a row of %d characters (time mark, spectral exponent and Hurst exponent",
                       "in fields of 15 characters, vanishing moments in a field of 10), found %d",
                       "characters: %s"), qx_row_width, width[k], qx_quoted(lines[k])))
  }
  values <- lapply(qx_result_fields, function(field) {
    cells <- substr(lines, field$first, field$last)
    integer_field <- field$name == "vanishing moments"
    ok <- grepl(if (integer_field) qx_integer_field else qx_float_field, cells)
    whole <- suppressWarnings(as.numeric(cells))
    if (integer_field) ok <- ok & abs(whole) <= .Machine$integer.max
    if (!all(ok)) {
      k <- which(!ok)[1L]
      what <- if (integer_field) "an integer" else "a number, NaN, Infinity or -Infinity"
      fail(sprintf(", line %d", k),
           sprintf("columns %d-%d (%s): expected %s right-aligned in %d characters, found %s",
                   field$first, field$last, field$name, what, field$last - field$first + 1L,
                   qx_quoted(cells[k])))
    }
    if (integer_field) as.integer(whole) else whole
  })
  frame <- data.frame(time = values[[1L]], spectral = values[[2L]], hurst = values[[3L]],
                      moments = values[[4L]])
  attr(frame, "path") <- path
  class(frame) <- c("qx_results", "data.frame")
  frame
}

qx_format_rows <- function(time, spectral, hurst, moments) {
  call <- sys.call()
  columns <- list(time = time, spectral = spectral, hurst = hurst, moments = moments)
  for (name in names(columns))
    if (!is.numeric(columns[[name]]))
      qx_stop("argument", sprintf("%s is of class %s: the columns are numeric", name,
                                  paste(class(columns[[name]]), collapse = "/")), call)
  lengths <- vapply(columns, length, 0L)
  if (any(lengths != lengths[1L]))
    qx_stop("argument", sprintf("the four columns have different lengths (%s)",
                                paste(names(columns), lengths, sep = " ", collapse = ", ")), call)
  m <- as.double(moments)
  bad <- which(is.na(m) | m != trunc(m) | abs(m) > .Machine$integer.max)
  if (length(bad) > 0L)
    qx_stop("argument", sprintf("moments[%d] = %s: the vanishing moments are whole numbers", bad[1L],
                                qx_shown(moments[bad[1L]])), call)
  qx_checked(qx_core_format_rows(as.double(time), as.double(spectral), as.double(hurst), m), call)
}
