// The agent's start, its enabled state with UDP port 161, and its source
// interfaces.
#include "snmp_agent.h"

#include "ip.h"
#include "ipgip.h"
#include "log.h"
#include "mono.h"
#include "snmp.h"
#include "snmp_community.h"
#include "snmp_engine.h"
#include "snmp_process.h"
#include "snmp_rx.h"
#include "snmp_send.h"
#include "snmp_serial.h"
#include "snmp_stats.h"
#include "snmp_trap_queue.h"
#include "snmp_v3.h"
#include "snmp_v3tab_user.h"
#include "snmp_vacm_request.h"
#include "snmp_varbind.h"

snmpAgentT snmpAgent_g{};

namespace {

uint8_t *sourceSetting_f(uint32_t version)
{
    switch (version) {
    case SNMP_VERSION_1:
        return &snmpAgent_g.localV1;
    case SNMP_VERSION_2C:
        return &snmpAgent_g.localV2c;
    case SNMP_VERSION_3:
        return &snmpAgent_g.localV3;
    default:
        return nullptr;
    }
}

}  // namespace

void snmpInit()
{
    snmpAgentInit();
    snmpRxQueueCreate();
    snmpWork_g = SNMP_WORK_COLD_START | SNMP_WORK_TRAP_RELEASE;
    snmpCountersInit();
    snmpCommunityTableInit();
    snmpPktInit();
    snmpTrapQueueInit();
    snmpSourceInterfacesReset();
    snmpSetSerialNoInit();
    vacmInit();
    snmpTargetInit();
    usmUserTableInit();
    snmpEngineIdInit();
    snmpV3Init();
    snmpV3AccessHandlerSet(vacmRequestProcess);
    snmpAgingTimerInit();
    snmpMessagesInstall();
    snmpAnswerSenderSet(snmpAnswerSend);
}

void snmpAgentInit()
{
    snmpAgent_g.enabled = 0;
    if (snmpAgent_g.udpPort != nullptr)
        ipUdpClose(snmpAgent_g.udpPort);
    snmpAgent_g.udpPort = nullptr;
    snmpSourceInterfacesReset();
}

void snmpAgentEnable()
{
    if (snmpAgent_g.enabled != 0)
        return;
    snmpAgent_g.enabled = 1;
    snmpAgent_g.udpPort = ipUdpOpen(snmpUdpReceive, 0, SNMP_AGENT_PORT, "SNMP");
    snmpEngineEnable();
}

void snmpAgentDisable()
{
    snmpAgent_g.enabled = 0;
    // Requests still queued would be answered through a closed port.
    snmpRxQueueFlush();
    if (snmpAgent_g.udpPort != nullptr)
        ipUdpClose(snmpAgent_g.udpPort);
    snmpAgent_g.udpPort = nullptr;
    snmpEngineDisable();
}

uint32_t snmpBuffersSpare()
{
    const uint64_t levels = uint64_t{monoAppBufferLevel0Get()} + monoAppBufferLevel1Get();
    return uint64_t{monoAppBufferFreeCountGet()} * 2 >= levels ? 1 : 0;
}

void snmpBuffersShortLog(const char *source, uint32_t line, const char *text)
{
    constexpr uint32_t LOG_TYPE_SNMP = 89;
    constexpr uint32_t LOG_SUBTYPE_MEMORY = 1;
    constexpr uint32_t LOG_SEVERITY_MEMORY = 5;
    logMessageGenerate(source, line, SNMP_MODULE_ID, LOG_TYPE_SNMP, LOG_SUBTYPE_MEMORY,
                       LOG_SEVERITY_MEMORY, "", 0, 0, "%s", text);
}

void snmpSourceInterfacesReset()
{
    snmpAgent_g.localV1 = SNMP_LOCAL_NONE;
    snmpAgent_g.localV2c = SNMP_LOCAL_NONE;
    snmpAgent_g.localV3 = SNMP_LOCAL_NONE;
}

void snmpSourceInterfaceSet(uint32_t version, uint32_t local)
{
    if (uint8_t *setting = sourceSetting_f(version))
        *setting = static_cast<uint8_t>(local);
}

uint32_t snmpSourceInterfaceLocalGet(uint32_t version)
{
    const uint8_t *setting = sourceSetting_f(version);
    return setting != nullptr ? *setting : SNMP_LOCAL_NONE;
}

uint32_t snmpSourceInterfaceIsSet(uint32_t version)
{
    return snmpSourceInterfaceLocalGet(version) != SNMP_LOCAL_NONE ? 1 : 0;
}

uint32_t snmpSourceInterfaceGet(uint32_t version)
{
    const uint32_t local = snmpSourceInterfaceLocalGet(version);
    return local != SNMP_LOCAL_NONE ? ipLocalIntGetAddress(local) : 0;
}

uint32_t snmpTrapSourceIsInterface(uint32_t local)
{
    return local != SNMP_LOCAL_NONE && (snmpAgent_g.localV1 == local || snmpAgent_g.localV2c == local ||
                                        snmpAgent_g.localV3 == local)
               ? 1
               : 0;
}
