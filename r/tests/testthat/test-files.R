# Result files read back strictly (qx_read_results) and series files through the program's
# reader (qx_read_series).

write_bytes <- function(text) {
  path <- tempfile(fileext = ".dat")
  writeBin(if (is.raw(text)) text else charToRaw(text), path)
  path
}

test_that("result rows round-trip through a file, NaN and infinities included", {
  e <- qx_estimate(qx_read_series(treering_path())$samples, 256, 16, -6000, 1)
  rows <- c(qx_format_rows(e$time, e$spectral, e$hurst, e$moments),
            qx_format_rows(c(1e7, -2.5e-8, 0), c(NaN, Inf, -Inf), c(-Inf, NaN, 0), c(2L, 10L, 4L)))
  for (line_end in c("\r\n", "\n")) {
    back <- qx_read_results(write_bytes(paste0(rows, line_end, collapse = "")))
    expect_s3_class(back, "qx_results")
    expect_identical(qx_format_rows(back$time, back$spectral, back$hurst, back$moments), rows)
    expect_identical(back$moments, c(e$moments, 2L, 10L, 4L))
    expect_identical(tail(back$spectral, 3L), c(NaN, Inf, -Inf))
    expect_identical(back$time[1:3], c(-5745, -5729, -5713))
  }
  # The last row may lack its line end; an empty file has no rows.
  expect_identical(nrow(qx_read_results(write_bytes(paste(rows[1:2], collapse = "\r\n")))), 2L)
  expect_identical(nrow(qx_read_results(write_bytes(""))), 0L)
})

test_that("a file that is not a result file is refused with file, line and what was expected", {
  good <- qx_format_rows(c(1, 2), c(0.5, 0.25), c(-0.25, -0.375), c(4L, 6L))
  swap <- function(row, first, text) { substr(row, first, first + nchar(text) - 1L) <- text; row }
  cases <- list(
    list(c(good[1], substr(good[2], 1, 54)), "line 2: expected a row of 55 characters .* found 54 characters"),
    list(c(good, ""), "line 3: expected a row of 55 characters"),
    list(c(swap(good[1], 20, "abc"), good[2]), "line 1: columns 16-30 \\(spectral exponent\\): expected a number, NaN"),
    list(c(good[1], swap(good[2], 1, "x")), "line 2: columns 1-15 \\(time mark\\)"),
    list(c(good[1], swap(good[2], 40, "nan")), "line 2: columns 31-45 \\(Hurst exponent\\)"),
    list(c(good[1], swap(good[2], 50, "4.0")), "line 2: columns 46-55 \\(vanishing moments\\): expected an integer"),
    list(c(swap(good[1], 52, "1 2"), good[2]), "line 1: columns 46-55"),
    list(c(good[1], swap(good[2], 5, "\u00e9")), "line 2: expected a result row of plain text, found byte 0xc3 at column 5"))
  for (case in cases) {
    path <- write_bytes(paste0(case[[1L]], "\r\n", collapse = ""))
    expect_error(qx_read_results(path), paste0("^", gsub("([.\\\\])", "\\\\\\1", path), ", ", case[[2L]]),
                 class = "qx_results_error")
  }
  nul <- charToRaw(paste0(good[1], "\r\n", good[2], "\r\n"))
  nul[57 + 9] <- as.raw(0)
  expect_error(qx_read_results(write_bytes(nul)), "line 2: expected a result row of plain text, found byte 0x00 at column 9",
               class = "qx_results_error")
  expect_error(qx_read_results(tempfile()), "no such file", class = "qx_missing_file_error")
  expect_error(qx_read_results(tempdir()), "a folder, not a result file", class = "qx_results_error")
})

test_that("qx_read_series reads as the program reads and tells where it stopped", {
  path <- write_bytes("1.5\n  2e3 trailing words\n\n-7\nabc\n8\n")
  s <- qx_read_series(path)
  expect_identical(s$samples, c(1.5, 2000, -7))
  expect_identical(s$reason, "not a number")
  expect_false(s$complete)
  expect_identical(s$stop_line, 5)
  expect_identical(s$stop_text, "abc")
  expect_identical(s$stop_bytes, charToRaw("abc"))
  odd <- qx_read_series(write_bytes(as.raw(c(0x31, 0x0a, 0x78, 0x01, 0x00, 0xe9, 0x0a))))
  expect_identical(odd$stop_bytes, as.raw(c(0x78, 0x01, 0x00, 0xe9)))
  expect_identical(charToRaw(odd$stop_text), c(charToRaw("x\001\\x00"), as.raw(0xe9)))
  expect_identical(Encoding(odd$stop_text), "bytes")
  expect_identical(qx_read_series(write_bytes("1\n"))$stop_text, "")
  expect_identical(s$line_count, 6)
  # Samples are the program's 32-bit floats.
  expect_identical(qx_read_series(write_bytes("0.1\n"))$samples, 0.100000001490116119384765625)
  expect_true(qx_read_series(treering_path())$complete)
  expect_error(qx_read_series(tempfile()), class = "qx_missing_file_error")
})
