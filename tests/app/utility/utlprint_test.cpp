#include <gtest/gtest.h>

#include "utlprint.h"

TEST(UtlPrint, FormatsIntoTheHandlesCapture)
{
    utlPrintCaptureTake(3);
    utlPrintCaptureTake(4);
    EXPECT_EQ(utlPrint(3, "%u buffers on %s\r\n", 51u, "list"), 20u);
    EXPECT_EQ(utlPrint(4, "%X", 0x1Fu, 4), 4u);
    EXPECT_EQ(utlPrint(3, "%U|", 7u, 3), 4u);
    EXPECT_EQ(utlPrintCaptureTake(3), "51 buffers on list\r\n  7|");
    EXPECT_EQ(utlPrintCaptureTake(4), "001F");
    EXPECT_EQ(utlPrintCaptureTake(3), "");
}

TEST(UtlPrint, LongOutputIsKeptWhole)
{
    utlPrintCaptureTake(5);
    EXPECT_EQ(utlPrint(5, "%r!", '-', 3000), 3001u);
    const std::string text = utlPrintCaptureTake(5);
    EXPECT_EQ(text.size(), 3001u);
    EXPECT_EQ(text.back(), '!');
}

TEST(UtlPrint, HandlesFromTheLimitPrintNothing)
{
    EXPECT_EQ(utlPrint(UTL_PRINT_HANDLE_LIMIT, "text"), 0u);
    EXPECT_EQ(utlPrint(0xFFFFFFFF, "text"), 0u);
    EXPECT_EQ(utlPrintCaptureTake(UTL_PRINT_HANDLE_LIMIT), "");
    EXPECT_EQ(utlPrint(UTL_PRINT_HANDLE_LIMIT - 1, "x"), 1u);
    EXPECT_EQ(utlPrintCaptureTake(UTL_PRINT_HANDLE_LIMIT - 1), "x");
}
