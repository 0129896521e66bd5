# The package's own vignette engine, quorvelantix::markdown, with base R alone: a Markdown page
# (the R page of the project's docs, docs/r.md, which scripts/build-r-package puts into
# vignettes/) becomes one HTML file. Every ```r block is run in order, in one environment, as
# the page stands: the code is shown with R's prompts, then what it prints, its warnings and
# messages, and its figures (PNG, embedded). An error in a block fails the build. The Markdown
# taken is what the page uses: headings, paragraphs, lists of "- " items, tables, fenced and
# indented code, inline code, emphasis and links (relative links keep their text alone: the
# other pages are not in the package); HTML comments are left out.

.onLoad <- function(libname, pkgname) {
  tools::vignetteEngine("markdown", weave = qx_weave_markdown, tangle = qx_tangle_markdown,
                        pattern = "[.]md$", package = pkgname)
}

qx_weave_markdown <- function(file, ..., encoding = "UTF-8", quiet = FALSE) {
  lines <- readLines(file, encoding = "UTF-8", warn = FALSE)
  output <- sub("[.]md$", ".html", basename(file))
  title <- sub("^#\\s+", "", grep("^#\\s", lines, value = TRUE)[1L])
  env <- new.env(parent = globalenv())
  body <- qx_markdown_blocks(lines, function(code) qx_run_block(code, env))
  writeLines(c("<!DOCTYPE html>", "<html><head><meta charset=\"utf-8\">",
               paste0("<title>", qx_html_escape(title), "</title>"), "<style>",
               "body { max-width: 52em; margin: 2em auto; font-family: sans-serif; line-height: 1.45; }",
               "pre { background: #f5f5f5; padding: 0.6em; overflow-x: auto; } pre.output { background: #fff; }",
               "table { border-collapse: collapse; font-size: 0.9em; } td, th { border: 1px solid #ccc; padding: 0.3em; }",
               "img { max-width: 100%; }", "</style></head><body>", body, "</body></html>"),
             output, useBytes = TRUE)
  output
}

qx_tangle_markdown <- function(file, ..., encoding = "UTF-8", quiet = FALSE) {
  lines <- readLines(file, encoding = "UTF-8", warn = FALSE)
  code <- character()
  qx_markdown_blocks(lines, function(block) {
    code <<- c(code, block, "")
    character()
  })
  output <- sub("[.]md$", ".R", basename(file))
  writeLines(code, output, useBytes = TRUE)
  output
}

# The HTML of the page's lines; run(code) gives the HTML of a ```r block.
qx_markdown_blocks <- function(lines, run) {
  html <- character()
  paragraph <- character()
  k <- 1L
  n <- length(lines)
  flush <- function() {
    if (length(paragraph)) html <<- c(html, paste0("<p>", qx_inline(paste(paragraph, collapse = " ")), "</p>"))
    paragraph <<- character()
  }
  while (k <= n) {
    line <- lines[k]
    if (grepl("^\\s*<!--", line)) {  # a comment, to its end
      while (k <= n && !grepl("-->", lines[k])) k <- k + 1L
      k <- k + 1L
      next
    }
    if (grepl("^```", line)) {
      flush()
      language <- sub("^```\\s*", "", line)
      end <- k + 1L
      while (end <= n && !grepl("^```\\s*$", lines[end])) end <- end + 1L
      code <- lines[seq_len(end - k - 1L) + k]
      html <- c(html, if (language == "r") run(code) else qx_pre(code))
      k <- end + 1L
      next
    }
    if (grepl("^#{1,6}\\s", line)) {
      flush()
      level <- nchar(sub("\\s.*", "", line))
      html <- c(html, sprintf("<h%d>%s</h%d>", level, qx_inline(sub("^#+\\s+", "", line)), level))
    } else if (grepl("^\\|", line)) {
      flush()
      end <- k
      while (end + 1L <= n && grepl("^\\|", lines[end + 1L])) end <- end + 1L
      html <- c(html, qx_table(lines[k:end]))
      k <- end
    } else if (grepl("^- ", line)) {
      flush()
      items <- character()
      while (k <= n && grepl("^(- |  \\S)", lines[k])) {
        if (startsWith(lines[k], "- ")) items <- c(items, sub("^- ", "", lines[k]))
        else items[length(items)] <- paste(items[length(items)], trimws(lines[k]))
        k <- k + 1L
      }
      html <- c(html, "<ul>", paste0("<li>", vapply(items, qx_inline, ""), "</li>"), "</ul>")
      next
    } else if (grepl("^    ", line) && !length(paragraph)) {
      end <- k
      while (end + 1L <= n && grepl("^    ", lines[end + 1L])) end <- end + 1L
      html <- c(html, qx_pre(sub("^    ", "", lines[k:end])))
      k <- end
    } else if (!nzchar(trimws(line))) {
      flush()
    } else {
      paragraph <- c(paragraph, trimws(line))
    }
    k <- k + 1L
  }
  flush()
  html
}

