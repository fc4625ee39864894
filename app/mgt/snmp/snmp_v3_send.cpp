// The send side of SNMPv3 message processing: the outgoing buffer, the PDU
// and scopedPDU encoded backwards into it, the answers queued for stage 4,
// and stage 4, which adds the security parameters and the header,
// authenticates and sends.
#include <cstring>

#include "mono.h"
#include "snmp_ber.h"
#include "snmp_engine.h"
#include "snmp_mib.h"
#include "snmp_process.h"
#include "snmp_rx.h"
#include "snmp_stages.h"
#include "snmp_send.h"
#include "snmp_stats.h"
#include "snmp_trap_queue.h"
#include "snmp_usm.h"
#include "snmp_usm_crypto.h"
#include "snmp_v3.h"
#include "snmp_v3tab_user.h"
#include "utlrandom.h"

namespace {

// A BER header (tag and length) of any element an outgoing message holds:
// the engine's largest message needs the length's two-octet long form.
constexpr uint32_t HEADER_OCTETS_MAX = 4;
// An INTEGER element of a value from 0 to 2147483647.
constexpr uint32_t INTEGER_OCTETS_MAX = 6;
// The DES block the encrypted scopedPDU is padded to.
constexpr uint32_t PRIV_BLOCK_OCTETS = 8;

// An element of fewer than 128 content octets: tag, one length octet and
// the content.
constexpr uint32_t shortElement_f(uint32_t content)
{
    return 2 + content;
}

uint32_t integerElement_f(uint32_t value)
{
    return snmpBerIntegerSize(static_cast<int32_t>(value));
}

constexpr uint32_t MSG_ID_COUNTER_WRAP = 32767;

uint32_t msgIdCounter_f = 0;

uint8_t *bufferEnd_f(snmpRequestT *request)
{
    return static_cast<uint8_t *>(request->v3Buffer) + MONO_APP_BUFFER_USER_SIZE -
           SNMP_V3_PAD_ROOM;
}

// The smaller of the manager's and the engine's maximum message size.
uint32_t messageLimit_f(const snmpRequestT *request)
{
    const uint32_t limit = request->v3.msgMaxSize;
    return limit == 0 || limit > snmpEngineMaxMsgSizeGet() ? snmpEngineMaxMsgSizeGet() : limit;
}

// The octets stage 4 puts around the scopedPDU at most: the message
// SEQUENCE, msgVersion, msgGlobalData, msgSecurityParameters with the local
// engine ID, the user name and the parameters of the request's level, and
// the encryptedPDU's header.
uint32_t messageOverhead_f(const snmpRequestT *request)
{
    const snmpV3FieldsT *v3 = &request->v3;
    const uint8_t *engineId = nullptr;
    uint32_t engineIdLength = 0;
    snmpEngineIdGet(&engineId, &engineIdLength);
    const uint32_t globalData = shortElement_f(integerElement_f(v3->msgId) +
                                               integerElement_f(snmpEngineMaxMsgSizeGet()) +
                                               shortElement_f(1) +
                                               integerElement_f(v3->msgSecurityModel));
    const bool auth = (v3->msgFlags & SNMP_V3_FLAG_AUTH) != 0;
    const bool priv = (v3->msgFlags & SNMP_V3_FLAG_PRIV) != 0;
    // The engine's boots and time are read again when the message goes out.
    const uint32_t security = 2 * HEADER_OCTETS_MAX + shortElement_f(engineIdLength) +
                              2 * INTEGER_OCTETS_MAX + shortElement_f(v3->userNameLength) +
                              shortElement_f(auth ? SNMP_V3_AUTH_PARAMS_MAX : 0) +
                              shortElement_f(priv ? SNMP_V3_PRIV_PARAMS_MAX : 0);
    return HEADER_OCTETS_MAX + integerElement_f(SNMP_VERSION_3) + globalData + security +
           (priv ? HEADER_OCTETS_MAX : 0);
}

// Room in front of what the buffer holds for the next element of a
// scopedPDU, so that the finished message fits the request's maximum size.
int32_t scopedRoom_f(const snmpRequestT *request)
{
    const int32_t room = static_cast<int32_t>(snmpV3ScopedPduRoom(request)) -
                         static_cast<int32_t>(request->v3.outLength);
    return room > 0 ? room : 0;
}

void bufferClear_f(snmpRequestT *request)
{
    request->v3.outData = bufferEnd_f(request);
    request->v3.outLength = 0;
}

void queueForSending_f(snmpRequestT *request)
{
    request->stage = SNMP_STAGE_V3_BUILD;
    snmpRxQueuePutFirst(request);
}

// Encrypts when the request came encrypted, then queues; false when it
// could not be encrypted.
bool protectAndQueue_f(snmpRequestT *request)
{
    if ((request->v3.msgFlags & SNMP_V3_FLAG_PRIV) != 0 &&
        usmScopedPduEncrypt(request) != USM_CRYPT_DONE)
        return false;
    queueForSending_f(request);
    return true;
}

// The message header in front of the security parameters: msgGlobalData,
// msgVersion and the message SEQUENCE.
bool headerEncode_f(snmpRequestT *request)
{
    snmpV3FieldsT *v3 = &request->v3;
    uint8_t *const end = v3->outData + v3->outLength;
    int32_t room = static_cast<int32_t>(v3->outData - static_cast<uint8_t *>(request->v3Buffer));
    uint8_t *const globalEnd = v3->outData;
    uint8_t *at = snmpBerIntegerEncode(globalEnd, &room, SNMP_BER_INTEGER, v3->msgSecurityModel);
    if (at != nullptr)
        at = snmpBerOctetsEncode(at, &room, SNMP_BER_OCTET_STRING, &v3->msgFlags, 1);
    if (at != nullptr)
        at = snmpBerIntegerEncode(at, &room, SNMP_BER_INTEGER, snmpEngineMaxMsgSizeGet());
    if (at != nullptr)
        at = snmpBerIntegerEncode(at, &room, SNMP_BER_INTEGER, v3->msgId);
    if (at != nullptr)
        at = snmpBerHeaderEncode(at, &room, SNMP_BER_SEQUENCE,
                                 static_cast<uint32_t>(globalEnd - at));
    if (at != nullptr)
        at = snmpBerIntegerEncode(at, &room, SNMP_BER_INTEGER, SNMP_VERSION_3);
    if (at != nullptr)
        at = snmpBerHeaderEncode(at, &room, SNMP_BER_SEQUENCE, static_cast<uint32_t>(end - at));
    if (at == nullptr)
        return false;
    v3->outData = at;
    v3->outLength = static_cast<uint32_t>(end - at);
    return true;
}

// A notification waited a pass in the queue, in which its user may have
// been deleted: its record is found again by name. False when it is gone.
bool notificationUserFind_f(snmpRequestT *request)
{
    request->v3.user = usmUserFind(request->v3.userName, request->v3.userNameLength);
    return request->v3.user != nullptr;
}

}  // namespace

