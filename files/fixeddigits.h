#pragma once

// Writes non-negative whole numbers as decimal digits into a character
// buffer, zero-padded to a width. The table and the exports write several
// numbers for every reading of a full logger; a printf-style call per
// number costs more than everything else of a row.
namespace FixedDigits {

// Writes `value` (>= 0) with at least `width` digits at `out` and returns
// the position after the last digit. The buffer needs room for 20 digits
// or `width`, whichever is larger.
inline char *Put(char *out, unsigned long long value, int width = 1)
{
    char reversed[20];
    int count = 0;
    do {
        reversed[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int pad = count; pad < width; ++pad)
        *out++ = '0';
    while (count > 0)
        *out++ = reversed[--count];
    return out;
}

} // namespace FixedDigits
