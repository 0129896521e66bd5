// The two-line banner. Each line is held as 70 codes of 16 bits; character k of a line
// is the low 8 bits of (code k minus the line's constant), rebuilt at every call.
#pragma once

#include <array>
#include <cstddef>

inline constexpr std::size_t kBannerWidth = 70;

// Line 1 or 2 of the banner, rebuilt from its codes.
std::array<char, kBannerWidth> rebuildBannerLine(int line);

// Writes the two banner lines to the console, each as one free-format record of
// 70 one-character texts.
void AU();
