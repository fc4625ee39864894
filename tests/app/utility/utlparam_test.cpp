// The parameter parser on a command table shaped like PING's: positional
// values, the assignment-operator setting, operators, privilege, the type
// parsers' conversions and messages, and the callbacks' order.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cmd.h"
#include "cmd_driver.h"
#include "utlcmd.h"
#include "utlparam.h"

namespace {

constexpr uint16_t SESSION = 21;

// One call of the store callback.
struct storedT {
    uint8_t id;
    int32_t present;
    std::vector<uint8_t> bytes;
    uint32_t op;
};
std::vector<storedT> stored;
int executed = 0;
int ended = 0;

int32_t store(cmdContextT *, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size,
              uint32_t op)
{
    storedT call{param->id, present, {}, op};
    if (value != nullptr && size > 0) {
        const auto *bytes = static_cast<const uint8_t *>(value);
        call.bytes.assign(bytes, bytes + size);
    }
    stored.push_back(call);
    return 1;
}

int32_t execute(cmdContextT *, const utlCmdRecordT *)
{
    ++executed;
    return 1;
}

void end(cmdContextT *) { ++ended; }

const utlKeywordT tosKeywords[] = {
    {"\001LOW", 0, 0, 1},
    {"\001HIGH", 0, 2, 2},
    {"\001SECRET", 0, 3, 3},
    {nullptr, 0, 0, 0},
};

const utlCmdPeriodLimitsT waitLimits = {UTL_CMD_PERIOD_MS, 0, 1000};
const utlCmdRateLimitsT rateLimits = {5, 0, 16000000};  // kbps

constexpr uint32_t MIN = UTL_CMD_PARAM_MIN;
constexpr uint32_t MAX = UTL_CMD_PARAM_MAX;
constexpr uint32_t REQUIRED = UTL_CMD_PARAM_VALUE_REQUIRED;

const utlCmdParamT pingParams[] = {
    {"\004PING", 1, 0, 20, 0, UTL_CMD_PARAM_NO_VALUE, {}, 0, 0, nullptr, nullptr},
    {"", 0, 0, 4, 1, 0, {}, 0, 0, nullptr, nullptr},
    {"\001NUMBER", 0, 0, 0, 2, REQUIRED | MIN | MAX, {}, 1, 1000, "Number of packets", nullptr},
    {"\001DELAY", 0, 0, 0, 3, REQUIRED | UTL_CMD_PARAM_OPERATORS, {}, 0, 0, "Delay between packets", nullptr},
    {"\001SIZE", 0, 0, 0, 4, REQUIRED, {}, 0, 0, "Packet size", nullptr},
    {"\001PORTS", 0, 0, 18, 5, REQUIRED | MAX, utlCmdParamArgT(static_cast<uint32_t>('-')), 0, 100, nullptr,
     nullptr},
    {"\001OFFSET", 0, 0, 31, 6, REQUIRED | MIN, {}, static_cast<uint32_t>(-3), 0, nullptr, nullptr},
    {"\001TOS", 0, 0, 9, 7, 0, tosKeywords, 0, 0, "Type of service", nullptr},
    {"\003NAME", 0, 0, 2, 8, MIN | MAX | UTL_CMD_PARAM_CHAR_CLASSES, utlCmdParamArgT(0x100u), 2, 5, nullptr,
     nullptr},
    {"\001ADMIN", 0, 2, 0, 9, 0, {}, 0, 0, "Administrator's option", nullptr},
    {"\001WIZARD", 0, 3, 0, 10, 0, {}, 0, 0, "Hidden option", nullptr},
    {"\002CIDR", 0, 0, 32, 12, REQUIRED, {}, 0, 0, nullptr, nullptr},
    {"\002LIST", 0, 0, 33, 13, REQUIRED, {}, 0, 0, nullptr, nullptr},
    {"\002ADDR", 0, 0, 35, 14, REQUIRED, tosKeywords, 0, 0, nullptr, nullptr},
    {"\002WAIT", 0, 0, 46, 15, REQUIRED, utlCmdParamArgT(static_cast<const void *>(&waitLimits)), 0, 0, nullptr,
     nullptr},
    {"\002RATE", 0, 0, 43, 16, REQUIRED, utlCmdParamArgT(static_cast<const void *>(&rateLimits)), 0, 0, nullptr,
     nullptr},
    {"\001QUIET", 0, 0, 20, 11, UTL_CMD_PARAM_NO_VALUE | UTL_CMD_PARAM_NO_HELP, {}, 0, 0, "Quiet", nullptr},
    {nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr},
};
const utlCmdRecordT pingRecord = {"PING", pingParams, nullptr, store, execute, end};
const utlCmdEntryT verbs[] = {
    {"\004PING", 1, 0x00, UTL_CMD_KIND_RECORD, 58, "PING an address", &pingRecord},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr},
};

