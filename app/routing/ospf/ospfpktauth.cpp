// Authentication of received packets (the interface's type, the simple
// password, the MD5 digest with the sequence number and the key agreed with
// the neighbour) and the choice of the key to send with.
#include <cstring>

#include "ipgbytes.h"
#include "ospfint.h"
#include "ospfnbr.h"
#include "ospfpkt.h"
#include "ospfpktint.h"
#include "utlhmac.h"

namespace {

// Position of the key on the interface's list, counted from 1; 0 when the
// list does not hold it.
uint32_t KeyPosition(const ospfIfT *intf, uint32_t keyId)
{
    utlListIterT iterator{};
    if (intf->md5Keys == nullptr || utlListIterInit(&iterator, intf->md5Keys) != 0)
        return 0;
    for (uint32_t position = 1; utlListIterValid(&iterator); ++position)
        if (reinterpret_cast<const ospfMd5KeyT *>(utlListIterNext(&iterator))->keyId == keyId)
            return position;
    return 0;
}

// The MD5 check. An interface without keys accepts nothing: a digest made
// with an empty key proves nothing about the sender.
bool Md5Passes(const ospfPktRxT *rx, const ospfIfT *intf, ospfNbrT *nbr)
{
    const uint8_t *packet = rx->ospf;
    const uint32_t held = rx->ipLength - static_cast<uint32_t>(rx->ospf - rx->ip);
    if (packet[OSPF_HDR_MD5_LENGTH] != OSPF_MD5_DIGEST_SIZE || held < rx->ospfLength + OSPF_MD5_DIGEST_SIZE)
        return false;
    const uint32_t keyId = packet[OSPF_HDR_MD5_KEY_ID];
    const ospfMd5KeyT *key = ospfMd5KeyFind(intf, keyId);
    if (key == nullptr)
        return false;
    const uint32_t sequence = ipGet32(packet + OSPF_HDR_MD5_SEQUENCE);
    if (nbr != nullptr && nbr->state >= OSPF_NBR_STATE_INIT && rx->type != OSPF_PKT_HELLO &&
        sequence < nbr->md5Sequence)
        return false;
    uint8_t digest[OSPF_MD5_DIGEST_SIZE];
    ospfPktMd5Digest(packet, rx->ospfLength, key->key, digest);
    if (utlSecretEqual(digest, packet + rx->ospfLength, OSPF_MD5_DIGEST_SIZE) == 0)
        return false;
    if (nbr != nullptr) {
        nbr->md5Sequence = sequence;
        // The agreement follows the key the neighbour signs with, so that a
        // neighbour rolling over to a newer key and dropping the old one
        // keeps receiving packets it can check.
        nbr->md5KeyId = static_cast<uint8_t>(keyId);
        nbr->md5KeyAgreed = 1;
    }
    return true;
}

}  // namespace

uint32_t ospfPktAuthCheck(ospfPktRxT *rx, ospfIfT *intf, ospfNbrT *nbr, uint32_t *reject)
{
    uint8_t *packet = rx->ospf;
    const uint32_t type = ipGet16(packet + OSPF_HDR_AUTH_TYPE);
    *reject = 0;
    if (type != ospfIfAuthType(intf)) {
        *reject = OSPF_LOG_PKT_AUTH_MISMATCH;
        return 0;
    }
    if (type == OSPF_IF_AUTH_MD5) {
        if (!Md5Passes(rx, intf, nbr))
            *reject = OSPF_LOG_PKT_MD5_FAILED;
        return *reject == 0 ? 1 : 0;
    }
    if (type == OSPF_IF_AUTH_PASSWORD) {
        const bool equal =
            utlSecretEqual(packet + OSPF_HDR_AUTH_DATA, intf->cfg.password, OSPF_IF_PASSWORD_LEN) != 0;
        std::memset(packet + OSPF_HDR_AUTH_DATA, 0, OSPF_AUTH_DATA_SIZE);
        if (!equal) {
            *reject = OSPF_LOG_PKT_SIMPLE_FAILED;
            return 0;
        }
    }
    if (ospfPktChecksumVerify(packet, rx->ospfLength) == 0) {
        *reject = OSPF_LOG_PKT_BAD_CHECKSUM;
        return 0;
    }
    return 1;
}

uint32_t ospfMd5KeyIdSelect(ospfIfT *intf, ospfNbrT *nbr)
{
    if (nbr != nullptr) {
        if (nbr->md5KeyAgreed != 0 && KeyPosition(intf, nbr->md5KeyId) != 0)
            return nbr->md5KeyId;
        nbr->md5KeyAgreed = 0;
        return 0;
    }
    uint32_t chosen = 0;
    uint32_t chosenPosition = 0;
    for (ospfNbrT *each = intf->nbrList; each != nullptr && each->state >= OSPF_NBR_STATE_ATTEMPT;
         each = each->next) {
        const uint32_t position = each->md5KeyAgreed != 0 ? KeyPosition(intf, each->md5KeyId) : 0;
        if (position == 0) {
            each->md5KeyAgreed = 0;
            return 0;
        }
        if (position > chosenPosition) {
            chosen = each->md5KeyId;
            chosenPosition = position;
        }
    }
    return chosen;
}
