// The PCL management database over the kit model's two packet processors
// of board 255: chip-layer records for devices 0 and 1 with management
// instances 0 and 1, error reports and traces captured from one handle,
// and helpers that build PCLs and rules.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "switch_unit.h"
#include "switchkit_device.h"
#include "swmx_kit_unit.h"
#include "swmxint.h"
#include "swmxpclmdb.h"
#include "utlprint.h"

class swmxPclDbTest : public switchUnitTest {
protected:
    static constexpr utlPrintHandleT REPORTS = 41;

    void SetUp() override
    {
        switchUnitTest::SetUp();
        Configure(255);
        ASSERT_EQ(SwitchKitBoardCreate(255), GT_OK);
        swmxDevTable.fill(nullptr);
        for (uint8_t n = 0; n < 2; ++n) {
            SwmxKitDeviceMake(n);
            dyns_[n].devNum = n;
            dyns_[n].pclMgmtInst = n;
            dyns_[n].cfgPt = switchDevConfigGet(0);
            swmxDevTable[n] = &dyns_[n];
        }
        savedTrace_ = switchTrace_g;
        switchTrace_g.flags = SWITCH_TRACE_ENABLE;
        switchTrace_g.handle = REPORTS;
        switchTrace_g.filter[0] = '\0';
        utlPrintCaptureSet(true);
        utlPrintCaptureTake(REPORTS);
        utlPrintCaptureTake(UTL_PRINT_HANDLE_CONSOLE);
    }
    void TearDown() override
    {
        utlPrintCaptureSet(false);
        switchTrace_g = savedTrace_;
        swmxDevTable.fill(nullptr);
        switchUnitTest::TearDown();
    }
    // The error reports (and traces, with Trace) printed since the last call.
    static std::string Reports() { return utlPrintCaptureTake(REPORTS); }
    static void Trace() { std::snprintf(switchTrace_g.filter, sizeof switchTrace_g.filter, "all"); }

    static uint16_t NewPcl(uint32_t mgmtInst)
    {
        uint16_t index = SWMX_PCL_NO_PCL;
        EXPECT_EQ(swmxPclMgmtDbPclRecordCreate(mgmtInst, &index), 0);
        return index;
    }
    // A rule info record of a user rule in a PCL.
    static pclRuleInfoT Rule(uint32_t userId, uint32_t userIndex, uint16_t pcl, uint32_t newUserRule = 1,
                             uint32_t bindIndex = 45)
    {
        pclRuleInfoT rule{};
        rule.userId = userId;
        rule.userIndex = userIndex;
        rule.mgmtPclIndex = pcl;
        rule.mgmtPclRuleIndex = SWMX_PCL_NO_RULE;
        rule.pssPclId = SWMX_PCL_NO_ID;
        rule.pssPclRuleIndex = SWMX_PCL_NO_ID;
        rule.actionId = SWMX_PCL_NO_ID;
        rule.pssProfileId = SWMX_PCL_NO_ID;
        rule.bindIndexParentRule = bindIndex;
        rule.bindIndexChildRule = bindIndex;
        rule.newUserRule = newUserRule;
        rule.numPclRules = 1;
        return rule;
    }
    static void Add(uint32_t mgmtInst, pclRuleInfoT rule)
    {
        ASSERT_EQ(swmxPclMgmtDbRuleRecordCreate(mgmtInst, &rule), 0);
    }
    // The PCL's rules in list order as "user.ruleIndex/userIndex".
    static std::string Rules(uint32_t mgmtInst, uint16_t pcl)
    {
        std::string shown;
        swmxPclMgmtRuleRecT rule{};
        for (int32_t result = swmxPclMgmtDbPclRuleRecordReadNext(mgmtInst, pcl, SWMX_PCL_ANY_USER, 0, &rule);
             result == 0; result = swmxPclMgmtDbPclRuleRecordReadNext(mgmtInst, pcl, rule.mgmtDbUserId,
                                                                       rule.mgmtDbRuleIndex, &rule))
            shown += (shown.empty() ? "" : " ") + std::to_string(rule.mgmtDbUserId) + "." +
                     std::to_string(rule.mgmtDbRuleIndex) + "/" + std::to_string(rule.userIndex);
        return shown;
    }

    swmxDynT dyns_[2]{};
    switchTraceT savedTrace_{};
};
