// The banner: two lines of 70 characters held as 16-bit codes, never as plain text in
// the program. The codes are made at compile time from the wording below: code k is
// character k plus the line's constant plus a position-dependent multiple of 256, so
// only the low 8 bits of (code k - constant) give the character back.
#include "driver/banner.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "textio/channels.h"
#include "textio/free_write.h"
#include "textio/trace.h"

namespace {

using Codes = std::array<std::uint16_t, kBannerWidth>;

struct BannerLine {
    Codes codes;
    int constant;
};

consteval BannerLine encode(std::string_view text, int constant, int salt) {
    if (text.size() != kBannerWidth) throw "a banner line holds exactly 70 characters";
    BannerLine line{{}, constant};
    for (std::size_t k = 0; k < kBannerWidth; ++k) {
        const int highByte = static_cast<int>((k * 37 + static_cast<std::size_t>(salt)) % 89);
        line.codes[k] = static_cast<std::uint16_t>(static_cast<unsigned char>(text[k]) + constant + 256 * highByte);
    }
    return line;
}

constexpr BannerLine kBanner[2] = {
    encode("***  Quorvelantix: moving-window wavelet analysis of time series   ***", 0x3A7, 11),
    encode("***  Spectral and Hurst exponents by the best orthogonal wavelet   ***", 0x51C, 53),
};

}  // namespace

std::array<char, kBannerWidth> rebuildBannerLine(int line) {
    const BannerLine& source = kBanner[line - 1];
    std::array<char, kBannerWidth> text{};
    for (std::size_t k = 0; k < kBannerWidth; ++k) {
        text[k] = static_cast<char>((static_cast<int>(source.codes[k]) - source.constant) & 0xFF);
    }
    return text;
}

void AU() {
    textio::Frame frame;
    for (int line = 1; line <= 2; ++line) {
        const std::array<char, kBannerWidth> text = rebuildBannerLine(line);
        std::vector<textio::Item> items;
        items.reserve(kBannerWidth);
        for (const char& c : text) items.emplace_back(std::string_view(&c, 1));
        textio::writeFree(textio::kConsoleOut, items);
    }
}
