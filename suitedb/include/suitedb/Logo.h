#pragma once
// Company logos of the demo plant: small Windows bitmaps (BMP), drawn in
// code so that the demo database needs no picture files.

#include <cstdint>
#include <string_view>
#include <vector>

namespace suitedb {

struct Rgb {
    std::uint8_t r, g, b;
};

// A 120 × 64 pixel, 24-bit uncompressed BMP: a background with a border, a
// band and the company's initials (letters A to Z, up to four).
std::vector<std::uint8_t> makeLogoBmp(std::string_view initials, Rgb background, Rgb foreground);

} // namespace suitedb
