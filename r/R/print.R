# How a result reads at the console: print shows what the rows are and the program's columns of the
# first rows (every column: as.data.frame(x)); summary gives the spread of the exponents over the
# windows, how often each wavelet's vanishing moments won, and how many windows have an interval.

qx_frame <- function(x) {  # the rows as a plain data.frame
  class(x) <- "data.frame"
  x
}

qx_described <- function(x) {
  s <- attr(x, "settings")
  if (is.null(s) || is.null(attr(x, "levels_used")))  # rows taken out of a result without its settings
    return(sprintf("%d window%s", nrow(x), if (nrow(x) == 1L) "" else "s"))
  sprintf("%d window%s of %d samples moved by %d, trend order %d, %d levels", nrow(x),
          if (nrow(x) == 1L) "" else "s", as.integer(s$window), as.integer(s$shift), as.integer(s$order),
          as.integer(attr(x, "levels_used")))
}

print.qx_estimate <- function(x, n = 6L, ...) {
  cat("<qx_estimate: ", qx_described(x), ">\n", sep = "")
  shown <- intersect(c("series", "timestamp", "time", "spectral", "hurst", "moments", "spectral_wls", "hurst_ci_low",
                       "hurst_ci_high"), names(x))
  if (nrow(x) > 0L) print(utils::head(qx_frame(x)[shown], n), ...)
  if (nrow(x) > n)
    cat(sprintf("... %d more rows; %d columns in all: names(x), as.data.frame(x)\n", nrow(x) - n, ncol(x)))
  invisible(x)
}

summary.qx_estimate <- function(object, ...) {
  frame <- qx_frame(object)
  exponents <- intersect(c("spectral", "hurst", "spectral_wls"), names(frame))
  structure(list(described = qx_described(object),
                 exponents = do.call(rbind, lapply(frame[exponents], function(v) {
                   c(stats::quantile(v, c(0, 0.25, 0.5, 0.75, 1), na.rm = TRUE, names = FALSE),
                     mean(v, na.rm = TRUE), sum(is.na(v)))
                 })),
                 moments = table(frame$moments, dnn = NULL),
                 intervals = sum(is.finite(frame$hurst_ci_low) & is.finite(frame$hurst_ci_high))),
            class = "summary.qx_estimate")
}

print.summary.qx_estimate <- function(x, digits = 4L, ...) {
  cat("<qx_estimate: ", x$described, ">\n\n", sep = "")
  if (!is.null(x$exponents) && nrow(x$exponents) > 0L) {
    table <- x$exponents
    colnames(table) <- c("Min.", "1st Qu.", "Median", "3rd Qu.", "Max.", "Mean", "NA's")
    print(signif(table, digits), ...)
  }
  if (length(x$moments)) {
    cat("\nvanishing moments of the chosen wavelet (windows):\n")
    print(x$moments, ...)
  }
  cat(sprintf("\n95%% interval of the weighted estimate in %d window%s\n", x$intervals,
              if (x$intervals == 1L) "" else "s"))
  invisible(x)
}
