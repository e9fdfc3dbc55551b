#pragma once
// What one byte is, by the rules every layer shares. ASCII only: the standard
// library's versions follow the locale a window sets, and a byte of 0x80 and above
// is half of a GBK character, never a letter.

constexpr bool is_ascii_upper(char byte) {
    return byte >= 'A' && byte <= 'Z';
}
constexpr bool is_ascii_lower(char byte) {
    return byte >= 'a' && byte <= 'z';
}
constexpr bool is_ascii_letter(char byte) {
    return is_ascii_upper(byte) || is_ascii_lower(byte);
}
constexpr bool is_ascii_digit(char byte) {
    return byte >= '0' && byte <= '9';
}
constexpr bool is_ascii_alnum(char byte) {
    return is_ascii_letter(byte) || is_ascii_digit(byte);
}
constexpr char ascii_lower(char byte) {
    return is_ascii_upper(byte) ? static_cast<char>(byte - 'A' + 'a') : byte;
}
constexpr char ascii_upper(char byte) {
    return is_ascii_lower(byte) ? static_cast<char>(byte - 'a' + 'A') : byte;
}

// The bytes a GBK character is made of: a lead byte, then a trail byte of the
// two-byte form, or a digit, a lead and a digit for GB18030's four-byte form.
constexpr bool is_gbk_lead(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}
constexpr bool is_gbk_trail(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}
constexpr bool is_four_byte_digit(unsigned char byte) {
    return byte >= 0x30 && byte <= 0x39;
}
