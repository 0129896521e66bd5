# The cases both hosts run (tests/host_cases/, also run by the Python module's tests): result
# files read back or refused with the same messages, and qx_format_rows taking and giving the
# same things (a character vector of rows here, one string with CR LF in Python).

host_cases <- function(name, width = 6L) {
  path <- file.path(examples_dir(), "..", "tests", "host_cases", name)
  lines <- readLines(path, encoding = "UTF-8")
  lapply(strsplit(lines[nzchar(lines) & !startsWith(lines, "#")], "\t", fixed = TRUE),
         function(fields) c(fields, rep("", width - length(fields))))  # strsplit drops empty fields at the end
}

# The bytes a field of the table stands for: \r, \n, \t, \\ and \xHH escaped.
unescaped <- function(text) {
  pieces <- regmatches(text, gregexpr("\\\\x[0-9a-f]{2}|\\\\[rnt\\\\]|[^\\\\]+", text))[[1L]]
  as.raw(unlist(lapply(pieces, function(piece) {
    if (startsWith(piece, "\\x")) strtoi(substring(piece, 3L), 16L)
    else if (startsWith(piece, "\\")) c(r = 13L, n = 10L, t = 9L, "\\" = 92L)[[substring(piece, 2L)]]
    else utf8ToInt(piece)
  })))
}

test_that("result files are read or refused as the shared table says", {
  for (case in host_cases("result_files.tsv")) {
    path <- tempfile(fileext = ".dat")
    writeBin(unescaped(case[2L]), path)
    if (nzchar(case[3L])) {
      err <- expect_error(qx_read_results(path), class = "qx_results_error", label = case[1L])
      expect_identical(conditionMessage(err), sprintf("%s, line %s: %s", path, case[3L], case[4L]), label = case[1L])
    } else {
      expect_identical(nrow(qx_read_results(path)), as.integer(case[4L]), label = case[1L])
    }
  }
})

test_that("qx_format_rows takes and gives what the shared table says", {
  for (case in host_cases("format_rows.tsv")) {
    columns <- lapply(case[2:5], function(field)
      if (nzchar(field)) as.numeric(strsplit(field, ",", fixed = TRUE)[[1L]]) else numeric())
    expected <- case[6L]
    if (startsWith(expected, "error: ")) {
      message <- substring(expected, 8L)
      for (k in regmatches(message, gregexpr("\\{[0-9]+\\}", message))[[1L]])
        message <- sub(k, as.integer(gsub("[{}]", "", k)) + 1L, message, fixed = TRUE)
      err <- expect_error(do.call(qx_format_rows, columns), class = "qx_argument_error", label = case[1L])
      expect_identical(conditionMessage(err), message, label = case[1L])
    } else {
      rows <- if (nzchar(expected)) strsplit(expected, "|", fixed = TRUE)[[1L]] else character()
      expect_identical(do.call(qx_format_rows, columns), rows, label = case[1L])
    }
  }
})

test_that("gaps = \"interpolate\" and \"drop\" follow the shared table, as tools/prepare --gaps does", {
  numbers <- function(field) if (nzchar(field)) as.numeric(strsplit(field, ",", fixed = TRUE)[[1L]]) else numeric()
  for (case in host_cases("gaps.tsv", 7L)) {
    rule <- case[2L]
    x <- suppressWarnings(numbers(case[3L]))  # "NA" is a gap
    expected <- case[4L]
    if (startsWith(expected, "error: ")) {
      expect_error(qx_estimate(x, 64, gaps = rule), substring(expected, 8L), fixed = TRUE,
                   class = "qx_argument_error", label = case[1L])
      next
    }
    applied <- quorvelantix:::qx_checked(quorvelantix:::qx_core_apply_gaps(x, rule), NULL)
    expect_identical(applied$samples, numbers(expected), label = case[1L])
    expect_identical(applied$filled, numbers(case[5L]) + 1, label = case[1L])
    expect_identical(applied$dropped, numbers(case[6L]) + 1, label = case[1L])
    if (nzchar(case[7L])) {
      k <- as.integer(sub(".*\\{([0-9]+)\\}.*", "\\1", case[7L]))
      warning <- sub("\\{[0-9]+\\}", paste("sample", k + 1L), case[7L])
      expect_true(grepl(warning, applied$warning, fixed = TRUE), label = case[1L])
    } else {
      expect_identical(applied$warning, "", label = case[1L])
    }
    # qx_estimate on the case and enough samples for windows: the same indices and warning
    long <- c(x, seq_len(200))
    again <- quorvelantix:::qx_checked(quorvelantix:::qx_core_apply_gaps(long, rule), NULL)
    e <- withCallingHandlers(qx_estimate(long, 64, 8, gaps = rule), qx_gaps_warning = function(w) {
      expect_identical(conditionMessage(w), again$warning, label = case[1L])
      invokeRestart("muffleWarning")
    })
    expect_identical(attr(e, "filled"), again$filled, label = case[1L])
    expect_identical(attr(e, "dropped"), again$dropped, label = case[1L])
  }
})
