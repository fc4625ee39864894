// Helpers of the certificate database tests over the PKI component
// harness: DER chains made from the openssl fixture's files, records listed
// in a chosen source and state, and an empty database before each test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "enco.h"
#include "mono.h"
#include "pki.h"
#include "pki_test_ca.h"
#include "pki_unit.h"
#include "pkicert.h"
#include "pkicertint.h"
#include "pkicrtvu.h"
#include "pkix509.h"
#include "utlpkt.h"
#include "utlprint.h"

namespace pkicert_test {

// The output handle the tests' commands print to (a TTY number).
inline constexpr utlPrintHandleT SESSION = 20;
// Where a buffer's data start: past the packet record.
inline constexpr uint32_t DATA_OFFSET = 128;
inline constexpr uint32_t BUFFER_ROOM = MONO_APP_BUFFER_USER_SIZE - DATA_OFFSET;

// The bytes as a chain of pool buffers, `piece` bytes a buffer.
inline switchPktT *chainOf(const std::vector<uint8_t> &bytes, uint32_t piece = BUFFER_ROOM)
{
    switchPktT *first = nullptr;
    switchPktT **link = &first;
    uint32_t offset = 0;
    do {
        auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
        std::memset(buffer, 0, sizeof *buffer);
        buffer->data = reinterpret_cast<uint8_t *>(buffer) + DATA_OFFSET;
        const uint32_t count = std::min<uint32_t>(piece, static_cast<uint32_t>(bytes.size()) - offset);
        if (count > 0) {
            std::memcpy(buffer->data, bytes.data() + offset, count);
        }
        buffer->length = static_cast<uint16_t>(count);
        offset += count;
        *link = buffer;
        link = &buffer->nextBuffer;
    } while (offset < bytes.size());
    first->totalLength = static_cast<uint32_t>(bytes.size());
    return first;
}

// The bytes over `pieces` engine buffers (at least one byte each).
inline encoPacketT *encoChainOf(const uint8_t *bytes, size_t length, size_t pieces)
{
    encoPacketT *first = nullptr;
    encoPacketT **link = &first;
    const size_t piece = (length + pieces - 1) / pieces;
    for (size_t offset = 0; offset < length; offset += piece) {
        encoPacketT *buffer = encoPacketGet(0);
        const size_t count = std::min(piece, length - offset);
        std::memcpy(buffer->data, bytes + offset, count);
        buffer->length = static_cast<uint16_t>(count);
        *link = buffer;
        link = &buffer->next;
    }
    first->totalLength = static_cast<uint32_t>(length);
    return first;
}

inline switchPktT *fixtureChain(const std::string &file)
{
    return chainOf(pki_test_ca::read(file));
}

// A record of the fixture file, created and listed with that source and
// state; nullptr when either step refused it.
inline pkiCertT *listed(const std::string &name, const std::string &file, uint32_t source,
                        uint32_t state = PKI_CERT_STATE_UNTRUSTED)
{
    pkiCertT *cert = pkiCertCreate(name.c_str(), fixtureChain(file), PKI_CERT_TYPE_EE, 0, source, nullptr, nullptr);
    if (cert == nullptr) {
        return nullptr;
    }
    cert->state = state;
    if (pkiCrtdbAdd(cert) != 1) {
        return nullptr;
    }
    return pkiCrtdbFindByName(name.c_str());
}

inline std::vector<std::string> namesNewestFirst()
{
    std::vector<std::string> names;
    for (pkiCertT *cert = pkiCrtdbGetNext(1); cert != nullptr; cert = pkiCrtdbGetNext(0)) {
        names.emplace_back(cert->name);
    }
    return names;
}

// Every test starts from an empty database (the harness purges PKI) at the
// default limit with the clock at the harness's start.
class CertDbTest : public pkiUnitTest {
protected:
    static std::string sessionOutput() { return Output(SESSION); }
};

}  // namespace pkicert_test
