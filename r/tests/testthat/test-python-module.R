# The R package and the Python module are the same estimator: on the same samples and
# arguments they give the same columns, in the same order, each identical (indices one higher in
# R, which counts from 1). Runs when
# the Python module is built (QX_PYTHON_PATH names <build>/python) and Debian's python3 is there.

python_module <- function() {
  dir <- Sys.getenv("QX_PYTHON_PATH")
  python <- "/usr/bin/python3"
  if (!nzchar(dir) || !file.exists(file.path(dir, "quorvelantix", "__init__.py")))
    skip("the Python module is not built here: QX_PYTHON_PATH names <build>/python (scripts/test-r sets it)")
  if (!file.exists(python)) skip("/usr/bin/python3 is not installed")
  list(dir = normalizePath(dir), python = python)
}

python_script <- '
import sys
import numpy as np
import quorvelantix as q
samples_path, out_path, window, shift, t0, dt, order, gaps, j1, j2, boundary = sys.argv[1:]
x = np.fromfile(samples_path, dtype="<f4")
levels = None if j1 == "0" else (int(j1), int(j2))
e = q.estimate(x, int(window), int(shift), float(t0), float(dt), int(order), gaps, levels=levels,
               boundary=boundary)
with open(out_path + ".rows", "w", newline="") as f:
    f.write(e.rows_text())
columns = [getattr(e, c.name) for c in q.COLUMNS]
np.concatenate([np.asarray(c, dtype="<f8") for c in columns]).tofile(out_path + ".columns")
with open(out_path + ".names", "w") as f:
    f.write("\\n".join(c.name for c in q.COLUMNS) + "\\n")
np.asarray(e.level_log2_energy, dtype="<f8").tofile(out_path + ".energy")
'

test_that("qx_estimate equals the Python module's estimate column for column", {
  py <- python_module()
  set.seed(7)
  x <- cumsum(rnorm(3000L))
  x[c(900L, 2100L, 2101L)] <- NA
  script <- tempfile(fileext = ".py")
  writeLines(python_script, script)
  samples <- tempfile()
  writeBin(x, samples, size = 4L, endian = "little")
  settings <- list(list(256, 16, -6000, 1, 1, "split", 0, 0, "wrap"), list(100, 3, 0.5, 0.125, 4, "split", 0, 0, "wrap"),
                   list(512, 512, 1, 1, 10, "split", 0, 0, "wrap"), list(256, 16, 0, 1, 1, "split", 2, 5, "exclude"))
  for (s in settings) {
    out <- tempfile()
    status <- system2(py$python, c(script, samples, out, vapply(s, format, "", scientific = FALSE)),
                      env = paste0("PYTHONPATH=", shQuote(py$dir)))
    expect_identical(status, 0L)
    levels <- if (s[[7]] == 0) NULL else c(s[[7]], s[[8]])
    e <- suppressWarnings(qx_estimate(x, s[[1]], s[[2]], s[[3]], s[[4]], s[[5]], s[[6]], levels = levels,
                                      boundary = s[[9]]))
    n <- nrow(e)
    expect_gt(n, 0L)
    expect_identical(rows_bytes(e), readBin(paste0(out, ".rows"), "raw", n = file.size(paste0(out, ".rows"))))
    # The same columns, in the same order, with the same values (the float ones as doubles here).
    expect_identical(readLines(paste0(out, ".names")), names(e))
    columns <- matrix(readBin(paste0(out, ".columns"), "double", n = ncol(e) * n, endian = "little"), nrow = n)
    index <- qx_schema()$columns$index
    ours <- sapply(seq_along(e), function(k) as.double(e[[k]]) - index[k])
    expect_identical(unname(ours), columns)
    energy <- attr(e, "level_log2_energy")
    theirs <- matrix(readBin(paste0(out, ".energy"), "double", n = length(energy), endian = "little"),
                     nrow = n, byrow = TRUE)
    expect_identical(unname(energy), theirs)
  }
})