void snmpV3Init()
{
    snmpMpdStatsClear();
    usmStatsClear();
    msgIdCounter_f = 0;
    uint8_t random[4] = {};
    utlRandomBytesGet(random, sizeof random);
    usmSaltCounterSet((static_cast<uint32_t>(random[0]) << 24) | (static_cast<uint32_t>(random[1]) << 16) |
                      (static_cast<uint32_t>(random[2]) << 8) | random[3]);
}

uint32_t snmpV3ScopedPduRoom(const snmpRequestT *request)
{
    if (request == nullptr)
        return 0;
    const uint32_t limit = messageLimit_f(request);
    const uint32_t overhead = messageOverhead_f(request);
    if (overhead >= limit)
        return 0;
    uint32_t room = limit - overhead;
    // Encryption pads the scopedPDU to whole blocks.
    if ((request->v3.msgFlags & SNMP_V3_FLAG_PRIV) != 0)
        room -= room % PRIV_BLOCK_OCTETS;
    return room;
}

uint32_t snmpV3BindingsRoom(const snmpRequestT *request)
{
    if (request == nullptr)
        return 0;
    const snmpV3FieldsT *v3 = &request->v3;
    // The scopedPDU SEQUENCE with contextEngineID and contextName, the PDU
    // header, request-id, error-status, error-index and the list's header.
    const uint32_t around = HEADER_OCTETS_MAX + shortElement_f(v3->contextEngineIdLength) +
                            shortElement_f(v3->contextNameLength) + HEADER_OCTETS_MAX +
                            snmpBerIntegerSize(request->requestId) + 2 * INTEGER_OCTETS_MAX +
                            HEADER_OCTETS_MAX;
    const uint32_t room = snmpV3ScopedPduRoom(request);
    return room > around ? room - around : 0;
}

