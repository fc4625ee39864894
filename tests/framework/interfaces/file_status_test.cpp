// The file client's status codes, their texts and the handle tests; none
// of these talk to the server.
#include <gtest/gtest.h>

#include "file_interface.h"

namespace {

TEST(FileStatus, DetailedCodesMapToGeneralCodes)
{
    const uint32_t cases[][2] = {{0, 0},   {4, 4},   {5, 4},   {6, 4},   {9, 7},   {10, 8},
                                 {11, 10}, {29, 10}, {30, 11}, {31, 12}, {34, 14}, {41, 20},
                                 {44, 17}, {45, 18}, {48, 25}, {49, 1},  {60, 1},  {0xFFFFFFFF, 1}};
    for (const auto &pair : cases)
        EXPECT_EQ(FileIfaceStatusMap(pair[0]), pair[1]) << pair[0];
}

TEST(FileStatus, TextsOfBothCodeSets)
{
    EXPECT_STREQ(FileIfaceStatusDetailText(0), "Success");
    EXPECT_STREQ(FileIfaceStatusDetailText(11), "Filename has been truncated");
    EXPECT_STREQ(FileIfaceStatusDetailText(48), "General failure in storage device");
    EXPECT_STREQ(FileIfaceStatusDetailText(60), "Failure for unspecified reason");
    EXPECT_STREQ(FileIfaceStatusText(9), "Filename has been truncated");
    EXPECT_STREQ(FileIfaceStatusText(17), "Error reading from file or volume");
    EXPECT_STREQ(FileIfaceStatusText(25), "General failure in storage device");
    EXPECT_STREQ(FileIfaceStatusText(26), "Failure for unspecified reason");
    EXPECT_STREQ(FileIfaceStatusText(30), "Failure for unspecified reason");
}

TEST(FileStatus, ReturnWritesTheGeneralCodeWhenAsked)
{
    const fileStatusT status = {46, 7};
    uint32_t error = 0;
    FileIfaceStatusReturn(&status, &error);
    EXPECT_EQ(error, 23u);
    FileIfaceStatusReturn(&status, nullptr);
}

TEST(FileStatus, HandleValidity)
{
    EXPECT_TRUE(FileIfaceHandleIsInvalid({0x46696C01, 0xFFFFFFFF}));
    EXPECT_FALSE(FileIfaceHandleIsInvalid({0x46696C01, 0}));
    EXPECT_TRUE(FileIfaceHandleIsInvalid({0x46696C02, 0}));
    EXPECT_TRUE(FileIfaceHandleIsInvalid({0x46625301, 0}));
    EXPECT_FALSE(FileIfaceTextHandleIsInvalid({0x46696C02, 3}));
    EXPECT_TRUE(FileIfaceTextHandleIsInvalid({0x46696C01, 3}));
    EXPECT_TRUE(FileIfaceTextHandleIsInvalid({0x46696C02, 0xFFFFFFFF}));
    EXPECT_FALSE(FileIfaceRoutedHandleIsInvalid({0x46625301, 0}));
    EXPECT_TRUE(FileIfaceRoutedHandleIsInvalid({0x46625301, 0xFFFFFFFF}));
    EXPECT_FALSE(FileIfaceRoutedHandleIsInvalid({0x46696C01, 4}));
}

// Before the interface is found (or once it is given up) every operation
// fails with code 1 and sends nothing.
TEST(FileStatus, OperationsWithoutTheInterfaceFail)
{
    const BOOL wasInitialised = FileInterfaceUninitialise();
    EXPECT_FALSE(FileInterfaceUninitialise());
    uint32_t error = 0;
    EXPECT_FALSE(FileIfaceDelete("a.txt", &error));
    EXPECT_EQ(error, 1u);
    EXPECT_TRUE(FileIfaceHandleIsInvalid(FileIfaceOpen("a.txt", FILE_MODE_READ, &error)));
    EXPECT_EQ(error, 1u);
    uint8_t byte = 0;
    EXPECT_EQ(FileIfaceRead({FILE_HANDLE_TAG, 1}, &byte, 1, &error), 0u);
    EXPECT_EQ(error, 1u);
    if (wasInitialised)
        EXPECT_TRUE(FileInterfaceInitialise());
}

}  // namespace