class UtlParam : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        stored.clear();
        executed = 0;
        ended = 0;
        utlCmdAssignOperator_g = UTL_CMD_ASSIGN_EQUAL;
    }
    void TearDown() override { utlCmdAssignOperator_g = UTL_CMD_ASSIGN_EQUAL; }

    // Walks one line from the test verbs; returns the session's output.
    static std::string walk(const std::string &text, uint8_t privilege = 2, uint32_t mode = CMD_MODE_EXECUTE)
    {
        std::string line = text + "\r";
        cmdContextT context{};
        context.line = line.data();
        context.lineLimit = line.data() + line.size() + 1;
        context.handle = SESSION;
        context.privilege = privilege;
        context.module = CMD_MODULE_COMMAND_HANDLER;
        context.mode = mode;
        utlCmdItemT item{};
        cmdServiceSelectTable(&context, verbs, &item);
        return cmdDriverCollect().text(SESSION);
    }

    static const storedT *find(uint8_t id)
    {
        for (const storedT &call : stored) {
            if (call.id == id) {
                return &call;
            }
        }
        return nullptr;
    }

    static std::vector<uint32_t> words(uint8_t id)
    {
        std::vector<uint32_t> out;
        const storedT *call = find(id);
        if (call != nullptr) {
            for (size_t i = 0; i + 4 <= call->bytes.size(); i += 4) {
                uint32_t word = 0;
                std::memcpy(&word, call->bytes.data() + i, 4);
                out.push_back(word);
            }
        }
        return out;
    }
};

TEST_F(UtlParam, PositionalValueTakesAWordThatNamesNoParameter)
{
    EXPECT_EQ(walk("PING 10.1.1.1"), "");
    EXPECT_EQ(words(1), std::vector<uint32_t>{0x0A010101u});
    ASSERT_NE(find(0), nullptr);  // the command keyword is stored like a parameter
    EXPECT_EQ(find(0)->present, 0);
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(ended, 1);
}

TEST_F(UtlParam, AssignmentOperatorDecidesWhetherASpacedWordIsTheValue)
{
    const std::string output = walk("PING NUMBER 5");
    EXPECT_NE(output.find("Parameter NUMBER requires a value."), std::string::npos) << output;
    EXPECT_EQ(executed, 0);
    EXPECT_EQ(ended, 1);  // the failure still calls end

    utlCmdAssignOperator_g = UTL_CMD_ASSIGN_SPACE_OR_EQUAL;
    stored.clear();
    EXPECT_EQ(walk("PING NUMBER 5 10.1.1.1"), "");
    EXPECT_EQ(words(2), std::vector<uint32_t>{5});
    EXPECT_EQ(words(1), std::vector<uint32_t>{0x0A010101u});
}

TEST_F(UtlParam, ComparisonOperatorsOnlyWhereTheDescriptorAllowsThem)
{
    EXPECT_EQ(walk("PING DELAY>5"), "");
    ASSERT_NE(find(3), nullptr);
    EXPECT_EQ(find(3)->op, UTL_CMD_OP_GREATER);
    EXPECT_EQ(words(3), std::vector<uint32_t>{5});

    const std::string output = walk("PING SIZE>5");
    EXPECT_NE(output.find("Parameter SIZE had an invalid separator in it \">\""), std::string::npos) << output;
}

// A line and what it should give: the words stored for id, or a message part.
struct typeCaseT {
    const char *line;
    uint8_t id;
    std::vector<uint32_t> words;
    const char *message;
};

