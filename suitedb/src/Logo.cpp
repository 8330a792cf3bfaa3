/*
 * Draws a 120 × 64 logo of up to four capital initials and returns it as the bytes of an
 * uncompressed 24-bit BMP file. makeLogoBmp first paints a top-down pixel array: the background
 * fill, a two-pixel frame, a one-pixel band, then each letter's 5 × 7 glyph from kGlyphs enlarged
 * kScale times. It then writes the 14-byte file header and the 40-byte info header through putLe16
 * and putLe32, followed by the rows from bottom to top.
 */
#include "suitedb/Logo.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace suitedb {

namespace {

constexpr int kWidth = 120;   // pixels
constexpr int kHeight = 64;   // pixels
// With a scale of 5, a glyph covers 25 × 35 pixels; starting at row 8, letters fill rows 8 to 42,
// above the band at row 54.
constexpr int kScale = 5;     // each glyph dot is 5 × 5 pixels

// 5 × 7 dot glyphs of the capital letters, one row per byte, bit 4 leftmost.
constexpr std::array<std::array<std::uint8_t, 7>, 26> kGlyphs{{
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}, // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}, // C
    {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}, // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}, // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}, // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}, // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}, // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}, // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}, // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}, // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}, // M
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}, // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}, // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}, // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}, // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}, // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}, // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}, // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}, // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}, // X
    {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}, // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}, // Z
}};

// Writes the low byte first, as BMP headers store every multi-byte field little-endian.
void putLe16(std::vector<std::uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

// Splits the value into two 16-bit halves and writes the low half first, so 23094 gives bytes 0x36
// 0x5A 0x00 0x00.
void putLe32(std::vector<std::uint8_t>& out, unsigned v)
{
    putLe16(out, v & 0xffff);
    putLe16(out, (v >> 16) & 0xffff);
}

} // namespace

std::vector<std::uint8_t> makeLogoBmp(std::string_view initials, Rgb background, Rgb foreground)
{
    // Picture in top-down order; the file stores rows bottom-up.
    std::array<std::array<Rgb, kWidth>, kHeight> px{};
    for (auto& row : px)
        row.fill(background);
    for (int x = 0; x < kWidth; ++x) {
        px[0][static_cast<std::size_t>(x)] = px[1][static_cast<std::size_t>(x)] = foreground;
        px[kHeight - 1][static_cast<std::size_t>(x)] = px[kHeight - 2][static_cast<std::size_t>(x)] = foreground;
        px[kHeight - 10][static_cast<std::size_t>(x)] = foreground;  // a band under the letters
    }
    for (int y = 0; y < kHeight; ++y) {
        px[static_cast<std::size_t>(y)][0] = px[static_cast<std::size_t>(y)][1] = foreground;
        px[static_cast<std::size_t>(y)][kWidth - 1] = px[static_cast<std::size_t>(y)][kWidth - 2] = foreground;
    }

    // Only the first four characters are drawn; an empty string draws no letter.
    const std::size_t letters = std::min<std::size_t>(initials.size(), 4);
    const int glyphWidth = 5 * kScale, gap = kScale;
    // Four letters need 4 × 25 + 3 × 5 = 115 pixels, so left starts at 2, just inside the frame;
    // two letters need 55 and start at 32.
    const int textWidth = static_cast<int>(letters) * glyphWidth + (static_cast<int>(letters) - 1) * gap;
    int left = (kWidth - textWidth) / 2;
    const int top = 8;
    for (std::size_t i = 0; i < letters; ++i, left += glyphWidth + gap) {
        const char c = initials[i];
        // A character outside A to Z, lowercase included, is left blank but still takes its slot,
        // so the others keep their places.
        if (c < 'A' || c > 'Z')
            continue;
        const auto& glyph = kGlyphs[static_cast<std::size_t>(c - 'A')];
        // In row gy, bit 0x10 >> gx lights column gx: A's top row 0x0E lights columns 1 to 3.
        for (int gy = 0; gy < 7; ++gy)
            for (int gx = 0; gx < 5; ++gx)
                if (glyph[static_cast<std::size_t>(gy)] & (0x10 >> gx))
                    for (int dy = 0; dy < kScale; ++dy)
                        for (int dx = 0; dx < kScale; ++dx)
                            px[static_cast<std::size_t>(top + gy * kScale + dy)][static_cast<std::size_t>(left + gx * kScale + dx)]
                                = foreground;
    }

    // For 120 pixels a row is 360 bytes, already a multiple of 4, so no padding is written.
    const unsigned rowBytes = (kWidth * 3 + 3) / 4 * 4;  // rows padded to 4 bytes
    const unsigned imageBytes = rowBytes * kHeight;
    std::vector<std::uint8_t> out;
    out.reserve(54 + imageBytes);
    // BITMAPFILEHEADER
    out.push_back('B');
    out.push_back('M');
    // File size: 54 header bytes plus 360 × 64 = 23040 pixel bytes gives 23094.
    putLe32(out, 54 + imageBytes);
    putLe32(out, 0);
    // Pixel data starts right after the 14 + 40 header bytes.
    putLe32(out, 54);
    // BITMAPINFOHEADER
    putLe32(out, 40);
    putLe32(out, kWidth);
    // A positive height tells readers the rows are stored bottom-up.
    putLe32(out, kHeight);
    putLe16(out, 1);        // planes
    putLe16(out, 24);       // bits per pixel
    putLe32(out, 0);        // no compression
    putLe32(out, imageBytes);
    putLe32(out, 2835);     // 72 dpi, in pixels per metre
    putLe32(out, 2835);
    putLe32(out, 0);
    putLe32(out, 0);
    // Starting from the last row of the array turns the top-down picture into the bottom-up order
    // the positive height declares.
    for (int y = kHeight - 1; y >= 0; --y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgb& p = px[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            // BMP stores each pixel as blue, green, red.
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
        }
        for (unsigned pad = kWidth * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return out;
}

} // namespace suitedb
