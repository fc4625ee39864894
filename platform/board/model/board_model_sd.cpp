// The SD card model: a command decoder that collects 6-byte frames, a queue
// of the bytes the card drives back, and the data phases of a block write.
// The image is read and written with positioned file calls, so every
// accepted block is in the file at once.
#include "board_model_sd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "board_model.h"
#include "board_model_spi.h"
#include "board_page.h"

namespace {

constexpr uint8_t SD_IDLE_BYTE = 0xFF;
constexpr uint8_t SD_START_TOKEN = 0xFE;
constexpr uint8_t SD_COMMAND_MASK = 0xC0;
constexpr uint8_t SD_COMMAND_START = 0x40;
constexpr uint32_t SD_FRAME_BYTES = 6;
constexpr uint32_t SD_REGISTER_BYTES = 16;
constexpr uint32_t SD_CRC_BYTES = 2;

// R1 bits.
constexpr uint8_t SD_R1_READY = 0x00;
constexpr uint8_t SD_R1_IDLE = 0x01;
constexpr uint8_t SD_R1_ILLEGAL_COMMAND = 0x04;
constexpr uint8_t SD_R1_COMMAND_CRC = 0x08;
constexpr uint8_t SD_R1_ADDRESS_ERROR = 0x20;

// Data responses and the busy the card shows after an accepted block.
constexpr uint8_t SD_DATA_ACCEPTED = 0x05;
constexpr uint8_t SD_DATA_CRC_ERROR = 0x0B;
constexpr uint8_t SD_BUSY_BYTE = 0x00;
constexpr uint32_t SD_BUSY_BYTES = 8;
// CMD1s a card answers idle after CMD0 before it is ready.
constexpr uint32_t SD_IDLE_COMMANDS = 2;
// The operating conditions: powered up, 2.7-3.6 V.
constexpr uint32_t SD_OCR = 0x80FF8000;

// Image sizes that the CSD versions and block lengths cover.
constexpr uint64_t SD_V1_512_LIMIT = 1ull << 30;
constexpr uint64_t SD_V1_1024_LIMIT = 2ull << 30;
constexpr uint32_t SD_V1_C_SIZE_LIMIT = 4096;
constexpr uint32_t SD_V1_MULT_MAX = 7;
constexpr uint64_t SD_V2_UNIT = 512ull * 1024;

constexpr std::array<uint8_t, SD_REGISTER_BYTES - 1> SD_CID = {
    0x1D, 'Q', 'N', 'Q', 'C', 'A', 'R', 'D', 0x10, 0x00, 0x00, 0x12, 0x34, 0x01, 0x6A};

enum class sdPhaseT { Command, WriteToken, WriteData, Busy };

struct sdFaultT {
    uint32_t command;
    uint32_t count;
};
constexpr size_t SD_FAULT_KINDS = 5;

struct boardSdT {
    std::mutex lock;
    int fd = -1;
    uint64_t imageBytes = 0;
    uint32_t insertions = 0;
    BOOL present = FALSE;
    std::array<uint8_t, SD_REGISTER_BYTES> csd{};
    BOOL idle = TRUE;
    BOOL crcOn = FALSE;
    uint32_t idleCommands = 0;
    sdPhaseT phase = sdPhaseT::Command;
    std::vector<uint8_t> frame;
    std::deque<uint8_t> out;
    std::vector<uint8_t> block;
    uint64_t writeAddress = 0;
    std::array<sdFaultT, SD_FAULT_KINDS> faults{};
};

boardSdT &Sd()
{
    static boardSdT sd;
    return sd;
}

// ---------------------------------------------------------------- injected faults

// Whether a fault of the kind applies to command now; uses it up.
bool FaultTake(boardSdT &sd, boardSdFaultT kind, uint32_t command)
{
    sdFaultT &fault = sd.faults[static_cast<size_t>(kind)];
    if (fault.count == 0 || (fault.command != BOARD_SD_ANY_COMMAND && fault.command != command))
        return false;
    --fault.count;
    return true;
}

// ---------------------------------------------------------------- the image

void ImageClose(boardSdT &sd)
{
    if (sd.fd >= 0)
        close(sd.fd);
    sd.fd = -1;
    sd.imageBytes = 0;
}

std::string ImagePath(const char *named)
{
    if (named[0] != '\0')
        return named;
    std::string directory;
    if (!BoardModelDirectoryGet(&directory))
        return BOARD_SD_FILE_NAME;
    return directory + "/" + BOARD_SD_FILE_NAME;
}

void ImageOpen(boardSdT &sd, const char *named)
{
    ImageClose(sd);
    const std::string path = ImagePath(named);
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct stat status {};
    if (fd < 0)
        return;
    if (fstat(fd, &status) != 0 || status.st_size <= 0 ||
        status.st_size % BOARD_SD_SECTOR_SIZE != 0) {
        close(fd);
        return;
    }
    sd.fd = fd;
    sd.imageBytes = static_cast<uint64_t>(status.st_size);
    BoardModelSdCsdOf(sd.imageBytes, sd.csd.data());
}

// The card a fresh insertion puts in: powered up idle, CRCs off.
void CardReset(boardSdT &sd)
{
    sd.idle = TRUE;
    sd.crcOn = FALSE;
    sd.idleCommands = SD_IDLE_COMMANDS;
}

// Follows the slot: the image of the latest insertion while a card is in.
void SlotFollow(boardSdT &sd)
{
    boardPageT *page = BoardPageAttach();
    const uint32_t insertions = page->cardInsertions.load();
    const BOOL present = (page->cardLines.load() & BOARD_PAGE_CARD_PRESENT) != 0 ? TRUE : FALSE;
    if (!present) {
        ImageClose(sd);
        sd.present = FALSE;
        return;
    }
    if (sd.present && insertions == sd.insertions)
        return;
    sd.insertions = insertions;
    sd.present = TRUE;
    ImageOpen(sd, page->cardImage);
    CardReset(sd);
}

// ---------------------------------------------------------------- commands

void Queue(boardSdT &sd, const uint8_t *bytes, uint32_t count)
{
    sd.out.insert(sd.out.end(), bytes, bytes + count);
}

void QueueR1(boardSdT &sd, uint8_t r1)
{
    // One byte of command-response delay before R1.
    const uint8_t response[] = {SD_IDLE_BYTE,
                                static_cast<uint8_t>(r1 | (sd.idle ? SD_R1_IDLE : 0))};
    Queue(sd, response, sizeof response);
}

void QueueDataBlock(boardSdT &sd, const uint8_t *data, uint32_t count, uint32_t command)
{
    uint16_t crc = BoardModelSdCrc16(data, count);
    if (FaultTake(sd, boardSdFaultT::DataCrc, command))
        crc = static_cast<uint16_t>(~crc);
    const uint8_t head[] = {SD_IDLE_BYTE, SD_START_TOKEN};
    const uint8_t tail[] = {static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)};
    Queue(sd, head, sizeof head);
    Queue(sd, data, count);
    Queue(sd, tail, sizeof tail);
}

