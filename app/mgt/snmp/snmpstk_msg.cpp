// Sending SNMP messages between stack units: a message is cut into fragment
// records of at most 1024 bytes, each added to the stack database and
// flooded at once under this unit's next message id.
#include <array>
#include <cstring>

#include "snmpstk.h"
#include "snmpstk_int.h"
#include "stkint.h"

namespace {

uint32_t messageId_f = 0;

// Fragments the message and adds one record a fragment: 1, or 0 when
// refused or the stack took a record no more (the fragments added before
// age out at the receivers).
uint32_t sendSdrMessage_f(const uint8_t *data, uint32_t length, uint32_t type)
{
    constexpr const char *FN = "snmpStkSendSdrMessage";
    stkUtilTrace(FN, "pktLength %u msgType %u", length, type);
    if (data == nullptr || length == 0 || length > SNMP_STK_MESSAGE_MAX)
        return 0;
    const uint32_t id = ++messageId_f;
    const uint32_t count = (length + SNMP_STK_FRAGMENT_DATA_MAX - 1) / SNMP_STK_FRAGMENT_DATA_MAX;
    std::array<uint8_t, SNMP_STK_FRAGMENT_SIZE> fragment{};
    snmpStkPut32(fragment.data(), id);
    snmpStkPut32(fragment.data() + 12, count);
    snmpStkPut32(fragment.data() + SNMP_STK_FRAGMENT_TAG_AT, SNMP_STK_TAG);
    for (uint32_t number = 1; number <= count; ++number) {
        const uint32_t offset = (number - 1) * SNMP_STK_FRAGMENT_DATA_MAX;
        const uint32_t size = number < count ? SNMP_STK_FRAGMENT_DATA_MAX : length - offset;
        snmpStkPut32(fragment.data() + 4, number);
        snmpStkPut32(fragment.data() + 8, size);
        std::memcpy(fragment.data() + SNMP_STK_FRAGMENT_HEADER, data + offset, size);
        stkUtilTrace(FN, "Add command SDR msg id:%u fragment %u of %u", id, number, count);
        if (stkApiSdrAdd(type, id, number, nullptr, fragment.data(), SNMP_STK_FRAGMENT_HEADER + size, true) ==
            nullptr) {
            stkUtilError(FN, "couldn't add SDR");
            return 0;
        }
    }
    return 1;
}

}  // namespace

void snmpStkMessageIdReset()
{
    messageId_f = 0;
}

uint32_t snmpStkSendRequest(const uint8_t *datagram, uint32_t length)
{
    constexpr const char *FN = "snmpStkSendRequest";
    if (datagram == nullptr || length == 0 || length > SNMP_STK_MESSAGE_MAX) {
        stkUtilTrace(FN, "Illegal pktPt 0x%x or length %u", reinterpret_cast<uintptr_t>(datagram), 8, length);
        return 0;
    }
    stkUtilTrace(FN, "pktPt 0x%x length %u", reinterpret_cast<uintptr_t>(datagram), 8, length);
    return sendSdrMessage_f(datagram, length, STK_SDR_TYPE_SNMP_REQUEST);
}

uint32_t snmpStkSendMessage(uint32_t destination, uint16_t destinationPort, uint32_t source, uint16_t sourcePort,
                            const uint8_t *message, uint32_t length)
{
    constexpr const char *FN = "snmpStkSendMessage";
    if (message == nullptr || length == 0 || length > SNMP_STK_MESSAGE_MAX - SNMP_STK_RESPONSE_HEADER) {
        stkUtilTrace(FN, "Illegal pktPt 0x%x or length %u", reinterpret_cast<uintptr_t>(message), 8, length);
        return 0;
    }
    std::array<uint8_t, SNMP_STK_MESSAGE_MAX> whole{};
    snmpStkPut32(whole.data(), source);
    snmpStkPut32(whole.data() + 4, sourcePort);
    snmpStkPut32(whole.data() + 8, destination);
    snmpStkPut32(whole.data() + 12, destinationPort);
    snmpStkPut32(whole.data() + 16, length);
    std::memcpy(whole.data() + SNMP_STK_RESPONSE_HEADER, message, length);
    stkUtilTrace(FN, "snmpStkSendMessage destIp=%I, msgLen=%u", destination, 0, length);
    return sendSdrMessage_f(whole.data(), SNMP_STK_RESPONSE_HEADER + length, STK_SDR_TYPE_SNMP_RESPONSE);
}
