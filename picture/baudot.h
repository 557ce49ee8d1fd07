// The Baudot teleprinter's repertoire and the filter that maps any 8-bit
// character onto it.
#pragma once

// Line control in a picture file.
inline constexpr int kBaudotCr = 13;
inline constexpr int kBaudotLf = 10;

// The marks that stand for CR and LF in the text the picture editor shows.
inline constexpr char kCrMark = '<';
inline constexpr char kLfMark = '^';

// The character's repertoire form: itself for LF, CR, the blank, the digits,
// the capitals and ! " # $ & ' ( ) , - . / : ; ?; the capital for a lower-case
// letter; CR for '<' and LF for '^'; 0 for everything else, every code from
// 128 to 255 (also passed as a negative signed character) among them.
int BaudotFilter(int c);
