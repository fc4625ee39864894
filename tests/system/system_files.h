// Files put onto a running unit's volumes: a client of the unit writes them
// through its file server, as any program of the unit would.
#pragma once

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "file_interface.h"
#include "system_client.h"

struct systemFileT {
    std::string name;  // with its device, "flash:/boot.cfg"
    std::string text;
};

// Creates (or replaces) each file with its text, in the order given, from
// one client of the unit; the client's checks decide the result.
inline ::testing::AssertionResult SystemFilesPut(
    const std::string &unitId, const std::vector<systemFileT> &files,
    std::chrono::milliseconds limit = std::chrono::seconds(40))
{
    const int result = SystemClientRun(
        unitId,
        [&files] {
            ASSERT_TRUE(FileInterfaceInitialise());
            for (const auto &[name, text] : files) {
                uint32_t error = 0;
                const fileHandleT handle =
                    FileIfaceOpen(name.c_str(), FILE_MODE_WRITE | FILE_MODE_CREATE, &error);
                ASSERT_FALSE(FileIfaceHandleIsInvalid(handle)) << name << ": " << error;
                const auto size = static_cast<uint32_t>(text.size());
                EXPECT_EQ(FileIfaceWrite(handle, text.data(), size, &error), size) << name;
                EXPECT_TRUE(FileIfaceClose(handle, &error)) << name;
            }
        },
        limit);
    if (result != 0)
        return ::testing::AssertionFailure() << "the client ended with " << result;
    return ::testing::AssertionSuccess();
}
