#pragma once
// One GB18030 mapping, used in both directions, so that every Unicode character
// encodes to bytes that decode to that same character, and every code the program
// decodes encodes back to the same bytes.
//
// The two-byte codes and the four-byte codes of the Basic Multilingual Plane come
// from the system's converter (iconv), read in decoding direction only; a code
// that names a character another code already took stays undecodable. The
// converter leaves a few characters without any code (private-use characters whose
// two-byte codes moved to standard characters); they take, in order, the four-byte
// codes the converter leaves undefined, then the four-byte codes of the characters
// above the BMP that a two-byte code names. The planes above use GB18030's
// arithmetic four-byte codes.

#include <cstdint>
#include <string>

// The character a two-byte code (lead 0x81..0xFE, trail 0x40..0xFE but 0x7F)
// names, or 0.
char32_t gb18030_two_byte(unsigned char lead, unsigned char trail);
// The character a four-byte code (b1 0x81..0xFE, b2 0x30..0x39, b3 0x81..0xFE,
// b4 0x30..0x39) names, or 0.
char32_t gb18030_four_byte(const unsigned char bytes[4]);
// Appends the bytes of a character from U+0080 to U+10FFFF, surrogates excluded;
// false, appending nothing, for anything else.
bool append_gb18030(std::string& out, char32_t code_point);