void Cid(uint8_t cid[SD_REGISTER_BYTES])
{
    std::copy(SD_CID.begin(), SD_CID.end(), cid);
    cid[SD_REGISTER_BYTES - 1] =
        static_cast<uint8_t>(BoardModelSdCrc7(cid, SD_REGISTER_BYTES - 1) << 1 | 1);
}

// Whether a block at address lies inside the image.
bool BlockInside(const boardSdT &sd, uint32_t address)
{
    return static_cast<uint64_t>(address) + BOARD_SD_SECTOR_SIZE <= sd.imageBytes;
}

void CommandRead(boardSdT &sd, uint32_t address)
{
    std::array<uint8_t, BOARD_SD_SECTOR_SIZE> data{};
    if (!BlockInside(sd, address) ||
        pread(sd.fd, data.data(), data.size(), address) != static_cast<ssize_t>(data.size())) {
        QueueR1(sd, SD_R1_ADDRESS_ERROR);
        return;
    }
    QueueR1(sd, SD_R1_READY);
    QueueDataBlock(sd, data.data(), BOARD_SD_SECTOR_SIZE, 17);
}

void CommandWrite(boardSdT &sd, uint32_t address)
{
    if (!BlockInside(sd, address)) {
        QueueR1(sd, SD_R1_ADDRESS_ERROR);
        return;
    }
    QueueR1(sd, SD_R1_READY);
    sd.writeAddress = address;
    sd.phase = sdPhaseT::WriteToken;
}

