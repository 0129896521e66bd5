# Result files: the program's 55-character rows written (qx_format_rows, the program's own
# row format) and read back strictly (qx_read_results: a row is four right-aligned fields, the
# time mark, spectral and Hurst exponents in 15 characters each, a number, NaN, Infinity or
# -Infinity, then the vanishing moments, an integer within 32 bits in 10; rows end with CR LF,
# LF alone or nothing on the last line). Both go through the library beneath, which the Python
# module uses too, so that the two hosts take, give and refuse the same things alike.

qx_read_results <- function(path) {
  call <- sys.call()
  if (!is.character(path) || length(path) != 1L || is.na(path))
    qx_stop("argument", sprintf("path = %s: path is one file name", qx_shown(path)), call)
  if (!file.exists(path)) qx_stop("missing_file", sprintf("%s: no such file", path), call)
  if (dir.exists(path)) qx_stop("results", sprintf("%s: a folder, not a result file", path), call)
  size <- file.size(path)
  bytes <- tryCatch(readBin(path, "raw", n = size),
                    error = function(e) qx_stop("file", sprintf("%s: cannot read it: %s", path, conditionMessage(e)),
                                                call))
  if (length(bytes) != size) qx_stop("file", sprintf("%s: cannot read it whole", path), call)
  frame <- list2DF(qx_checked(qx_core_parse_rows(bytes, path), call))  # the library's reader, Python's too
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
