// What the traffic conditioner tests share: instance 0's device with its
// conditioners in counting mode over the kit model, policing on, counter
// records made as the QoS update's ADD makes them, and the kit's counter
// events reaching the chip layer's callback through the adaptation.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pssVekApp.h"
#include "pcl/swmx_pclshow_unit.h"
#include "pssVekHooks.h"
#include "swmx_main_unit.h"
#include "swmxint.h"
#include "swmxport.h"
#include "swmxtrfc.h"
#include "sys.h"
#include "mono_app_int.h"
#include "switchkit_host.h"
#include "switchkit_qos.h"
#include "switchkit_tables.h"

// The PCI device type of a gigabit packet processor (the board's own).
inline constexpr uint32_t TRFC_GIGABIT_TYPE = 0x00D111AB;

class swmxTrfcTest : public swmxMainTest {
protected:
    void SetUp() override
    {
        swmxMainTest::SetUp();
        ticks_ = monoAppTickState_g.uptimeTicks;
        monoAppTickState_g.uptimeTicks = 1000 * 100;
        Counting();
        host_ = SwitchKitHost();
        switchKitHostT host = host_;
        host.meterCountersHook = pssVekTcCountersRead;
        SwitchKitHostSet(&host);
        swmxRegisterDefaultEventCallbacks();
    }
    void TearDown() override
    {
        for (swmxTcMeteringCounterT *record : slots_)
            std::free(record);
        slots_.clear();
        Dyn(0).tcMeteringCounter = nullptr;
        SwitchKitHostSet(&host_);
        pssVekAppClear();
        monoAppTickState_g.uptimeTicks = ticks_;
        swmxMainTest::TearDown();
    }
    // Instance 0's conditioner fields as the device start-up fills them in
    // counting mode (again after a new board).
    void Counting()
    {
        swmxDynT &dyn = Dyn(0);
        dyn.tcDevNum = dyn.devNum;
        kitTablesInfoT info{};
        ASSERT_EQ(coreTablesInfoGet(static_cast<uint8_t>(dyn.devNum), &info), GT_OK);
        dyn.tcEntries = info.tcEntries;
        dyn.tcCountingMode = info.tcCountingMode;
        for (swmxTcMeteringCounterT *record : slots_)
            std::free(record);
        slots_.assign(info.tcEntries + 1, nullptr);
        dyn.tcMeteringCounter = slots_.data();
        ASSERT_EQ(gtcmPolicingEn(static_cast<uint8_t>(dyn.devNum), 1), GT_OK);
    }
    uint8_t Device() { return static_cast<uint8_t>(Dyn(0).devNum); }
    // A conditioner as the ADD handlers make it (rates 0, 0 and the kit's
    // limit: it passes everything) with its counter record and unit.
    uint32_t MakeConditioner(uint32_t committed = 0, uint32_t peak = 0, uint32_t dropRed = 0)
    {
        const kitTcParamsT params{0, 0, 0, dropRed, 0, 1, 0, 0, 0, 0, 0};
        const uint32_t limit = SwitchKitTcBurstLimit();
        const kitTcBucketsT buckets = committed == 0 ? kitTcBucketsT{0, 0, limit, limit}
                                                     : kitTcBucketsT{4000, 4000, committed, peak};
        uint32_t id = 0;
        EXPECT_EQ(gtcmCreateTcEntryExt(Device(), 1, 0, params, 0, {0, 0, 0}, buckets, &id), GT_OK);
        EXPECT_EQ(swmxTrfCondCounterCreate(&Dyn(0), id), 0);
        EXPECT_EQ(swmxTrfcCountingDataUnitConfigure(&Dyn(0), id), 0);
        return id;
    }
    swmxTcMeteringCounterT &Record(uint32_t id) { return *Dyn(0).tcMeteringCounter[id]; }
    void SecondsPass(uint32_t seconds) { monoAppTickState_g.uptimeTicks += seconds * 100; }
    // The meter event as the kit's interrupt delivers it to the chip layer.
    void MeterEvent()
    {
        const swmxIntEventT event{2, 0x47};
        swmxPssEventsGeneralCallback(Device(), &event);
    }

private:
    std::vector<swmxTcMeteringCounterT *> slots_;
    switchKitHostT host_{};
    uint32_t ticks_ = 0;
};
