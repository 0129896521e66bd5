library(testthat)
library(quorvelantix)

test_check("quorvelantix")
