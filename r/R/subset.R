# Rows taken from a result keep their level data: `[` (and so head, tail and split, which take
# rows through it) and rbind carry the windows x levels matrices of the rows they keep, in their
# order, so that row k of the result and row k of each matrix stay the same window. Rows and
# columns at once (x[i, j]) give a plain selection without them, as data.frame's `[` does.

qx_level_matrices <- c("level_log2_energy", "level_count", "level_bias", "level_variance", "level_fit")

`[.qx_estimate` <- function(x, i, j, ..., drop) {
  rows <- nargs() - as.integer(!missing(drop)) >= 3L && !missing(i)  # x[i, ] or x[i, j]: rows picked
  value <- NextMethod()
  if (!is.data.frame(value)) return(value)  # a column taken out
  picked <- if (rows) stats::setNames(seq_len(nrow(x)), row.names(x))[i] else seq_len(nrow(x))
  # where data.frame's [ keeps the attributes (x[i, ], x[j]); x[i, j] drops them, as it did
  for (name in intersect(qx_level_matrices, names(attributes(value))))
    attr(value, name) <- attr(x, name)[unname(picked), , drop = FALSE]
  value
}

rbind.qx_estimate <- function(..., deparse.level = 1) {
  parts <- Filter(Negate(is.null), list(...))
  levels <- unique(vapply(parts, function(p) if (is.null(attr(p, "levels_used"))) NA_integer_
                                             else as.integer(attr(p, "levels_used")), 1L))
  if (length(levels) != 1L || is.na(levels))
    qx_stop("argument", sprintf(paste("the results have %s levels: rows are bound only from results with as many",
                                      "levels (the same window length)"), paste(levels, collapse = " and ")),
            sys.call())
  value <- do.call(rbind, lapply(parts, qx_frame))
  for (name in qx_level_matrices)
    attr(value, name) <- do.call(rbind, lapply(parts, attr, name))
  for (name in c("levels_used", "settings")) attr(value, name) <- attr(parts[[1L]], name)
  class(value) <- class(parts[[1L]])
  value
}
