// The DHCP module's and the BOOTP relay's inputs from outside. The first
// byte chooses the part: bit 0 set, a datagram through the server's
// receive path; else with bit 1 set a datagram through the relay's receive
// path (bootp_relay_datagram.h), or with bits 1 and 2 set through the
// client's (dhcp_client_datagram.h); else a range database file read at
// range creation.
//
// Range file: the second byte gives the range's size (1 to 256 addresses
// from 198.18.50.0) and, in bit 0 of the third byte, the device (flash or
// NVS); the rest is
// the file's bytes, put on the device under the range's file name. The
// range is made afresh with every entry reclaiming, the file is read, and
// then every entry must be reclaiming on the reclaim list or in use with
// an identifier of at most 16 bytes that the client-identifier hash finds;
// a write of the range must give a whole file of one record per entry,
// which restores exactly those bindings again. Every pool buffer is back
// once the module is started afresh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dhcp_client_datagram.h"
#include "bootp_relay_datagram.h"
#include "dhcp_datagram.h"
#include "dhcpentry_fixture.h"
#include "mono.h"
#include "shim_file.h"

namespace {

constexpr uint32_t BASE_f = 0xC6123200;  // 198.18.50.0
constexpr uint32_t FILE_HEADER_BYTES_f = 3;

class FixtureT : public dhcpEntryTest {
public:
    void TestBody() override {}
    void Start()
    {
        SetUpTestSuite();
        SetUp();
    }
    dhcpRangeT *Made(uint32_t count) { return Range("fuzz", BASE_f, count); }
};

FixtureT *fixture_f = nullptr;

// The file of the name with exactly these bytes, through the file shim as
// the module opens it (a name without a device is on flash).
void filePut_f(const char *name, const std::string &bytes)
{
    fileDescT *file = nullptr;
    if (fileOpen(name, FILE_OPEN_BINARY | FILE_OPEN_WRITE | FILE_OPEN_KEEP_EMPTY, &file, 0) != FILE_OK)
        std::abort();
    if (!bytes.empty() && fileWrite(bytes.data(), static_cast<uint32_t>(bytes.size()), file) != FILE_OK)
        std::abort();
    fileClose(file);
}

uint32_t fileSize_f(const char *name)
{
    fileDescT *file = nullptr;
    if (fileOpen(name, FILE_OPEN_BINARY | FILE_OPEN_READ, &file, 0) != FILE_OK)
        return 0;
    const uint32_t size = fileSizeGet(file);
    fileClose(file);
    return size;
}

// The bindings of the range, one identifier text per entry ("" when not bound).
std::vector<std::string> bindings_f(const dhcpRangeT *range)
{
    std::vector<std::string> bound;
    utlListIterT walk{};
    utlListIterInit(&walk, range->entries);
    while (const auto *entry = reinterpret_cast<const dhcpEntryT *>(utlListIterNext(&walk))) {
        if (entry->state != DHCP_STATE_IN_USE) {
            bound.emplace_back();
            continue;
        }
        bound.emplace_back(reinterpret_cast<const char *>(entry->clientId), entry->clientIdLength);
    }
    return bound;
}

bool consistent_f(const dhcpRangeT *range)
{
    dhcpEntryKeyT key{};
    utlListIterT walk{};
    utlListIterInit(&walk, range->entries);
    while (const auto *entry = reinterpret_cast<const dhcpEntryT *>(utlListIterNext(&walk))) {
        dhcpEntryKeySet(&key, DHCP_KEY_ADDRESS, &entry->address, sizeof entry->address);
        const bool reclaiming = utlListFindMatch(range->reclaimEntries, reinterpret_cast<uintptr_t>(&key)) != 0;
        if (entry->state == DHCP_STATE_RECLAIMING) {
            if (!reclaiming || entry->inClientHash != 0)
                return false;
            continue;
        }
        if (entry->state != DHCP_STATE_IN_USE || reclaiming || entry->clientIdLength == 0 ||
            entry->clientIdLength > DHCP_CLIENT_ID_MAX || entry->inClientHash == 0)
            return false;
        dhcpClientKeyT client{};
        client.clientIdLength = entry->clientIdLength;
        std::memcpy(client.clientId, entry->clientId, entry->clientIdLength);
        const dhcpEntryT *found = dhcpEntryFindByClientId(&client);
        if (found == nullptr || found->clientIdLength != entry->clientIdLength)
            return false;
    }
    return true;
}

void rangeFile_f(const uint8_t *data, size_t size)
{
    if (size < FILE_HEADER_BYTES_f)
        return;
    const uint32_t count = data[1] + 1u;
    const uint32_t device = (data[2] & 1) != 0 ? DHCP_STORAGE_NVS : DHCP_STORAGE_FLASH;
    dhcpInit();
    dhcp_g.storageDevice = device;
    dhcpHashTablesTake();  // kept for the life of the application
    const uint32_t free = monoAppBufferFreeCountGet();
    dhcpRangeT *range = fixture_f->Made(count);
    char name[DHCP_FILE_NAME_SIZE];
    dhcpRangeFileNameBuild(range, 0, name);
    fileDelete(name);
    const std::string bytes(reinterpret_cast<const char *>(data + FILE_HEADER_BYTES_f), size - FILE_HEADER_BYTES_f);
    filePut_f(name, bytes);
    dhcpRangeFileRead(range);
    if (!consistent_f(range))
        std::abort();
    const std::vector<std::string> restored = bindings_f(range);
    if (dhcpRangeFileWrite(range, 0, 0, 0) != 1)
        std::abort();
    if (fileSize_f(name) != DHCP_FILE_HEADER_SIZE + restored.size() * DHCP_FILE_RECORD_SIZE)
        std::abort();
    dhcpInit();
    dhcp_g.storageDevice = device;
    range = fixture_f->Made(count);
    if (dhcpRangeFileRead(range) != 1 || bindings_f(range) != restored || !consistent_f(range))
        std::abort();
    fileDelete(name);
    dhcpInit();
    if (monoAppBufferFreeCountGet() != free)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (fixture_f == nullptr) {
        fixture_f = new FixtureT;
        fixture_f->Start();
    }
    if (size < 1)
        return 0;
    if ((data[0] & 1) != 0)
        dhcpFuzzDatagram(data + 1, size - 1);
    else if ((data[0] & 6) == 6)
        dhcpFuzzClientDatagram(data + 1, size - 1);
    else if ((data[0] & 2) != 0)
        bootpFuzzRelayDatagram(data + 1, size - 1);
    else
        rangeFile_f(data, size);
    return 0;
}
