# What a figure drew, read back from R's display list (recordPlot) rather than from pixels: each
# graphics call with its routine's name (C_plotXY for lines and points, C_polygon, C_text,
# C_title, C_axis, ...) and its arguments in order.
drawn <- function(expr) {
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  grDevices::dev.control("enable")
  force(expr)
  lapply(grDevices::recordPlot()[[1L]], function(call) {
    call <- as.list(call[[2L]])
    list(name = call[[1L]]$name, args = call[-1L])
  })
}

# The calls of one routine among what was drawn.
calls_of <- function(calls, name) Filter(function(call) identical(call$name, name), calls)

# The lines drawn (C_plotXY of type "l"): each a list of x, y, lty (a number: 1 solid, 2 dashed,
# 3 dotted) and col.
drawn_lines <- function(calls) {
  lapply(Filter(function(call) identical(call$args[[2L]], "l"), calls_of(calls, "C_plotXY")), function(call) {
    lty <- call$args[[4L]]
    list(x = call$args[[1L]]$x, y = call$args[[1L]]$y, col = call$args[[5L]],
         lty = if (is.character(lty)) match(lty, c("solid", "dashed", "dotted")) else as.integer(lty))
  })
}

# Every text drawn (labels of C_text, titles, margin texts), as one character vector.
drawn_texts <- function(calls) {
  unlist(lapply(calls, function(call) switch(call$name,
    C_text = as.character(call$args[[2L]]),
    C_title = unlist(lapply(call$args[1:4], function(a) if (is.character(a)) a)),
    C_mtext = as.character(call$args[[1L]]),
    NULL)))
}