qx_html_escape <- function(text) {
  gsub(">", "&gt;", gsub("<", "&lt;", gsub("&", "&amp;", text, fixed = TRUE), fixed = TRUE), fixed = TRUE)
}

qx_pre <- function(lines, class = NULL) {
  if (!length(lines)) return(character())
  paste0(if (is.null(class)) "<pre>" else sprintf("<pre class=\"%s\">", class),
         paste(qx_html_escape(lines), collapse = "\n"), "</pre>")
}

# Inline Markdown: code spans first (their text taken as it is), then links, then emphasis.
qx_inline <- function(text) {
  spans <- regmatches(text, gregexpr("`[^`]+`", text))[[1L]]
  others <- regmatches(text, gregexpr("`[^`]+`", text), invert = TRUE)[[1L]]
  others <- vapply(others, function(t) {
    t <- qx_html_escape(t)
    t <- gsub("\\[([^]]+)\\]\\((https?://[^)]+)\\)", "<a href=\"\\2\">\\1</a>", t)
    t <- gsub("\\[([^]]+)\\]\\([^)]+\\)", "\\1", t)
    gsub("\\*\\*([^*]+)\\*\\*", "<strong>\\1</strong>", t)
  }, "", USE.NAMES = FALSE)
  codes <- if (length(spans)) paste0("<code>", qx_html_escape(substr(spans, 2L, nchar(spans) - 1L)), "</code>")
  paste0(others, c(codes, ""), collapse = "")
}

qx_table <- function(rows) {
  cells <- lapply(rows, function(row) {
    row <- gsub("\\\\\\|", "\001", sub("^\\|", "", sub("\\|\\s*$", "", row)))
    trimws(gsub("\001", "|", strsplit(row, "|", fixed = TRUE)[[1L]], fixed = TRUE))
  })
  line <- function(cells, tag) paste0("<tr>", paste0("<", tag, ">", vapply(cells, qx_inline, ""), "</", tag, ">",
                                                     collapse = ""), "</tr>")
  body <- if (length(cells) > 2L) vapply(cells[-(1:2)], line, "", tag = "td") else character()
  c("<table>", line(cells[[1L]], "th"), body, "</table>")
}

# A ```r block run expression by expression: each shown with R's prompts, then its output,
# warnings and messages, then the figures it drew.
qx_run_block <- function(code, env) {
  expressions <- parse(text = code, keep.source = TRUE)
  sources <- attr(expressions, "srcref")
  html <- character()
  figures <- tempfile("figures")
  dir.create(figures)
  on.exit(unlink(figures, recursive = TRUE))
  for (k in seq_along(expressions)) {
    source <- as.character(sources[[k]])
    html <- c(html, qx_pre(paste0(c("> ", rep("+ ", length(source) - 1L)), source)))
    grDevices::png(file.path(figures, sprintf("%03d-%%03d.png", k)), width = 720, height = 540, res = 96)
    notes <- character()
    printed <- withCallingHandlers(
      utils::capture.output({
        value <- withVisible(eval(expressions[[k]], env))
        if (value$visible) print(value$value)
      }),
      warning = function(w) {
        notes <<- c(notes, paste("Warning:", conditionMessage(w)))
        invokeRestart("muffleWarning")
      },
      message = function(m) {
        notes <<- c(notes, sub("\n$", "", conditionMessage(m)))
        invokeRestart("muffleMessage")
      })
    grDevices::dev.off()
    html <- c(html, qx_pre(c(printed, notes), "output"))
    for (png in sort(list.files(figures, sprintf("^%03d-.*[.]png$", k), full.names = TRUE)))
      html <- c(html, sprintf("<p><img src=\"data:image/png;base64,%s\" alt=\"figure\"></p>",
                              qx_base64(readBin(png, "raw", file.size(png)))))
  }
  html
}

qx_base64 <- function(bytes) {
  alphabet <- c(LETTERS, letters, 0:9, "+", "/")
  pad <- (3L - length(bytes) %% 3L) %% 3L
  b <- matrix(c(as.integer(bytes), integer(pad)), nrow = 3L)
  v <- b[1L, ] * 65536L + b[2L, ] * 256L + b[3L, ]
  chars <- alphabet[rbind(v %/% 262144L, v %/% 4096L %% 64L, v %/% 64L %% 64L, v %% 64L) + 1L]
  if (pad) chars[length(chars) - seq_len(pad) + 1L] <- "="
  paste(chars, collapse = "")
}
