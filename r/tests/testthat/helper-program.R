# Runs the program build/driver/quorvelantix (named by QX_PROGRAM) as a user does: in a fresh
# folder holding the list and the series files, with the answers on standard input. Tests that
# need it are skipped, with a message, when it is not named (as under R CMD check).

program_path <- function() {
  program <- Sys.getenv("QX_PROGRAM")
  if (!nzchar(program) || !file.exists(program))
    skip("the program is not built here: QX_PROGRAM names build/driver/quorvelantix (scripts/test-r sets it)")
  normalizePath(program)
}

examples_dir <- function() {
  dir <- Sys.getenv("QX_EXAMPLES_DIR")
  if (!nzchar(dir) || !dir.exists(dir))
    skip("the example data are not here: QX_EXAMPLES_DIR names the project's examples/ (scripts/test-r sets it)")
  normalizePath(dir)
}

# Writes each series (a named list of numeric vectors) as a series file, one value a line with
# 9 significant digits, so that the program and qx_read_series read the same floats.
write_series_files <- function(dir, series) {
  for (name in names(series))
    writeLines(sprintf("%.9g", series[[name]]), file.path(dir, name))
}

answers_text <- function(s) {
  sprintf("%s\n%s\n%s, %s\n%s\n", format(s$window, scientific = FALSE), format(s$shift, scientific = FALSE),
          format(s$t0, digits = 17, scientific = FALSE), format(s$dt, digits = 17, scientific = FALSE), format(s$order, scientific = FALSE))
}

# The program run in dir on the series files named; the bytes of each result file.
run_program <- function(dir, names, answers) {
  program <- program_path()
  writeLines(names, file.path(dir, "list"))
  writeLines(answers, file.path(dir, "answers.txt"), sep = "")
  old <- setwd(dir)
  on.exit(setwd(old))
  status <- system2(program, stdin = "answers.txt", stdout = "console.txt", stderr = "errors.txt")
  if (status != 0L)
    stop("the program failed with status ", status, ": ", paste(readLines("errors.txt"), collapse = "\n"))
  results <- file.path(dir, "Quorvelantix", paste0("Quorvelantix_", names, ".dat"))
  setNames(lapply(results, function(f) readBin(f, "raw", n = file.size(f))), names)
}

# The bytes of a result file holding the rows of an estimate.
rows_bytes <- function(e) {
  rows <- qx_format_rows(e$time, e$spectral, e$hurst, e$moments)
  if (length(rows) == 0L) raw(0L) else charToRaw(paste0(rows, "\r\n", collapse = ""))
}

treering_path <- function() system.file("extdata", "tree_ring_widths_methuselah_walk.txt", package = "quorvelantix")