uint8_t *snmpV3BufferGet(snmpRequestT *request)
{
    if (request == nullptr)
        return nullptr;
    if (request->v3Buffer == nullptr) {
        request->v3Buffer = monoAppBufferTryGet();
        if (request->v3Buffer == nullptr)
            return nullptr;
    }
    bufferClear_f(request);
    return static_cast<uint8_t *>(request->v3Buffer);
}

uint32_t snmpV3PduEncode(snmpRequestT *request, uint8_t pduTag, uint32_t errorStatus,
                         uint32_t errorIndex, bool withBindings)
{
    if (snmpV3BufferGet(request) == nullptr)
        return 0;
    uint8_t *const end = request->v3.outData;
    int32_t room = scopedRoom_f(request);
    uint8_t *at = nullptr;
    if (withBindings)
        at = snmpBindingsEncode(request, end, &room);
    else
        at = snmpBerHeaderEncode(end, &room, SNMP_BER_SEQUENCE, 0);
    at = snmpPduHeaderEncode(request, at, end, &room, pduTag, errorStatus, errorIndex);
    if (at == nullptr)
        return 0;
    request->v3.outData = at;
    request->v3.outLength = static_cast<uint32_t>(end - at);
    return 1;
}

uint32_t snmpV3ScopedPduEncode(snmpRequestT *request)
{
    if (request == nullptr || request->v3Buffer == nullptr)
        return 0;
    snmpV3FieldsT *v3 = &request->v3;
    uint8_t *const end = v3->outData + v3->outLength;
    int32_t room = scopedRoom_f(request);
    uint8_t *at = snmpBerOctetsEncode(v3->outData, &room, SNMP_BER_OCTET_STRING,
                                      reinterpret_cast<const uint8_t *>(v3->contextName),
                                      v3->contextNameLength);
    if (at != nullptr)
        at = snmpBerOctetsEncode(at, &room, SNMP_BER_OCTET_STRING, v3->contextEngineId,
                                 v3->contextEngineIdLength);
    if (at != nullptr)
        at = snmpBerHeaderEncode(at, &room, SNMP_BER_SEQUENCE, static_cast<uint32_t>(end - at));
    if (at == nullptr)
        return 0;
    v3->outData = at;
    v3->outLength = static_cast<uint32_t>(end - at);
    return 1;
}

void snmpV3ResponseSend(snmpRequestT *request, uint32_t errorStatus, uint32_t errorIndex)
{
    if (request == nullptr)
        return;
    request->v3.msgFlags &= static_cast<uint8_t>(~SNMP_V3_FLAG_REPORTABLE);
    if (snmpV3PduEncode(request, SNMP_BER_RESPONSE, errorStatus, errorIndex, true) == 0 ||
        snmpV3ScopedPduEncode(request) == 0 || !protectAndQueue_f(request))
        snmpV3SilentDrop(request);
}

