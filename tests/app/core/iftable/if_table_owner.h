// A test owner layer for the interface table: it creates records as the
// switch ports and VLANs do, names them, claims them, and sets up a pool
// large enough for every interface the table can hold.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "cmd_driver.h"
#include "if_table.h"
#include "mono.h"

// Module id of the test owner layer.
inline constexpr uint32_t IF_TEST_OWNER = 87;
// Buffers for 4,500 records (one a block) and the rest of the application.
inline constexpr uint32_t IF_TEST_POOL_BUFFERS = 9000;

inline ifRecordT *ifTestCreate(const std::string &name, uint32_t type = IF_TYPE_ISO88023,
                               uint32_t speed = 100000000)
{
    ifRecordT *record = ifCreate();
    std::memcpy(record->ifName, name.data(), name.size());
    record->ifNameLength = static_cast<uint32_t>(name.size());
    std::memcpy(record->ifDescr, name.data(), name.size());
    record->ifDescrLength = static_cast<uint32_t>(name.size());
    record->ifType = type;
    record->ifSpeed = speed;
    return record;
}

// Each test starts with an empty table; the pool is made large first.
class ifTableTest : public cmdDriverTest {
protected:
    static void SetUpTestSuite()
    {
        monoAppBufferPoolCreate(IF_TEST_POOL_BUFFERS);
        cmdDriverTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        ifTableInit();
    }
};
