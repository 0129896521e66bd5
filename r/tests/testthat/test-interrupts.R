# Ctrl-C during a long qx_estimate: the call ends soon with R's interrupt condition (R's thread
# checks for the interrupt while the workers do the rows, and while the result's columns are
# allocated before them) and the package stays usable. A child Rscript runs the calls and writes
# what happened to a file; the test sends it SIGINT about a second into each call on a long
# series, and at once into a call whose result takes about a gigabyte.

child_script <- '
library(quorvelantix)
out <- file(commandArgs(TRUE)[1], "w")
say <- function(...) { writeLines(paste0(...), out); flush(out) }
set.seed(3)
x <- cumsum(rnorm(20000))
took <- system.time(small <- qx_estimate(x, 256, 1))[["elapsed"]]
long <- cumsum(rnorm(256 + ceiling(10 / max(took / nrow(small), 1e-7))))  # about 10 s of work
say("pid ", Sys.getpid())
for (threads in c(1, 2)) {
  say("started")
  ended <- tryCatch({ qx_estimate(long, 256, 1, threads = threads); "completed" },
                    interrupt = function(e) "interrupted")
  say(ended)
  say("next call ", if (identical(qx_estimate(x, 256, 1, threads = threads), small)) "same" else "different")
}
big <- rnorm(4e6)  # 4 million windows
say("started")
say(tryCatch({ qx_estimate(big, 64, 1); "completed" }, interrupt = function(e) "interrupted"))
'

# The lines of the file once it holds `count`, polling; NULL after `patience` seconds.
lines_when <- function(path, count, patience = 60) {
  until <- Sys.time() + patience
  while (Sys.time() < until) {
    lines <- if (file.exists(path)) readLines(path, warn = FALSE) else character()
    if (length(lines) >= count) return(lines)
    Sys.sleep(0.01)
  }
  NULL
}

test_that("an interrupt ends a long call within a second, and the next call works", {
  skip_on_os("windows")
  files <- child_files(child_script)
  script <- files$script
  log <- files$log
  system2(file.path(R.home("bin"), "Rscript"), c(script, log), wait = FALSE, stdout = FALSE, stderr = FALSE)
  lines <- lines_when(log, 2)
  expect_false(is.null(lines))
  pid <- as.integer(sub("pid ", "", lines[1]))
  on.exit(tools::pskill(pid, tools::SIGKILL), add = TRUE, after = FALSE)
  seen <- 2
  for (call in c("threads = 1", "threads = 2", "a result of a gigabyte")) {
    lines <- lines_when(log, seen)
    expect_identical(lines[seen], "started", label = call)
    Sys.sleep(if (startsWith(call, "threads")) 1 else 0.05)
    tools::pskill(pid, tools::SIGINT)
    sent <- Sys.time()
    lines <- lines_when(log, seen + 1)
    answered <- as.double(difftime(Sys.time(), sent, units = "secs"))
    expect_identical(lines[seen + 1], "interrupted", label = call)
    expect_lt(answered, 1, label = call)  # answered within a poll (0.1 s) and a window; room for a busy machine
    if (startsWith(call, "threads")) {
      lines <- lines_when(log, seen + 2)
      expect_identical(lines[seen + 2], "next call same", label = call)
    }
    seen <- seen + 3
  }
})
