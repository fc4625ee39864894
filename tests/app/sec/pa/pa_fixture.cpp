#include "pa_fixture.h"

#include "if_table.h"
#include "pamacint.h"
#include "snmp_varbind.h"
#include "sys.h"
#include "userrad.h"

namespace {

void ticks_f(uint32_t flag, uint32_t ticks)
{
    for (uint32_t i = 0; i < ticks; ++i) {
        sysTimerFlagsSet(flag);
        utlTimerProcess();
        for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
            utlTimerProcess();
    }
}

}  // namespace

void paTest::SetUp()
{
    switchFixture::SetUp();
    switchNeighbours_g.paPortAdd = paPortAdd;
    radiusInit();
    snmpPktInit();
    paModule_g = paModuleT{};
    pamacModule_g = pamacModuleT{};
    paInit();
    logRecordedTake();
    snmpTrapRecordedTake();
}

void paTest::TearDown()
{
    Release();
    switchFixture::TearDown();
}

void paTest::Release()
{
    pamacModuleT &mac = pamacModule_g;
    if (mac.ready != 0) {
        for (pamacPortT *port = pamacPortNext(nullptr); port != nullptr; port = pamacPortNext(port))
            pamacPortSuppRemoveAll(port);
        EXPECT_EQ(mac.suppCount, 0u);
        EXPECT_EQ(mac.suppFree.inUse, 0u) << "every MAC-based supplicant record went back";
        while (auto *port = reinterpret_cast<pamacPortT *>(utlListRemoveFirst(mac.portList))) {
            utlListDestroy(port->supplicants);
            utlFreeListPut(&mac.portFree, port);
        }
        utlListDestroy(mac.portList);
        mac.ready = 0;
    }
    paModuleT &module = paModule_g;
    if (module.ready == 0)
        return;
    while (paAttachedSuppT *attached = paAttachedSuppNext(nullptr))
        paAttachedSuppDestroy(attached);
    while (paSuppMacCfgT *config = paSuppMacCfgNext(nullptr))
        paSuppMacCfgDestroy(config);
    while (paPortT *port = paPortNext(nullptr))
        paPortDestroy(port->ifIndex);
    EXPECT_EQ(module.portFree.inUse, 0u);
    EXPECT_EQ(module.attachedSuppFree.inUse, 0u);
    EXPECT_EQ(module.suppMacCfgFree.inUse, 0u);
    utlListDestroy(module.portList);
    utlListDestroy(module.attachedSuppList);
    utlListDestroy(module.suppMacCfgList);
    module.ready = 0;
}

paPortT *paTest::PortOf(uint32_t display)
{
    uint32_t ifIndex = 0;
    if (switchPortGetIfIndex(Port(display), &ifIndex) == 0)
        return nullptr;
    return paPortGet(ifIndex);
}

paPortT *paTest::MultiPort(uint32_t display)
{
    paPortT *port = PortOf(display);
    port->role = PA_ROLE_AUTHENTICATOR;
    port->mode = PA_MODE_MULTI;
    port->configuredControl = PA_CONTROL_AUTO;
    return port;
}

std::vector<uint8_t> paTest::Mac(uint32_t n)
{
    return {0x02, 0x00, 0x00, 0x00, uint8_t(n >> 8), uint8_t(n)};
}

void paTest::Seconds(uint32_t ticks)
{
    ticks_f(UTL_TIMER_FLAG_TICK_1S, ticks);
}

void paTest::FastTicks(uint32_t ticks)
{
    ticks_f(UTL_TIMER_FLAG_TICK_20MS, ticks);
}

std::vector<logRecordedT> paTest::Logs()
{
    std::vector<logRecordedT> mine;
    for (logRecordedT &record : logRecordedTake()) {
        if (record.module == PA_MODULE_ID)
            mine.push_back(record);
    }
    return mine;
}

std::vector<snmpTrapRecordT> paTest::Traps()
{
    return snmpTrapRecordedTake();
}
