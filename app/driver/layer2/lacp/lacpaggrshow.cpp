// SHOW LACP TRUNK: every aggregation that holds a trunk group, with its
// speed, its attached ports and its LAG ID.
#include <iterator>

#include "lacpint.h"
#include "switrunk.h"

namespace {

constexpr uint32_t INSTANCE_0 = 0;
constexpr uint32_t RULE_LENGTH = 78;
constexpr uint32_t SPEED_DOTS = 19;
constexpr const char *SPEED_TEXT[] = {"-", "10 Mbps", "100 Mbps", "1000 Mbps", "10 Gbps"};

void lagIdHalf_f(utlPrintHandleT handle, const char *format, uint16_t priority, const uint8_t *system, uint16_t key,
                 uint16_t portPriority, uint16_t port)
{
    utlPrint(handle, format, priority, 4, system, key, 4, portPriority, 2, port, 4);
}

}  // namespace

void lacpAggrShow(utlPrintHandleT handle, const lacpAggregatorT *aggregator)
{
    const switchTrunkT *trunk = lacpAggrTrunkGet(aggregator);
    if (trunk == nullptr)
        return;
    utlPrint(handle, "\r\n Trunk group name .......... %s:\r\n", trunk->name);
    utlPrint(handle, "   Speed %r %s\r\n", '.', SPEED_DOTS,
             trunk->speed < std::size(SPEED_TEXT) ? SPEED_TEXT[trunk->speed] : "-");
    switchPortMapT attached{};
    lacpAggrAttachedGet(aggregator, &attached);
    char ports[SWITCH_PORT_STRING_LIMIT] = {};
    switchMakePortString(&attached, ports, sizeof ports);
    utlPrint(handle, "   Ports in Trunk .......... %s\r\n", ports);
    utlPrint(handle, "   LAG ID:\r\n");
    lacpLagIdT lagId{};
    lacpAggrLagIdGet(aggregator, &lagId);
    lagIdHalf_f(handle, "   [(%x,%E,%x,%x,%x)", lagId.actorSystemPriority, lagId.actorSystem, lagId.actorKey,
                lagId.actorPortPriority, lagId.actorPort);
    lagIdHalf_f(handle, ",(%x,%E,%x,%x,%x)]\r\n", lagId.partnerSystemPriority, lagId.partnerSystem, lagId.partnerKey,
                lagId.partnerPortPriority, lagId.partnerPort);
}

void lacpAggrShowAll(utlPrintHandleT handle)
{
    utlPrint(handle, "\r\nLACP Dynamic Trunk Group Information\r\n");
    utlPrint(handle, "%r\r\n", '-', RULE_LENGTH);
    for (uint32_t number = 0; number < LACP_PORTS_PER_INSTANCE; ++number) {
        lacpAggregatorT *aggregator = nullptr;
        if (lacpMainAggrGet(INSTANCE_0, number, &aggregator) == LACP_OK && aggregator != nullptr)
            lacpAggrShow(handle, aggregator);
    }
    utlPrint(handle, "\r\n%r\r\n", '-', RULE_LENGTH);
}
