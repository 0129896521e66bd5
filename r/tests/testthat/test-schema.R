# The estimate's schema (qx_schema(), declared once in the library beneath) is what qx_estimate
# gives and what its help page says; old names still work with a warning; every error of the
# package carries a class of its kind.

schema <- qx_schema()
samples <- qx_read_series(treering_path())$samples

# The \item names of a section of an installed help page ("t0, dt" gives two).
rd_items <- function(page, section) {
  rd <- tools::Rd_db("quorvelantix")[[page]]
  body <- rd[vapply(rd, function(s) identical(attr(s, "Rd_tag"), section), TRUE)][[1L]]
  items <- body[vapply(body, function(s) identical(attr(s, "Rd_tag"), "\\item"), TRUE)]
  names <- vapply(items, function(item) paste(unlist(item[[1L]]), collapse = ""), "")
  trimws(unlist(strsplit(names, ",", fixed = TRUE)))
}

test_that("qx_estimate gives the schema's columns, types and attributes", {
  e <- qx_estimate(samples[1:2000], 256, 64, gaps = "split")
  expect_identical(names(e), schema$columns$name)
  r_types <- c(int32 = "integer", bool = "logical")  # every other type as double
  expected <- ifelse(schema$columns$type %in% names(r_types), r_types[schema$columns$type], "double")
  expect_identical(unname(vapply(e, typeof, "")), unname(expected))
  expect_true(all(schema$attributes$name %in% names(attributes(e))))
  # indices count from 1 here
  expect_identical(e$segment[1L], 1)
  expect_identical(e$first_sample[1L], 1)
})

test_that("the help page of qx_estimate names every column, attribute and argument", {
  expect_setequal(rd_items("qx_estimate.Rd", "\\value"),
                  c(schema$columns$name, schema$attributes$name, schema$host_columns$name, "settings"))
  expect_identical(rd_items("qx_estimate.Rd", "\\arguments"), c(schema$arguments$name, schema$host_arguments$name, "time"))
})

test_that("the arguments of qx_estimate are the schema's, with its defaults", {
  f <- formals(qx_estimate)
  # and time, R's own: the times of a plain vector (a pandas Series carries them in its index)
  expect_identical(names(f), c(schema$arguments$name, schema$host_arguments$name, "time"))
  expect_identical(deparse(f$progress), "interactive()")  # where a person is watching
  f <- f[schema$arguments$name]
  for (k in seq_along(f)) {
    expected <- schema$arguments$default[k]
    if (!nzchar(expected)) {
      expect_identical(deparse(f[[k]]), "", label = names(f)[k])  # no default
      next
    }
    default <- eval(f[[k]], list(x = samples))  # a plain vector: no time base of its own
    if (schema$arguments$kind[k] %in% c("text", "levels")) expect_identical(default[1L], expected, label = names(f)[k])
    else expect_identical(default, as.numeric(expected), label = names(f)[k])
  }
})

test_that("gaps = \"error\", the old name of \"refuse\", still works with a warning", {
  expect_warning(old <- qx_estimate(samples[1:1000], 256, 64, gaps = "error"),
                 "gaps = 'error' is deprecated: it is now called gaps = 'refuse'", class = "qx_deprecated_warning")
  expect_identical(old, qx_estimate(samples[1:1000], 256, 64))
})

test_that("every error of the package carries the class of its kind", {
  missing <- file.path(tempdir(), "no-such-file")
  cases <- list(
    list(quote(qx_estimate(samples, 32)), "qx_argument_error"),
    list(quote(qx_estimate("text", 64)), "qx_argument_error"),
    list(quote(qx_read_series(missing)), "qx_missing_file_error"),
    list(quote(qx_read_series(missing)), "qx_file_error"),
    list(quote(qx_read_series(tempdir())), "qx_file_error"),
    list(quote(qx_read_series(1)), "qx_argument_error"),
    list(quote(qx_read_results(missing)), "qx_file_error"),
    list(quote(qx_read_results(tempdir())), "qx_results_error"),
    list(quote(qx_format_rows(1, 1, 1, "a")), "qx_argument_error"),
    list(quote(qx_format_rows(1, 1, 1, 1.5)), "qx_argument_error"),
    list(quote(qx_select_kernel_path("sse9")), "qx_argument_error"))
  for (case in cases) {
    err <- tryCatch(eval(case[[1L]]), error = identity)
    expect_s3_class(err, case[[2L]])
    expect_s3_class(err, "qx_error")
  }
})