TEST_F(UtlParam, TypeParsersConvertOrReport)
{
    const typeCaseT cases[] = {
        {"PING PORTS=10-", 5, {10, 100}, nullptr},
        {"PING PORTS=5-2", 5, {2, 5}, nullptr},
        {"PING PORTS=7", 5, {7, 7}, nullptr},
        {"PING PORTS=-5", 5, {}, "Parameter PORTS, lower end of range not defined"},
        {"PING PORTS=1-2-3", 5, {}, "Parameter PORTS, two range separators seen"},
        {"PING PORTS=1-200", 5, {}, "Parameter PORTS, value too high; maximum is 100"},
        {"PING OFFSET=-5", 6, {}, "Parameter OFFSET, value too low; minimum is -3"},
        {"PING OFFSET=-2", 6, {static_cast<uint32_t>(-2)}, nullptr},
        {"PING OFFSET=+7", 6, {7}, nullptr},
        {"PING OFFSET=-x", 6, {}, "Parameter OFFSET, invalid decimal integer \"-x\""},
        {"PING NUMBER=abc", 2, {}, "Parameter NUMBER, invalid decimal integer \"abc\""},
        {"PING NUMBER=0", 2, {}, "Parameter NUMBER, value too low; minimum is 1"},
        {"PING NUMBER=1001", 2, {}, "Parameter NUMBER, value too high; maximum is 1000"},
        {"PING TOS=low", 7, {1}, nullptr},
        {"PING TOS=SECRET", 7, {}, "Parameter TOS was given a value \"SECRET\" which was not recognised"},
        {"PING TOS", 7, {1}, nullptr},  // no value: the first keyword's value, present 0
        {"PING NAME=ab-c", 8, {}, nullptr},
        {"PING NAME=a", 8, {}, "Parameter NAME, string too short; minimum length is 2"},
        {"PING NAME=abcdef", 8, {}, "Parameter NAME, string too long; maximum length is 5"},
        {"PING NAME=a!b", 8, {}, "Parameter NAME, string contains invalid character \"!\""},
        {"PING 1.2.3", 1, {}, "Parameter , invalid IP address or netmask \"1.2.3\""},
        {"PING CIDR=10.0.0.0/8", 12, {0x0A000000u, 8}, nullptr},
        {"PING CIDR=10.0.0.0", 12, {0x0A000000u, 255}, nullptr},
        {"PING CIDR=10.0.0.0/33", 12, {}, "Parameter /CIDR, value too high; maximum is 32"},
        {"PING CIDR=10.0.0/8", 12, {}, "Parameter CIDR, invalid IPv4/CIDR value"},
        {"PING LIST=1,3-5", 13, {}, nullptr},
        {"PING LIST=5-3", 13, {}, "Parameter LIST, contains an invalid range"},
        {"PING ADDR=LOW", 14, {1}, nullptr},
        {"PING ADDR=10.0.0.1/24", 14, {0}, nullptr},  // size 4: the record's first word, no keyword
        {"PING ADDR=2001:db8::1/200", 14, {}, "Parameter IPADDRESS/PREFIX, value too high; maximum is 128"},
        {"PING ADDR=10.0.0.1/x", 14, {}, "Parameter ADDR, invalid IPv4/CIDR value"},
        {"PING ADDR=10.0.0", 14, {}, "Parameter ADDR, invalid value, IP address or netmask \"10.0.0\""},
        {"PING WAIT=0.5s", 15, {500, UTL_CMD_PERIOD_MS, 1, 0}, nullptr},
        {"PING WAIT=1500ms", 15, {}, "Parameter WAIT, value too high; maximum is 1000"},
        {"PING WAIT=soon", 15, {}, "Parameter WAIT, invalid value or time period \"soon\""},
        {"PING RATE=500Mbps", 16, {1, 500000, 5, 3, 0}, nullptr},
        {"PING RATE=10BYTES/SEC", 16, {}, "Parameter RATE, invalid value or data quantity \"10BYTES/SEC\""},
        {"PING RATE=20Gbps", 16, {}, "Parameter RATE, value too high; maximum is 16000000"},
        {"PING QUIET=1", 11, {}, "Value not allowed on parameter QUIET"},
        {"PING BOGUS=1", 0, {}, "The string \"BOGUS\" was not recognised as a parameter"},
    };
    for (const typeCaseT &c : cases) {
        SCOPED_TRACE(c.line);
        stored.clear();
        executed = 0;
        const std::string output = walk(c.line);
        if (c.message == nullptr) {
            EXPECT_EQ(output, "");
            EXPECT_EQ(executed, 1);
            if (!c.words.empty()) {
                EXPECT_EQ(words(c.id), c.words);
            }
        } else {
            EXPECT_NE(output.find(c.message), std::string::npos) << output;
            EXPECT_EQ(output.find("Error (3058"), 2u) << output;  // the entry's module, severity Error
            EXPECT_EQ(executed, 0);
        }
    }
    stored.clear();
    walk("PING NAME=ab-c");
    ASSERT_NE(find(8), nullptr);
    EXPECT_EQ(std::string(find(8)->bytes.begin(), find(8)->bytes.end()), "ab-c");
}

