// The bring-up of a board's packet processors through the kit, read from
// the kit model's call log: the switch module's start with the real chip
// layer and kit adaptation over the model in step mode, the packet
// processors on a fake PCI host and the fabric adapters' I2C behind a
// recording transfer.
#include "swmx_boot_unit.h"

namespace {

using SwmxBringUp = swmxBootTest;

TEST_F(SwmxBringUp, DriverStartSetsUpTheKitOnceAndOnlyTheMapExit)
{
    Start();
    const std::vector<switchKitCallT> pool = Named("coreOsMemPoolInit");
    ASSERT_EQ(pool.size(), 1u);
    EXPECT_EQ(pool[0].args, (std::vector<uint32_t>{500}));
    const vekAppExitsT &exits = vekAppState_g.exits;
    EXPECT_EQ(exits.exit5, swmxCfgDevicePpMapBuild);
    for (const void *other : {reinterpret_cast<const void *>(exits.exit0), reinterpret_cast<const void *>(exits.exit1),
                              reinterpret_cast<const void *>(exits.exit2), reinterpret_cast<const void *>(exits.exit3),
                              reinterpret_cast<const void *>(exits.exit4), reinterpret_cast<const void *>(exits.exit6)})
        EXPECT_EQ(other, nullptr);
    const std::vector<switchKitCallT> callbacks = Named("coreRxCallbackRegister");
    ASSERT_EQ(callbacks.size(), 2u);
    EXPECT_EQ(callbacks[0].args, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(callbacks[1].args, (std::vector<uint32_t>{1, 1}));
    EXPECT_EQ(swmxIp4RouteDeferQueue_f.maxAllocation, 200000u);
}

TEST_F(SwmxBringUp, AFailedKitStartIsAlwaysPrintedAndRegistersNothing)
{
    SwitchKitCallFaultSet("coreRxCallbackRegister", GT_FAIL);
    switchTrace_g.flags = 0;
    testing::internal::CaptureStdout();
    const int32_t result = swmxDriverInitialise();
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, SWITCH_ERR_GENERAL);
    EXPECT_EQ(console, "\r\nswmxDriverInitialise: pssVekApplicationInitialise failed\r\n");
    EXPECT_EQ(SwitchKitHost().rxCallback[0], nullptr);
    EXPECT_EQ(SwitchKitHost().rxCallback[1], nullptr);
}

TEST_F(SwmxBringUp, FirstDeviceStartRunsTheGeneralStagesInOrder)
{
    const std::string console = Start();
    const std::vector<std::string> names = SwitchKitCallNamesGet();
    const std::vector<std::string> order{"coreOsMemInit", "coreGeneralInit", "coreSysConfigInit",
                                         "coreCorePhase1Init"};
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(Position(names, order[i - 1]), Position(names, order[i])) << order[i];
    const std::vector<switchKitCallT> memory = Named("coreOsMemInit");
    ASSERT_EQ(memory.size(), 1u);
    EXPECT_EQ(memory[0].args, (std::vector<uint32_t>{0x200000, 1}));
    // Instances 0 and 1 at the 0x00D1 pair, nothing else.
    EXPECT_EQ(vekAppDevMap[0], 0);
    EXPECT_EQ(vekAppDevMap[1], 1);
    EXPECT_EQ(std::count(vekAppDevMap.begin(), vekAppDevMap.end(), VEK_APP_DEV_NONE), 126);
    // The scan's records: BAR1 the register base, BAR0 the second base.
    EXPECT_EQ(vekAppDevInfo[0].pciInfo.registerBase, 0x88000000u);
    EXPECT_EQ(vekAppDevInfo[0].pciInfo.secondBase, 0x80008000u);
    EXPECT_EQ(vekAppDevInfo[1].pciInfo.registerBase, 0x84000000u);
    EXPECT_EQ(vekAppDevInfo[1].pciInfo.pciDevNum, 2u);
    EXPECT_EQ(vekAppDevInfo[1].pciInfo.header[0], 0x00D111ABu);
    EXPECT_EQ(vekAppState_g.regListVariant, 0u);
    EXPECT_EQ(vekAppVornakBayPresent, (std::array<uint32_t, 2>{0, 0}));
    EXPECT_NE(console.find("About to scan PCI bus for packet processors\r\n"), std::string::npos) << console;
    const size_t first = console.find("About to initialise fabric adapter by I2C\r\n");
    const size_t done1 = console.find("Initialised fabric adapter 1\r\n");
    const size_t done2 = console.find("Initialised fabric adapter 2\r\n");
    ASSERT_NE(first, std::string::npos) << console;
    EXPECT_LT(first, done1);
    EXPECT_LT(done1, done2);
    EXPECT_NE(done2, std::string::npos);
}

TEST_F(SwmxBringUp, TheScanWalksTheTableToItsEnd)
{
    vekAppPciInfoT info{};
    ASSERT_EQ(vekAppPciDevNextGet(1, &info), GT_OK);
    EXPECT_EQ(info.pciDevNum, 1u);
    ASSERT_EQ(vekAppPciDevNextGet(0, &info), GT_OK);
    EXPECT_EQ(info.pciDevNum, 2u);
    EXPECT_EQ(vekAppPciDevNextGet(0, &info), VEK_APP_NO_MORE_DEVICES);
    functions_f.clear();
    EXPECT_EQ(vekAppPciDevNextGet(1, &info), VEK_APP_NO_MORE_DEVICES);
}

TEST_F(SwmxBringUp, AWalkReadsTheBusesOnceForTheWholeTable)
{
    idReads_f = 0;
    vekAppPciInfoT info{};
    ASSERT_EQ(vekAppPciDevNextGet(1, &info), GT_OK);
    ASSERT_EQ(vekAppPciDevNextGet(0, &info), GT_OK);
    EXPECT_EQ(vekAppPciDevNextGet(0, &info), VEK_APP_NO_MORE_DEVICES);
    const uint32_t unheld = idReads_f;

    idReads_f = 0;
    pssVekExtDrvPciWalkBegin();
    ASSERT_EQ(vekAppPciDevNextGet(1, &info), GT_OK);
    EXPECT_EQ(info.pciDevNum, 1u);
    ASSERT_EQ(vekAppPciDevNextGet(0, &info), GT_OK);
    EXPECT_EQ(info.pciDevNum, 2u);
    EXPECT_EQ(info.header[0], 0x00D111ABu);
    EXPECT_EQ(vekAppPciDevNextGet(0, &info), VEK_APP_NO_MORE_DEVICES);
    pssVekExtDrvPciWalkEnd();
    // Each slot of the two hosts (their own aside) once, and the two
    // devices' headers; each of the table's 66 pairs read them all before.
    EXPECT_LE(idReads_f, 2u * PCI_SLOT_MAX + 2u);
    EXPECT_GT(unheld, 66u * (PCI_SLOT_MAX - 1));

    // The scan is such a walk, and after it a find reads the buses again.
    idReads_f = 0;
    EXPECT_EQ(vekAppPciScan(), GT_OK);
    EXPECT_LE(idReads_f, 2u * PCI_SLOT_MAX + 2u);
    functions_f.clear();
    EXPECT_EQ(vekAppPciDevNextGet(1, &info), VEK_APP_NO_MORE_DEVICES);
}

TEST_F(SwmxBringUp, PhaseOneRecordsCarryTheScanAndTheBoard)
{
    Start();
    const std::vector<switchKitCallT> core = Named("coreCorePhase1Init");
    ASSERT_EQ(core.size(), 1u);
    for (uint32_t w = 0; w < 5; ++w)
        EXPECT_EQ(Word(core[0].record, 4 * w), (std::array<uint32_t, 5>{2, 0, 10, 0x2000, 0}[w])) << w;
    const std::vector<switchKitCallT> pp = Named("corePpPhase1Init");
    ASSERT_EQ(pp.size(), 2u);
    const uint32_t bases[2][2] = {{0x88000000, 0x80008000}, {0x84000000, 0x80004000}};
    for (uint8_t d = 0; d < 2; ++d) {
        const std::vector<uint8_t> &r = pp[d].record;
        ASSERT_EQ(r.size(), 252u);
        EXPECT_EQ(r[0], d);
        EXPECT_EQ(Word(r, 0x04), bases[d][0]);
        EXPECT_EQ(Word(r, 0x08), bases[d][1]);
        EXPECT_EQ(Word(r, 0x0C), 0x00D111ABu);
        EXPECT_EQ(Word(r, 0x14), 0x42u + d);
        EXPECT_EQ(Word(r, 0x18), 0x42u + d);
        EXPECT_EQ(Word(r, 0x1C), 166u);
        EXPECT_EQ(Word(r, 0x8C), 1u);
        EXPECT_EQ(Word(r, 0x90), 1u);
        EXPECT_EQ(Word(r, 0x94), 0x200000u);
        EXPECT_EQ(Word(r, 0x98), 166u);
    }
    const std::vector<switchKitCallT> ppLists = Named("corePpRegListWrite");
    ASSERT_EQ(ppLists.size(), 2u);
    for (uint8_t d = 0; d < 2; ++d)
        EXPECT_EQ(ppLists[d].args, (std::vector<uint32_t>{d, 163, 0}));
    const std::vector<switchKitCallT> fa = Named("coreFaPhase1Init");
    ASSERT_EQ(fa.size(), 2u);
    EXPECT_EQ(fa[1].record.size(), 64u);
    EXPECT_EQ(fa[1].record[0], 1);
    const std::vector<switchKitCallT> faLists = Named("coreFaRegListWrite");
    ASSERT_EQ(faLists.size(), 2u);
    EXPECT_EQ(faLists[1].args, (std::vector<uint32_t>{1, 75, 0}));
    EXPECT_EQ(Named("coreXbarPhase1Init").size(), 2u);
}

TEST_F(SwmxBringUp, PhaseTwoArmsEveryReceiveDescriptorAndSetsThePhys)
{
    Start();
    const std::vector<switchKitCallT> core = Named("coreCorePhase2Init");
    ASSERT_EQ(core.size(), 1u);
    EXPECT_EQ(Word(core[0].record, 0), 0x608u);
    const std::vector<switchKitCallT> pp = Named("corePpPhase2Init");
    ASSERT_EQ(pp.size(), 2u);
    for (uint8_t d = 0; d < 2; ++d) {
        EXPECT_EQ(pp[d].status, GT_OK);
        kitPpPhase2ParamsT record{};
        ASSERT_EQ(pp[d].record.size(), sizeof record);
        std::memcpy(&record, pp[d].record.data(), sizeof record);
        EXPECT_EQ(record.devNum, d);
        EXPECT_EQ(record.registerBase, d == 0 ? 0x88000000u : 0x84000000u);
        EXPECT_EQ(record.deviceType, 0x00D111ABu);
        EXPECT_EQ(record.words8To11, (std::array<uint32_t, 4>{13, 13, 13, 13}));
        EXPECT_EQ(record.words12To15, (std::array<uint32_t, 4>{12, 12, 12, 12}));
        EXPECT_EQ(record.rxBufferAlloc, pssVekRxBufferAlloc);
        EXPECT_EQ(record.auQueueSize, 4096u);
        for (auto [kind, area, size, elements] :
             {std::tuple{0u, record.rxDescArea, record.rxDescAreaSize, 256u},
              std::tuple{1u, record.txDescArea, record.txDescAreaSize, 2048u},
              std::tuple{2u, record.auArea, record.auAreaSize, 4096u}}) {
            uint32_t element = 0;
            ASSERT_EQ(coreDescSizeGet(kind, record.deviceType, &element), GT_OK);
            EXPECT_EQ(size, elements * element) << kind;
            const auto address = reinterpret_cast<uintptr_t>(area);
            EXPECT_GE(address, monoAppBufferPool_g.regionFirst) << kind;
            EXPECT_LT(address + size, monoAppBufferPool_g.regionFirst + 0x200000) << kind;
        }
    }
    const std::vector<switchKitCallT> fa = Named("coreFaPhase2Init");
    ASSERT_EQ(fa.size(), 2u);
    EXPECT_EQ(fa[1].record, (std::vector<uint8_t>{1, 1}));
    const std::vector<switchKitCallT> xbar = Named("coreXbarPhase2Init");
    ASSERT_EQ(xbar.size(), 2u);
    kitXbarPhase2ParamsT xbarRecord{};
    ASSERT_EQ(xbar[1].record.size(), sizeof xbarRecord);
    std::memcpy(&xbarRecord, xbar[1].record.data(), sizeof xbarRecord);
    EXPECT_EQ(xbarRecord.devNum, 1);
    EXPECT_EQ(xbarRecord.byte1, 1);
    EXPECT_EQ(xbarRecord.word1, 1u);
    const std::array<uint8_t, 12> phys{0x13, 0x12, 0x11, 0x08, 0x09, 0x0A, 0x0E, 0x0F, 0x10, 0x0D, 0x0C, 0x0B};
    for (uint8_t d = 0; d < 2; ++d) {
        for (uint8_t port = 0; port < phys.size(); ++port)
            EXPECT_EQ(SwitchKitPhyAddrGet(d, port), phys[port]) << int(d) << " " << int(port);
    }
    for (uint8_t d = 0; d < 2; ++d) {
        EXPECT_EQ(vekAppDevInfo[d].ppPhase2Done, 1u);
        EXPECT_EQ(vekAppState_g.ppPhase2Done[d], 1u);
        for (uint8_t queue = 0; queue < 8; ++queue) {
            kitRxQueueCtrlT *control = nullptr;
            ASSERT_EQ(coreRxQueueCtrlGet(d, queue, &control), GT_OK);
            EXPECT_GT(control->total, 0u);
            EXPECT_EQ(control->dmaOwnedCount, control->total) << int(d) << " " << int(queue);
        }
    }
}

TEST_F(SwmxBringUp, LogicalInitialisationTakesTheBoardsRecordsAndTheStore)
{
    Start();
    const std::vector<switchKitCallT> sys = Named("coreSysLogicalInit");
    ASSERT_EQ(sys.size(), 1u);
    EXPECT_EQ(sys[0].args, (std::vector<uint32_t>{1500}));
    const std::array<uint32_t, 24> words{4095, 8191, 1, 2500, 15000, 1024, 2040, 0, 1, 20, 32768, 100,
                                         50,   500,  8, 0,    0,     0,    0,    500, 0, 0, 0, 0};
    for (uint32_t w = 0; w < words.size(); ++w)
        EXPECT_EQ(Word(sys[0].record, 4 * w), words[w]) << w;
    EXPECT_EQ(Named("coreDevNumChangeRegister").size(), 1u);
    const std::vector<switchKitCallT> pp = Named("corePpLogicalInit");
    ASSERT_EQ(pp.size(), 2u);
    for (uint8_t d = 0; d < 2; ++d) {
        const std::vector<uint8_t> &r = pp[d].record;
        EXPECT_EQ(r[0], d);
        EXPECT_EQ(r[1], 0);                // local unit 0 (parameter 5 of the device is 0)
        EXPECT_EQ(Word(r, 4), 64u);        // parameter 7 of the device
        EXPECT_EQ(Word(r, 12), 20u);       // slot 13's, no parameter 9 pushed
        EXPECT_EQ(r[16], 1);
        EXPECT_EQ(r[17], 1);
        EXPECT_EQ(Word(r, 20), 1024u);     // parameter 12
        EXPECT_EQ(Word(r, 36), 1024u);     // parameter 16
        EXPECT_EQ(Word(r, 40), 1u);        // fabric adapters present
        EXPECT_EQ(vekAppDevInfo[d].logicalDone, 1u);
    }
    const std::vector<switchKitCallT> rules = Named("coreLibraryInit");
    std::vector<uint32_t> libraries;
    for (const switchKitCallT &call : rules)
        libraries.push_back(call.args[0]);
    using L = kitLibraryT;
    std::vector<uint32_t> expected;
    for (L l : {L::Api, L::Trunk, L::Lib9, L::Bridge, L::Bridge, L::Bridge, L::Lib3, L::Lib4, L::Lib8,
                L::LogicalInterface, L::Ipv4Interface, L::Lib1, L::Lib2, L::PolicyRule, L::PolicyEngineAction,
                L::TrafficConditioner, L::Mirroring})
        expected.push_back(static_cast<uint32_t>(l));
    EXPECT_EQ(libraries, expected);
    const std::vector<switchKitCallT> bridge = Named("coreBridgeSettingSet");
    ASSERT_EQ(bridge.size(), 1u);
    EXPECT_EQ(bridge[0].args, (std::vector<uint32_t>{0, 1}));
    const std::vector<std::string> names = SwitchKitCallNamesGet();
    EXPECT_LT(Position(names, "coreBridgeSettingSet"), Position(names, "coreSysConfigDone"));
    EXPECT_EQ(vekAppState_g.sysInitialised, 1u);
}

TEST_F(SwmxBringUp, AfterTheLogicalInitialisationEachDeviceGetsItsRegistersAndFabricSix)
{
    Start();
    struct registerT {
        uint32_t address;
        uint32_t value;
    };
    for (uint8_t d = 0; d < 2; ++d) {
        for (const registerT &r : {registerT{0x40800050, 0x4000}, registerT{0x40800054, 0x4100},
                                   registerT{0x40800058, 0x4200}, registerT{0x4080005C, 0x4300},
                                   registerT{0x4000002C, 0x007DFA01}}) {
            uint32_t value = 0;
            ASSERT_EQ(hwPpReadRegister(d, r.address, &value), GT_OK);
            EXPECT_EQ(value, r.value) << int(d) << " " << std::hex << r.address;
        }
    }
    std::vector<std::vector<uint32_t>> maps;
    for (const switchKitCallT &call : Named("corePpFabricLaneMapSet"))
        maps.push_back(call.args);
    EXPECT_EQ(maps, (std::vector<std::vector<uint32_t>>{
                        {0, 0, 4, 4, 4, 4}, {0, 1, 0, 3, 0, 3}, {1, 0, 0, 3, 0, 3}, {1, 1, 4, 4, 4, 4}}));
}

TEST_F(SwmxBringUp, AFabricAdaptersImageGoesOverI2cBigEndian)
{
    Start();
    ASSERT_EQ(i2cWrites_f.size(), 2u);
    for (const i2cWriteT &write : i2cWrites_f) {
        const std::vector<uint8_t> &image = write.bytes;
        ASSERT_EQ(image.size(), 336u);
        EXPECT_EQ(BigEndian(image, 0), 0x6Cu);
        EXPECT_EQ(BigEndian(image, 4), 0x1860u);
        EXPECT_EQ(BigEndian(image, 8 * 8), 0x03000014u);
        EXPECT_EQ(BigEndian(image, 8 * 8 + 4), 977u);
        EXPECT_EQ(BigEndian(image, 8 * 39 + 4), 977u + 65 * 31);
        EXPECT_EQ(BigEndian(image, 8 * 41), 0x70u);
        EXPECT_EQ(BigEndian(image, 8 * 41 + 4), 0x1863u);
    }
}

TEST_F(SwmxBringUp, TheSecondDeviceFindsTheSystemUpAndEachDeviceGetsItsLifs)
{
    Start();
    EXPECT_EQ(Named("coreGeneralInit").size(), 1u);
    EXPECT_EQ(Named("coreSysConfigInit").size(), 1u);
    for (uint8_t d = 0; d < 2; ++d) {
        ASSERT_NE(swmxDevTable[d], nullptr);
        EXPECT_EQ(swmxDevTable[d]->devInitialised, 1u);
        EXPECT_EQ(swmxDevTable[d]->devNum, d);
    }
    EXPECT_EQ(swmxGlobals_g.hwInitialised, 1);
    const std::vector<switchKitCallT> vr = Named("ipv4EnableVr");
    ASSERT_EQ(vr.size(), 1u);
    EXPECT_EQ(vr[0].args, (std::vector<uint32_t>{0, 1}));
    const std::vector<switchKitCallT> created = Named("linkLayerLifCreate");
    ASSERT_EQ(created.size(), 24u);
    EXPECT_EQ(created[12].args[0], 1u << 8 | 0);  // unit 0, device 1, port 0
    EXPECT_EQ(Named("ipv4BindIfToVrid").size(), 24u);
}

TEST_F(SwmxBringUp, ALoadAbove100FailsTheLogicalInitialisation)
{
    ASSERT_EQ(vekAppParamSet(0, 21, 128, 101), GT_OK);
    Start();
    EXPECT_TRUE(Named("coreSysLogicalInit").empty());
    EXPECT_EQ(vekAppState_g.onceDone, 0u);
    EXPECT_EQ(swmxGlobals_g.hwInitialised, 0);
    // Nothing is set up after the devices on hardware that is not up.
    EXPECT_TRUE(Named("ipv4EnableVr").empty());
    EXPECT_TRUE(Named("inlifPortConfig").empty());
}

TEST_F(SwmxBringUp, Board270TakesItsOwnIndexListsAndFabric)
{
    Processors(0x011111AB);
    const std::string console = Start(270);
    const std::vector<switchKitCallT> pp = Named("corePpPhase1Init");
    ASSERT_EQ(pp.size(), 2u);
    EXPECT_EQ(Word(pp[0].record, 0x0C), 0x011111ABu);
    EXPECT_EQ(vekAppDevInfo[0].devParams[1], 9u);
    const std::vector<switchKitCallT> lists = Named("corePpRegListWrite");
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].args[1], 441u);
    const std::vector<switchKitCallT> faLists = Named("coreFaRegListWrite");
    ASSERT_EQ(faLists.size(), 2u);
    EXPECT_EQ(faLists[0].args[1], 66u);
    EXPECT_TRUE(i2cWrites_f.empty());
    EXPECT_NE(console.find("Initialised fabric adapter 2\r\n"), std::string::npos) << console;
    EXPECT_EQ(vekAppState_g.sysInitialised, 1u);
}

}  // namespace
