// The delayed-trap queue: a ring of nodes, each with its message in a pool
// buffer.
#include <cstring>

#include "mono.h"
#include "snmp_send.h"
#include "snmp_stats.h"
#include "snmp_trap_queue.h"

namespace {

struct trapNodeT {
    uint32_t destination;
    uint16_t destinationPort;
    uint32_t source;
    uint16_t sourcePort;
    uint8_t *message;  // a pool buffer
    uint32_t length;
};

trapNodeT nodes_f[SNMP_TRAP_QUEUE_MAX]{};
uint32_t first_f = 0;
uint32_t count_f = 0;
uint32_t dropped_f = 0;
bool released_f = false;

trapNodeT takeFirst_f()
{
    const trapNodeT node = nodes_f[first_f];
    nodes_f[first_f] = trapNodeT{};
    first_f = (first_f + 1) % SNMP_TRAP_QUEUE_MAX;
    --count_f;
    return node;
}

// The message copied into a node of its own; the oldest node makes room.
uint32_t held_f(uint32_t destination, uint16_t destinationPort, uint32_t source, uint16_t sourcePort,
                const uint8_t *data, uint32_t length)
{
    if (data == nullptr || length > MONO_APP_BUFFER_USER_SIZE)
        return 0;
    auto *message = static_cast<uint8_t *>(monoAppBufferTryGet());
    if (message == nullptr)
        return 0;
    std::memcpy(message, data, length);
    if (count_f == SNMP_TRAP_QUEUE_MAX) {
        monoAppBufferFree(takeFirst_f().message);
        ++dropped_f;
    }
    nodes_f[(first_f + count_f) % SNMP_TRAP_QUEUE_MAX] = {destination, destinationPort, source,
                                                          sourcePort, message, length};
    ++count_f;
    return 1;
}

}  // namespace

void snmpTrapQueueInit()
{
    while (count_f > 0)
        monoAppBufferFree(takeFirst_f().message);
    first_f = 0;
    dropped_f = 0;
    released_f = false;
}

uint32_t snmpTrapQueueAdd(uint32_t destination, uint16_t destinationPort, uint32_t source,
                          const uint8_t *data, uint32_t length)
{
    return held_f(destination, destinationPort, source, SNMP_TRAP_PORT, data, length);
}

void snmpTrapOut(uint32_t destination, uint16_t destinationPort, uint32_t source,
                 uint16_t sourcePort, const uint8_t *data, uint32_t length)
{
    if (!released_f) {
        held_f(destination, destinationPort, source, sourcePort, data, length);
        return;
    }
    ++snmpCounters_g.snmpOutTraps;
    snmpSendMessage(destination, destinationPort, source, sourcePort, data, length);
}

void snmpTrapQueueFlush()
{
    released_f = true;
    while (count_f > 0) {
        const trapNodeT node = takeFirst_f();
        ++snmpCounters_g.snmpOutTraps;
        snmpSendMessage(node.destination, node.destinationPort, node.source, node.sourcePort,
                        node.message, node.length);
        monoAppBufferFree(node.message);
    }
}

uint32_t snmpTrapsReleased()
{
    return released_f ? 1 : 0;
}

uint32_t snmpTrapQueueCountGet()
{
    return count_f;
}

uint32_t snmpTrapQueueDropCountGet()
{
    return dropped_f;
}