void CommandSendOperatingConditions(boardSdT &sd)
{
    if (FaultTake(sd, boardSdFaultT::Idle, 1)) {
        QueueR1(sd, SD_R1_READY);
        return;
    }
    if (sd.idleCommands > 0)
        --sd.idleCommands;
    else
        sd.idle = FALSE;
    QueueR1(sd, SD_R1_READY);
}

// Commands that need a card past its initialisation.
bool NeedsReadyCard(uint32_t command)
{
    return command == 9 || command == 10 || command == 13 || command == 17 || command == 24;
}

void CommandRun(boardSdT &sd, uint32_t command, uint32_t argument)
{
    if (NeedsReadyCard(command) && sd.idle) {
        QueueR1(sd, SD_R1_ILLEGAL_COMMAND);
        return;
    }
    switch (command) {
    case 0:
        CardReset(sd);
        QueueR1(sd, SD_R1_READY);
        return;
    case 1:
        CommandSendOperatingConditions(sd);
        return;
    case 9:
        QueueR1(sd, SD_R1_READY);
        QueueDataBlock(sd, sd.csd.data(), SD_REGISTER_BYTES, command);
        return;
    case 10: {
        std::array<uint8_t, SD_REGISTER_BYTES> cid{};
        Cid(cid.data());
        QueueR1(sd, SD_R1_READY);
        QueueDataBlock(sd, cid.data(), SD_REGISTER_BYTES, command);
        return;
    }
    case 13: {
        QueueR1(sd, SD_R1_READY);
        const uint8_t status = 0x00;
        Queue(sd, &status, 1);
        return;
    }
    case 17:
        CommandRead(sd, argument);
        return;
    case 24:
        CommandWrite(sd, argument);
        return;
    case 58: {
        QueueR1(sd, SD_R1_READY);
        const uint8_t ocr[] = {
            static_cast<uint8_t>(SD_OCR >> 24), static_cast<uint8_t>(SD_OCR >> 16),
            static_cast<uint8_t>(SD_OCR >> 8), static_cast<uint8_t>(SD_OCR)};
        Queue(sd, ocr, sizeof ocr);
        return;
    }
    case 59:
        sd.crcOn = (argument & 1) != 0 ? TRUE : FALSE;
        QueueR1(sd, SD_R1_READY);
        return;
    default:
        QueueR1(sd, SD_R1_ILLEGAL_COMMAND);
        return;
    }
}

void FrameDecode(boardSdT &sd)
{
    const uint32_t command = sd.frame[0] & 0x3F;
    const uint32_t argument = static_cast<uint32_t>(sd.frame[1]) << 24 |
                              static_cast<uint32_t>(sd.frame[2]) << 16 |
                              static_cast<uint32_t>(sd.frame[3]) << 8 | sd.frame[4];
    const bool crcGood =
        static_cast<uint8_t>(BoardModelSdCrc7(sd.frame.data(), 5) << 1 | 1) == sd.frame[5];
    sd.frame.clear();
    if ((sd.crcOn && !crcGood) || FaultTake(sd, boardSdFaultT::CommandCrc, command))
        QueueR1(sd, SD_R1_COMMAND_CRC);
    else if (FaultTake(sd, boardSdFaultT::ResponseError, command))
        QueueR1(sd, SD_R1_ILLEGAL_COMMAND);
    else
        CommandRun(sd, command, argument);
}

// A byte in the command phase: a frame starts with 01 in its top bits and
// drops whatever the card still had to say.
void CommandByte(boardSdT &sd, uint8_t in)
{
    if (sd.frame.empty()) {
        if ((in & SD_COMMAND_MASK) != SD_COMMAND_START)
            return;
        sd.out.clear();
    }
    sd.frame.push_back(in);
    if (sd.frame.size() == SD_FRAME_BYTES)
        FrameDecode(sd);
}

