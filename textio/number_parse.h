// Internal: conversion of one free-format value (the characters between separators)
// to a 32-bit integer or float. No heap allocation for values of up to 200 characters;
// longer ones (any number of digits) are converted through one temporary string.
// Each returns 0, 59 (a character that cannot belong to a number) or 64 (the value
// does not fit its target); the target is written only on 0.
#pragma once

#include <cstdint>
#include <string_view>

namespace textio::detail {

// Integer target: digits taken unchanged; with a decimal point or an exponent the exact
// decimal value is cut toward zero. Beyond the 32-bit range: 64.
int parseInteger(std::string_view text, std::int32_t& value);

// Float target: the nearest 32-bit float (ties to even). A value that rounds beyond the
// largest finite float is 64; one that rounds below the smallest subnormal gives a zero
// with the value's sign.
int parseReal(std::string_view text, float& value);

}  // namespace textio::detail
