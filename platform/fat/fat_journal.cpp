// The journal record of a flash block rewrite: header encoding, checks.
#include "fat_journal.h"

#include "fat_crc.h"
#include "utl_crc.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t AT_MAGIC = 0;
constexpr uint32_t AT_VERSION = 4;
constexpr uint32_t AT_BLOCK = 8;
constexpr uint32_t AT_SEQUENCE = 12;
constexpr uint32_t AT_LENGTH = 16;
constexpr uint32_t AT_CRC = 20;

// The header bytes the CRC covers (all but the CRC itself).
void CoveredEncode(const fatJournalHeaderT &header, uint8_t *bytes)
{
    UtlWirePutU32(bytes + AT_MAGIC, FAT_JOURNAL_MAGIC);
    UtlWirePutU32(bytes + AT_VERSION, FAT_JOURNAL_VERSION);
    UtlWirePutU32(bytes + AT_BLOCK, header.block);
    UtlWirePutU32(bytes + AT_SEQUENCE, header.sequence);
    UtlWirePutU32(bytes + AT_LENGTH, header.length);
}

uint32_t Crc(const fatJournalHeaderT &header, const uint8_t *data)
{
    uint8_t covered[AT_CRC];
    CoveredEncode(header, covered);
    uint32_t crc = UTL_CRC32_INITIAL;
    fatCrc32Update(&crc, covered, sizeof covered);
    fatCrc32Update(&crc, data, header.length);
    return crc;
}

}  // namespace

fatJournalHeaderT fatJournalHeaderMake(uint32_t block, uint32_t sequence, const uint8_t *data,
                                       uint32_t length)
{
    fatJournalHeaderT header{block, sequence, length, 0};
    header.crc = Crc(header, data);
    return header;
}

void fatJournalHeaderEncode(const fatJournalHeaderT &header, uint8_t *bytes)
{
    CoveredEncode(header, bytes);
    UtlWirePutU32(bytes + AT_CRC, header.crc);
}

bool fatJournalHeaderDecode(const uint8_t *bytes, fatJournalHeaderT *header)
{
    if (UtlWireGetU32(bytes + AT_MAGIC) != FAT_JOURNAL_MAGIC ||
        UtlWireGetU32(bytes + AT_VERSION) != FAT_JOURNAL_VERSION)
        return false;
    *header = {UtlWireGetU32(bytes + AT_BLOCK), UtlWireGetU32(bytes + AT_SEQUENCE),
               UtlWireGetU32(bytes + AT_LENGTH), UtlWireGetU32(bytes + AT_CRC)};
    return true;
}

bool fatJournalHeaderFits(const fatJournalHeaderT &header, uint32_t blockCount,
                          uint32_t blockSize)
{
    return header.length == blockSize && header.block < blockCount;
}

bool fatJournalDataSound(const fatJournalHeaderT &header, const uint8_t *data)
{
    return Crc(header, data) == header.crc;
}

bool fatJournalDone(const uint8_t *doneWord)
{
    return UtlWireGetU32(doneWord) != FAT_JOURNAL_PENDING;
}
