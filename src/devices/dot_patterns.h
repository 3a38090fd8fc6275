// The dot patterns of filled boxes on the monochrome devices (Tektronix
// streams and the Kyocera printer): pattern p = colour mod 10, 1..9.
#pragma once

namespace tav {

// Nine 8 x 8 dot patterns of increasing density, one byte per row, most
// significant bit leftmost; row p - 1 is pattern p.
inline constexpr unsigned char kDotPatterns[9][8] = {
    {128, 0, 0, 0, 0, 0, 0, 0},         {128, 0, 0, 0, 8, 0, 0, 0},
    {128, 0, 0, 32, 0, 0, 4, 0},        {128, 8, 0, 0, 64, 4, 0, 0},
    {128, 16, 2, 0, 32, 0, 8, 1},       {128, 16, 2, 64, 8, 1, 32, 4},
    {170, 0, 85, 0, 170, 0, 85, 0},     {170, 85, 170, 85, 170, 85, 170, 85},
    {255, 255, 255, 255, 255, 255, 255, 255},
};

}  // namespace tav
