// The asyn rows' text match: bytes before a '<' skipped until a match has
// begun, a text split across buffers matched on, a differing byte a bad
// text, what is left after a result matched afresh.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tmiface_asyn.h"

namespace {

struct stepT {
    std::string bytes;
    uint32_t code;
    uint32_t used;
};

struct caseT {
    const char *name;
    std::vector<stepT> steps;
};

TEST(TmAsynMatch, TextsAcrossBuffers)
{
    const std::vector<caseT> cases = {
        {"whole", {{"<Testing asyn0>", TM_RX_GOOD, 15}}},
        {"split", {{"<Testing", TM_RX_NO_REPLY, 8}, {" asyn0>", TM_RX_GOOD, 7}}},
        {"noise first", {{"\r\nxx", TM_RX_NO_REPLY, 4}, {"z<Testing asyn0>", TM_RX_GOOD, 16}}},
        {"wrong byte", {{"<Testing asyn1>", TM_RX_WRONG_CONTENTS, 14}}},
        {"wrong after a split", {{"<Test", TM_RX_NO_REPLY, 5}, {"xng asyn0>", TM_RX_WRONG_CONTENTS, 1}}},
        {"two texts", {{"<Testing asyn0><Testing asyn0>", TM_RX_GOOD, 15}}},
    };
    for (const caseT &c : cases) {
        tmTestT row {};
        std::strcpy(row.text, "<Testing asyn0>");
        for (const stepT &step : c.steps) {
            uint32_t used = 0;
            EXPECT_EQ(tmAsynMatch(&row, reinterpret_cast<const uint8_t *>(step.bytes.data()),
                                  static_cast<uint32_t>(step.bytes.size()), &used),
                      step.code)
                << c.name << ": " << step.bytes;
            EXPECT_EQ(used, step.used) << c.name << ": " << step.bytes;
        }
    }
}

}  // namespace