void BlockAccept(boardSdT &sd)
{
    const uint8_t *data = sd.block.data();
    const uint16_t sent = static_cast<uint16_t>(data[BOARD_SD_SECTOR_SIZE] << 8 |
                                                data[BOARD_SD_SECTOR_SIZE + 1]);
    const bool crcBad = sd.crcOn && sent != BoardModelSdCrc16(data, BOARD_SD_SECTOR_SIZE);
    sd.phase = sdPhaseT::Command;
    if (crcBad || FaultTake(sd, boardSdFaultT::DataCrc, 24) ||
        pwrite(sd.fd, data, BOARD_SD_SECTOR_SIZE, static_cast<off_t>(sd.writeAddress)) !=
            static_cast<ssize_t>(BOARD_SD_SECTOR_SIZE)) {
        const uint8_t refused = SD_DATA_CRC_ERROR;
        Queue(sd, &refused, 1);
        return;
    }
    const uint8_t accepted = SD_DATA_ACCEPTED;
    Queue(sd, &accepted, 1);
    if (FaultTake(sd, boardSdFaultT::Busy, 24)) {
        sd.phase = sdPhaseT::Busy;
        return;
    }
    const std::array<uint8_t, SD_BUSY_BYTES> busy{};
    Queue(sd, busy.data(), busy.size());
}

void InputByte(boardSdT &sd, uint8_t in)
{
    switch (sd.phase) {
    case sdPhaseT::Command:
        CommandByte(sd, in);
        return;
    case sdPhaseT::WriteToken:
        if (in == SD_START_TOKEN) {
            sd.block.clear();
            sd.phase = sdPhaseT::WriteData;
        }
        return;
    case sdPhaseT::WriteData:
        sd.block.push_back(in);
        if (sd.block.size() == BOARD_SD_SECTOR_SIZE + SD_CRC_BYTES)
            BlockAccept(sd);
        return;
    case sdPhaseT::Busy:
        return;
    }
}

// ---------------------------------------------------------------- the SPI device

void DeviceSelect(void *, BOOL selected)
{
    BoardModelSdSelect(selected);
}

uint8_t DeviceExchange(void *, uint8_t out)
{
    return BoardModelSdExchange(out);
}

// ---------------------------------------------------------------- the CSD

void CsdVersion1(uint64_t imageBytes, uint8_t csd[SD_REGISTER_BYTES])
{
    const uint32_t readBlockLength = imageBytes > SD_V1_512_LIMIT ? 10 : 9;
    const uint64_t blocks = imageBytes >> readBlockLength;
    uint32_t mult = 0;
    while (mult < SD_V1_MULT_MAX && (blocks >> (mult + 2)) > SD_V1_C_SIZE_LIMIT)
        ++mult;
    const uint64_t units = blocks >> (mult + 2);
    const uint32_t cSize = static_cast<uint32_t>(units == 0 ? 0 : units - 1);
    csd[0] = 0x00;   // CSD_STRUCTURE 0
    csd[1] = 0x0E;   // TAAC
    csd[2] = 0x00;   // NSAC
    csd[3] = 0x32;   // TRAN_SPEED: 25 MHz
    csd[4] = 0x5B;   // CCC
    csd[5] = static_cast<uint8_t>(0x50 | readBlockLength);
    csd[6] = static_cast<uint8_t>(0x80 | (cSize >> 10 & 0x03));
    csd[7] = static_cast<uint8_t>(cSize >> 2);
    csd[8] = static_cast<uint8_t>((cSize & 0x03) << 6 | 0x36);
    csd[9] = static_cast<uint8_t>(0xD8 | (mult >> 1 & 0x03));
    csd[10] = static_cast<uint8_t>((mult & 1) << 7 | 0x7F);
    csd[11] = 0x80;
    csd[12] = static_cast<uint8_t>(0x0A | (readBlockLength >> 2 & 0x03));
    csd[13] = static_cast<uint8_t>((readBlockLength & 0x03) << 6);
    csd[14] = 0x00;
}

