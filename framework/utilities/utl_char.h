// Character classes and case conversions of the framework. A character is
// its code as an unsigned number; codes outside 0..127 belong to no class
// and are returned unchanged by the conversions.
#pragma once

#include "utl_types.h"

uint32_t UtlCharToUpper(uint32_t character);  // 'a'..'z' to 'A'..'Z'
uint32_t UtlCharToLower(uint32_t character);  // 'A'..'Z' to 'a'..'z'
uint32_t UtlCharToAscii(uint32_t character);  // the low 7 bits

BOOL UtlCharIsHexDigit(uint32_t character);  // 0-9, a-f, A-F
BOOL UtlCharIsUpper(uint32_t character);
BOOL UtlCharIsLower(uint32_t character);
BOOL UtlCharIsAlpha(uint32_t character);
BOOL UtlCharIsDigit(uint32_t character);
BOOL UtlCharIsAlnum(uint32_t character);
BOOL UtlCharIsSpace(uint32_t character);  // space and codes 9..13
BOOL UtlCharIsPunct(uint32_t character);  // codes 33..47, 58..64, 91..96, 123..126
BOOL UtlCharIsPrint(uint32_t character);  // codes 32..126
BOOL UtlCharIsGraph(uint32_t character);  // codes 33..126
BOOL UtlCharIsCntrl(uint32_t character);  // codes below 32, and 127
BOOL UtlCharIsAscii(uint32_t character);  // codes below 128

// The per-character hooks of the converting copies (UtlStringCopyConverted
// and its bounded forms use the first, UtlStringCopyMapped the second). Both
// return the character unchanged in this system.
uint32_t UtlCharConvert(uint32_t character);
uint32_t UtlCharMap(uint32_t character);
