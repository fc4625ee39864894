// The flash translation layer's journal on a board's flash image: an
// interrupted block rewrite completed on the file before a host tool reads
// or writes the volume, as the unit's mount would complete it.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "board_generator.h"
#include "board_journal.h"
#include "board_model_flash.h"
#include "board_page_file.h"
#include "fat_journal.h"

namespace {

constexpr uint32_t JOURNAL_START = BOARD_FLASH_SIZE - BOARD_GENERATOR_RESERVED_SIZE;
constexpr uint8_t DONE_WORD[FAT_JOURNAL_DONE_BYTES] = {0, 0, 0, 0};

}  // namespace

bool BoardJournalReplay(int fd, uint32_t *block, std::string *error)
{
    *block = BOARD_JOURNAL_NONE;
    // The file-system area never reaches the database area.
    const uint32_t blockCount = BoardGeneratorLayout(0).databaseStart / BOARD_FLASH_BLOCK_SIZE;
    uint8_t record[FAT_JOURNAL_DONE_AT + FAT_JOURNAL_DONE_BYTES];
    fatJournalHeaderT header{};
    if (!BoardFileExact(fd, record, sizeof record, JOURNAL_START, true)) {
        *error = "flash.bin: the journal cannot be read";
        return false;
    }
    if (!fatJournalHeaderDecode(record, &header) || fatJournalDone(record + FAT_JOURNAL_DONE_AT) ||
        !fatJournalHeaderFits(header, blockCount, BOARD_FLASH_BLOCK_SIZE))
        return true;
    std::vector<uint8_t> data(header.length);
    if (!BoardFileExact(fd, data.data(), data.size(), JOURNAL_START + FAT_JOURNAL_DATA_AT, true)) {
        *error = "flash.bin: the journal cannot be read";
        return false;
    }
    // A record cut short was never followed by the block's erase.
    if (!fatJournalDataSound(header, data.data()))
        return true;
    // The block before the done mark, so a cut between them replays again.
    if (!BoardFileExact(fd, data.data(), data.size(),
               static_cast<off_t>(header.block) * BOARD_FLASH_BLOCK_SIZE, false) ||
        fdatasync(fd) != 0 ||
        !BoardFileExact(fd, const_cast<uint8_t *>(DONE_WORD), sizeof DONE_WORD,
               JOURNAL_START + FAT_JOURNAL_DONE_AT, false) ||
        fdatasync(fd) != 0) {
        *error = std::string("flash.bin: completing an interrupted write: ") + std::strerror(errno);
        return false;
    }
    *block = header.block;
    return true;
}

bool BoardJournalReplayFile(const std::string &path, uint32_t *block, std::string *error)
{
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    const bool replayed = BoardJournalReplay(fd, block, error);
    return close(fd) == 0 && replayed;
}

std::string BoardJournalNote(uint32_t block)
{
    return "flash.bin: completed the write of block " + std::to_string(block) +
           " that a power cut had interrupted";
}
