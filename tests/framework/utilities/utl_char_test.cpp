#include <gtest/gtest.h>

#include <cctype>

#include "utl_char.h"

// The classes agree with the C library's in the "C" locale over 7-bit codes;
// other codes belong to no class and are not converted.
TEST(UtlChar, ClassesOverEveryCode)
{
    using Class = BOOL (*)(uint32_t);
    using Reference = int (*)(int);
    struct {
        const char *name;
        Class ours;
        Reference reference;
    } const classes[] = {
        {"hex digit", UtlCharIsHexDigit, isxdigit}, {"upper", UtlCharIsUpper, isupper},
        {"lower", UtlCharIsLower, islower},         {"alpha", UtlCharIsAlpha, isalpha},
        {"digit", UtlCharIsDigit, isdigit},         {"alnum", UtlCharIsAlnum, isalnum},
        {"space", UtlCharIsSpace, isspace},         {"punct", UtlCharIsPunct, ispunct},
        {"print", UtlCharIsPrint, isprint},         {"graph", UtlCharIsGraph, isgraph},
        {"cntrl", UtlCharIsCntrl, iscntrl},
    };
    for (uint32_t code = 0; code < 128; ++code) {
        for (const auto &c : classes)
            EXPECT_EQ(c.ours(code), c.reference(static_cast<int>(code)) != 0 ? TRUE : FALSE)
                << c.name << " " << code;
        EXPECT_EQ(UtlCharIsAscii(code), TRUE);
        EXPECT_EQ(UtlCharToUpper(code), static_cast<uint32_t>(toupper(static_cast<int>(code))));
        EXPECT_EQ(UtlCharToLower(code), static_cast<uint32_t>(tolower(static_cast<int>(code))));
        EXPECT_EQ(UtlCharToAscii(code), code);
    }
    for (uint32_t code : {128u, 0xC8u, 0xFFu, 0x141u, 0xFFFFFFC8u}) {
        for (const auto &c : classes)
            EXPECT_EQ(c.ours(code), FALSE) << c.name << " " << code;
        EXPECT_EQ(UtlCharIsAscii(code), FALSE);
        EXPECT_EQ(UtlCharToUpper(code), code);
        EXPECT_EQ(UtlCharToLower(code), code);
        EXPECT_EQ(UtlCharToAscii(code), code & 0x7F);
    }
}

TEST(UtlChar, ConversionHooksReturnTheirArgument)
{
    for (uint32_t code : {0u, 65u, 200u, 0xFFFFFFFFu}) {
        EXPECT_EQ(UtlCharConvert(code), code);
        EXPECT_EQ(UtlCharMap(code), code);
    }
}
