// Unit information records of I2C controllers (class 8) and I2C devices
// (class 11) as the board data holds them, for the I2C service's tests.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "utl_wire.h"

struct i2cTestStepT {
    uint32_t switchId;
    uint32_t registerIndex;
    uint32_t on;
    uint32_t off;
    const char *name = "MUX";
};

// A component record: length, a class word, instance, class, name.
inline std::vector<uint8_t> I2cTestRecordStart(uint32_t length, uint32_t instance,
                                               uint32_t componentClass, const std::string &name)
{
    std::vector<uint8_t> record(length);
    UtlWirePutU32(record.data(), length);
    UtlWirePutU32(record.data() + 8, instance);
    UtlWirePutU32(record.data() + 12, componentClass);
    memcpy(record.data() + 28, name.c_str(), name.size());
    return record;
}

// A 92-byte controller record.
inline std::vector<uint8_t> I2cTestControllerRecord(uint32_t instance, const std::string &name,
                                                    uint32_t type, uint32_t divider,
                                                    uint32_t vector)
{
    std::vector<uint8_t> record = I2cTestRecordStart(92, instance, 8, name);
    UtlWirePutU32(record.data() + 80, divider);
    UtlWirePutU32(record.data() + 84, type);
    UtlWirePutU32(record.data() + 88, vector);
    return record;
}

// A 952-byte device record with its route entries from byte 152.
inline std::vector<uint8_t> I2cTestDeviceRecord(uint32_t instance, const std::string &name,
                                                uint32_t controller, uint32_t address,
                                                const std::vector<i2cTestStepT> &route,
                                                uint32_t length = 952)
{
    std::vector<uint8_t> record = I2cTestRecordStart(length, instance, 11, name);
    UtlWirePutU32(record.data() + 88, controller);
    UtlWirePutU32(record.data() + 148, address);
    uint32_t at = 152;
    for (const i2cTestStepT &step : route) {
        if (at + 80 > length)
            break;
        UtlWirePutU32(record.data() + at, step.switchId);
        UtlWirePutU32(record.data() + at + 4, step.on);
        UtlWirePutU32(record.data() + at + 8, step.off);
        UtlWirePutU32(record.data() + at + 20, step.registerIndex);
        memcpy(record.data() + at + 28, step.name, strlen(step.name));
        at += 80;
    }
    return record;
}