TEST_F(UtlParam, PrivilegeOfParametersAndKeywordValues)
{
    std::string output = walk("PING ADMIN=1", 0);
    EXPECT_NE(output.find("Parameter ADMIN requires a higher privilege"), std::string::npos) << output;
    output = walk("PING WIZARD=1", 2);
    EXPECT_NE(output.find("The string \"WIZARD\" was not recognised"), std::string::npos) << output;
    output = walk("PING TOS=HIGH", 0);
    EXPECT_NE(output.find("The parameter TOS was given a value HIGH which was recognised, but the privilege"),
              std::string::npos)
        << output;
    stored.clear();
    EXPECT_EQ(walk("PING TOS=HIGH", 2), "");
    EXPECT_EQ(words(7), std::vector<uint32_t>{2});
}

TEST_F(UtlParam, HelpListsTheParametersNotYetGiven)
{
    const std::string all = walk("PING 10.1.1.1 NUMBER=5 ?", 0, CMD_MODE_HELP);
    EXPECT_EQ(all.find("NUMBER"), std::string::npos) << all;  // already given
    EXPECT_NE(all.find("\r\n Delay        Delay between packets"), std::string::npos) << all;
    EXPECT_EQ(all.find("Quiet"), std::string::npos) << all;    // flag 0x80
    EXPECT_EQ(all.find("Admin"), std::string::npos) << all;    // level 2 at level 0
    const std::string enter = "\r\n <enter>      Process command as is, as long as required parameters are present\r\n";
    ASSERT_GE(all.size(), enter.size());
    EXPECT_EQ(all.substr(all.size() - enter.size()), enter);
    EXPECT_EQ(executed, 0);
    EXPECT_EQ(ended, 0);  // a help request does not call end

    const std::string partial = walk("PING S?", 2, CMD_MODE_HELP);
    EXPECT_NE(partial.find(" Size         Packet size"), std::string::npos) << partial;
    EXPECT_EQ(partial.find("Delay"), std::string::npos) << partial;

    EXPECT_EQ(walk("PING NUMBER=?", 2, CMD_MODE_HELP), "\r\n required - decimal in the range 1 and 1000\r\n");
    EXPECT_EQ(walk("PING TOS=?", 0, CMD_MODE_HELP), "\r\n  Low\r\n");
    EXPECT_EQ(walk("PING QUIET=?", 2, CMD_MODE_HELP), "\r\n value not allowed\r\n");
}

TEST_F(UtlParam, TypeTableHasAParserForEveryUsableType)
{
    for (uint32_t type = 0; type < UTL_CMD_TYPE_COUNT; ++type) {
        const bool helpOnly = type == 5 || type == 7 || type == 14 || type == 17 || type == 19 || type == 45 ||
                              type == 41;
        EXPECT_EQ(utlCmdTypeParserGet(type) == nullptr, helpOnly) << type;
    }
    EXPECT_EQ(utlCmdTypeParserGet(0), utlCmdTypeParserGet(28));
    EXPECT_EQ(utlCmdTypeParserGet(13), utlCmdTypeParserGet(29));
    EXPECT_EQ(utlCmdTypeParserGet(33), utlCmdTypeParserGet(39));
    EXPECT_EQ(utlCmdTypeParserGet(38), utlCmdTypeParserGet(40));
    EXPECT_EQ(utlCmdTypeParserGet(UTL_CMD_TYPE_COUNT), nullptr);
}

}  // namespace
