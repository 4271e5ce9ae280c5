// Fixed-point number text exactly as C's printf("%.Nf") prints it, without
// the cost of printf: the writers format millions of coordinates per run.
#pragma once

#include <cstddef>

// Longest text format_fixed can produce: sign, 39 integer digits of the
// largest float (or up to 309 of a double), the point and 9 decimals.
constexpr std::size_t fixed_text_max = 330;

// Writes v as printf("%.*f", decimals, v) does (decimals 0 to 9), including
// "-0.0000" for negative zero, "inf" and "nan"; returns the end of the text.
// [first, last) must hold at least fixed_text_max characters.
char *format_fixed(char *first, char *last, double v, int decimals);

// The same for a float promoted to double; small values take an exact
// integer path that gives the same digits faster.
char *format_fixed(char *first, char *last, float v, int decimals);
