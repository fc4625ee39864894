// The unit the file shim's tests run on: the file server on the board
// model's blank flash and NVS in the test process (started once), the
// application's utilities as the command driver sets them up, and files
// made and read back through the file client directly, so that the shim
// is checked against what is really on the volume.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "cmd_driver.h"
#include "file_interface.h"
#include "file_server_test_unit.h"

class fileUnitTest : public cmdDriverTest {
protected:
    static void SetUpTestSuite()
    {
        cmdDriverTest::SetUpTestSuite();
        ASSERT_TRUE(fileservertest::Unit::Start());
    }

    // Writes the file with exactly these bytes (an empty text leaves an
    // empty file).
    static void Make(const std::string &name, const std::string &bytes)
    {
        uint32_t error = 0;
        const fileHandleT handle =
            FileIfaceOpen(name.c_str(), FILE_MODE_WRITE | FILE_MODE_CREATE, &error);
        ASSERT_FALSE(FileIfaceHandleIsInvalid(handle)) << name << " error " << error;
        EXPECT_EQ(FileIfaceWrite(handle, bytes.data(), bytes.size(), nullptr), bytes.size());
        EXPECT_TRUE(FileIfaceClose(handle, nullptr));
    }

    // The file's bytes ("" also when it cannot be opened).
    static std::string Content(const std::string &name)
    {
        const fileHandleT handle = FileIfaceOpen(name.c_str(), FILE_MODE_READ, nullptr);
        if (FileIfaceHandleIsInvalid(handle))
            return "";
        std::string bytes;
        char chunk[FILE_CHUNK_SIZE];
        for (uint32_t got; (got = FileIfaceRead(handle, chunk, sizeof chunk, nullptr)) != 0;)
            bytes.append(chunk, got);
        FileIfaceClose(handle, nullptr);
        return bytes;
    }
};
