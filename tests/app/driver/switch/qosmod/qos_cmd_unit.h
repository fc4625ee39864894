// The QoS commands through the command processor: lines typed at the
// console (a manager session unless the test says otherwise) of the QoS
// module test board, with the classifier rules emptied before and after.
#pragma once

#include <vector>
#include <functional>
#include <memory>
#include <string>

#include "classcmd.h"
#include "cmd_driver.h"
#include "qos_module_unit.h"

// What the chip answers a message, as the module fixture's Answer takes it.
using qosCmdAnswerT = std::function<int32_t(uint32_t instance, const swmxQosInfoT &info)>;

// Refuses the n-th addition of the parameter that instance 0 is asked for.
inline qosCmdAnswerT qosCmdRefuseAdd(uint32_t parameter, uint32_t n)
{
    auto seen = std::make_shared<uint32_t>(0);
    return [seen, parameter, n](uint32_t instance, const swmxQosInfoT &info) -> int32_t {
        if (instance != 0 || info.action != SWMX_QOS_ADD || info.parameter != parameter)
            return 0;
        return ++*seen == n ? -1 : 0;
    };
}

class qosCmdTest : public qosModuleTest {
protected:
    void SetUp() override
    {
        qosModuleTest::SetUp();
        classInit();
        cmdDriverDiscard();
    }
    void TearDown() override
    {
        qosModuleTest::TearDown();
        classInit();
    }
    // What the console printed for the line.
    static std::string Run(const std::string &line, uint8_t privilege = 2)
    {
        cmdDriverLineT how;
        how.privilege = privilege;
        return cmdDriverRun(line, how).text();
    }
    // Lines that must each succeed.
    static void Ok(const std::vector<std::string> &lines)
    {
        for (const std::string &line : lines) {
            const std::string said = Run(line);
            EXPECT_NE(said.find("Operation successful"), std::string::npos) << line << said;
        }
    }
    static bool Says(const std::string &said, const std::string &text)
    {
        return said.find(text) != std::string::npos;
    }
    // How often the text stands in what was said.
    static size_t Count(const std::string &said, const std::string &text)
    {
        size_t count = 0;
        for (size_t at = said.find(text); at != std::string::npos; at = said.find(text, at + 1))
            ++count;
        return count;
    }
};
