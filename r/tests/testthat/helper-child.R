# A child R for the tests of what a running call does (interrupts, the progress bar): a temporary
# folder, removed when the calling test ends, holding the script `text` as child.R; the paths of
# the script and of the log it is given to write.
child_files <- function(text, envir = parent.frame()) {
  dir <- tempfile()
  dir.create(dir)
  withr::defer(unlink(dir, recursive = TRUE), envir = envir)
  script <- file.path(dir, "child.R")
  writeLines(text, script)
  list(dir = dir, script = script, log = file.path(dir, "log"))
}