void CsdVersion2(uint64_t imageBytes, uint8_t csd[SD_REGISTER_BYTES])
{
    const uint32_t cSize = static_cast<uint32_t>(imageBytes / SD_V2_UNIT - 1);
    const uint8_t fixed[] = {0x40, 0x0E, 0x00, 0x32, 0x5B, 0x59, 0x00};
    std::copy(std::begin(fixed), std::end(fixed), csd);
    csd[7] = static_cast<uint8_t>(cSize >> 16 & 0x3F);
    csd[8] = static_cast<uint8_t>(cSize >> 8);
    csd[9] = static_cast<uint8_t>(cSize);
    csd[10] = 0x7F;
    csd[11] = 0x80;
    csd[12] = 0x0A;
    csd[13] = 0x40;
    csd[14] = 0x00;
}

}  // namespace

void BoardModelSdCsdOf(uint64_t imageBytes, uint8_t csd[16])
{
    if (imageBytes > SD_V1_1024_LIMIT)
        CsdVersion2(imageBytes, csd);
    else
        CsdVersion1(imageBytes, csd);
    csd[SD_REGISTER_BYTES - 1] =
        static_cast<uint8_t>(BoardModelSdCrc7(csd, SD_REGISTER_BYTES - 1) << 1 | 1);
}

uint8_t BoardModelSdCrc7(const uint8_t *bytes, uint32_t count)
{
    uint8_t crc = 0;
    for (uint32_t index = 0; index < count; ++index) {
        for (int bit = 7; bit >= 0; --bit) {
            const uint8_t in = static_cast<uint8_t>(bytes[index] >> bit & 1);
            const uint8_t top = static_cast<uint8_t>(crc >> 6 & 1);
            crc = static_cast<uint8_t>((crc << 1) & 0x7F);
            if ((in ^ top) != 0)
                crc ^= 0x09;
        }
    }
    return crc;
}

uint16_t BoardModelSdCrc16(const uint8_t *bytes, uint32_t count)
{
    uint16_t crc = 0;
    for (uint32_t index = 0; index < count; ++index) {
        crc = static_cast<uint16_t>(crc ^ bytes[index] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>((crc & 0x8000) != 0 ? crc << 1 ^ 0x1021 : crc << 1);
    }
    return crc;
}

BOOL BoardModelSdSpiAttach(uint32_t chipSelect)
{
    const boardModelSpiDeviceT device = {nullptr, DeviceSelect, DeviceExchange};
    return BoardModelSpiDeviceAttach(chipSelect, &device);
}

void BoardModelSdSelect(BOOL selected)
{
    boardSdT &sd = Sd();
    std::lock_guard guard(sd.lock);
    if (selected) {
        SlotFollow(sd);
        return;
    }
    // Deselecting ends any frame, response and data phase, busy included.
    sd.frame.clear();
    sd.out.clear();
    sd.block.clear();
    sd.phase = sdPhaseT::Command;
}

uint8_t BoardModelSdExchange(uint8_t in)
{
    boardSdT &sd = Sd();
    std::lock_guard guard(sd.lock);
    SlotFollow(sd);
    if (sd.fd < 0)
        return SD_IDLE_BYTE;
    uint8_t answer = sd.phase == sdPhaseT::Busy ? SD_BUSY_BYTE : SD_IDLE_BYTE;
    if (!sd.out.empty()) {
        answer = sd.out.front();
        sd.out.pop_front();
    }
    InputByte(sd, in);
    return answer;
}

void BoardModelSdFaultSet(boardSdFaultT fault, uint32_t command, uint32_t count)
{
    boardSdT &sd = Sd();
    std::lock_guard guard(sd.lock);
    sd.faults[static_cast<size_t>(fault)] = {command, count};
}

void BoardModelSdFaultsClear()
{
    boardSdT &sd = Sd();
    std::lock_guard guard(sd.lock);
    sd.faults = {};
}