void snmpV3ResponseInPlaceSend(snmpRequestT *request, uint32_t errorIndex, uint32_t errorStatus,
                               uint8_t pduTag)
{
    if (request == nullptr)
        return;
    constexpr uint32_t ONE_OCTET_MAX = 0x7F;
    request->v3.msgFlags &= SNMP_V3_FLAG_AUTH | SNMP_V3_FLAG_PRIV;
    bool encoded = false;
    if (request->errorStatusOctets == 1 && request->errorIndexOctets == 1 &&
        errorStatus <= ONE_OCTET_MAX && errorIndex <= ONE_OCTET_MAX &&
        request->pduTypePointer != nullptr && snmpV3BufferGet(request) != nullptr) {
        *request->pduTypePointer = pduTag;
        *request->errorStatusPointer = static_cast<uint8_t>(errorStatus);
        *request->errorIndexPointer = static_cast<uint8_t>(errorIndex);
        // The received scopedPDU's SEQUENCE, without any padding behind it.
        int32_t length = static_cast<int32_t>(request->v3.scopedPduLength);
        uint8_t tag = 0;
        const uint8_t *content = snmpBerHeaderDecode(request->v3.scopedPdu, &length, &tag);
        const uint32_t whole =
            content == nullptr ? 0
                               : static_cast<uint32_t>(content - request->v3.scopedPdu) +
                                     static_cast<uint32_t>(length);
        if (whole != 0 && static_cast<int32_t>(whole) <= scopedRoom_f(request)) {
            request->v3.outData -= whole;
            request->v3.outLength = whole;
            std::memcpy(request->v3.outData, request->v3.scopedPdu, whole);
            encoded = true;
        }
    }
    if (!encoded) {
        // Fields too wide to patch: the PDU encoded afresh around the
        // received binding list.
        encoded = snmpV3BufferGet(request) != nullptr;
        if (encoded) {
            uint8_t *const end = request->v3.outData;
            int32_t room = scopedRoom_f(request);
            uint8_t *at = snmpBerRawEncode(end, &room, request->varBindList,
                                           request->varBindListLength);
            at = snmpPduHeaderEncode(request, at, end, &room, pduTag, errorStatus, errorIndex);
            encoded = at != nullptr;
            if (encoded) {
                request->v3.outData = at;
                request->v3.outLength = static_cast<uint32_t>(end - at);
                encoded = snmpV3ScopedPduEncode(request) != 0;
            }
        }
    }
    if (!encoded || !protectAndQueue_f(request))
        snmpV3SilentDrop(request);
}

void snmpV3SilentDrop(snmpRequestT *request)
{
    ++snmpCounters_g.snmpSilentDrops;
    snmpRequestFree(request);
}

uint32_t snmpV3MsgIdNext()
{
    ++msgIdCounter_f;
    if (msgIdCounter_f >= MSG_ID_COUNTER_WRAP)
        msgIdCounter_f = 1;
    // msgID is 0..2147483647: only the low 15 bits of boots fit above the
    // counter, and a latched boots would overflow it.
    return ((snmpEngineBootsGet() & 0x7FFF) << 16) + msgIdCounter_f;
}

void snmpV3OutgoingSend(snmpRequestT *request)
{
    if (request == nullptr)
        return;
    snmpV3FieldsT *v3 = &request->v3;
    if (v3->msgSecurityModel != SNMP_SECURITY_MODEL_USM || request->v3Buffer == nullptr ||
        v3->outData == nullptr) {
        snmpV3SilentDrop(request);
        return;
    }
    if (v3->notification != 0 && !notificationUserFind_f(request)) {
        snmpRequestFree(request);
        return;
    }
    snmpEngineIdCopy(v3->engineId, &v3->engineIdLength);
    v3->engineBoots = snmpEngineBootsGet();
    v3->engineTime = snmpEngineTimeGet();
    if ((v3->msgFlags & SNMP_V3_FLAG_PRIV) == 0)
        v3->privParamsLength = 0;
    if ((v3->msgFlags & SNMP_V3_FLAG_AUTH) == 0) {
        v3->authParamsLength = 0;
    } else {
        v3->authParamsLength = SNMP_V3_AUTH_PARAMS_MAX;
        std::memset(v3->authParams, 0, sizeof v3->authParams);
    }
    if (usmSecurityParametersEncode(request) == 0 || !headerEncode_f(request) ||
        v3->outLength > messageLimit_f(request)) {
        snmpV3SilentDrop(request);
        return;
    }
    if ((v3->msgFlags & SNMP_V3_FLAG_AUTH) != 0)
        usmOutgoingAuthenticate(request);
    if (v3->notification != 0)
        snmpTrapOut(request->sourceAddress, static_cast<uint16_t>(request->sourcePort),
                    request->destinationAddress, SNMP_AGENT_PORT, v3->outData, v3->outLength);
    else
        snmpAnswerDeliver(request, v3->outData, v3->outLength);
    snmpRequestFree(request);
}
