# The progress bar of a long qx_estimate: cli's, in an interactive session (R on a terminal, where
# a person is watching), not in a script unless asked for, and cleared at the end; the rows are
# the same with it and without. A child R runs a call of about 3 s (timed on this machine first)
# with the default progress and writes interactive() and whether the rows equal those of a call
# without the bar.

child_script <- '
library(quorvelantix)
set.seed(3)
x <- cumsum(rnorm(20000))
took <- system.time(small <- qx_estimate(x, 256, 1, threads = 1, progress = FALSE))[["elapsed"]]
long <- cumsum(rnorm(256 + ceiling(3 / max(took / nrow(small), 1e-7))))
r <- qx_estimate(long, 256, 1, threads = 1)
same <- identical(r, qx_estimate(long, 256, 1, threads = 1, progress = FALSE))
cat(interactive(), same, "\n", file = commandArgs(TRUE)[1])
'

test_that("an interactive session on a terminal shows the bar, a script in a pipe does not", {
  skip_on_os("windows")
  skip_if(!nzchar(Sys.which("script")), "util-linux's script, for a terminal")
  files <- child_files(child_script)
  child <- files$script
  log <- files$log
  # a person's session: R reads its commands from a pseudo-terminal
  commands <- file.path(files$dir, "commands")
  writeLines(c(sprintf("source(\"%s\")", child), "quit(save = \"no\")"), commands)
  r <- file.path(R.home("bin"), "R")
  seen <- system2("timeout", c("120", "script", "-qec", shQuote(paste(r, "--vanilla -q --args", log)), "/dev/null"),
                  stdin = commands, stdout = TRUE, stderr = TRUE)
  expect_identical(readLines(log), "TRUE TRUE ")
  expect_match(paste(seen, collapse = "\n"), "estimate .*[0-9]+% \\| ETA")
  # a script, its output in a pipe
  seen <- system2(file.path(R.home("bin"), "Rscript"), c(child, log), stdout = TRUE, stderr = TRUE)
  expect_identical(readLines(log), "FALSE TRUE ")
  expect_false(any(grepl("ETA|estimate", seen)))
})

test_that("progress is TRUE or FALSE", {
  for (value in list("yes", NA, c(TRUE, FALSE)))
    expect_error(qx_estimate(cumsum(rnorm(300)), 256, progress = value), "^progress = .*: progress is TRUE or FALSE",
                 class = "qx_argument_error")
})
