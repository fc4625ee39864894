// What the storage benchmarks share: the board's media (flash and NVS
// models on files of a directory) started as the unit's first boot starts
// them, with both volumes made, and the pattern their files carry.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "apiinit.h"
#include "board_model.h"
#include "board_model_flash.h"
#include "board_model_nvs.h"
#include "utl_wire.h"

// The board's flash and NVS configuration records, as the unit keeps them.
inline constexpr uint32_t BENCH_FLASH_WORDS[] = {76, 1, 0xF8000000, 0x02000000, 0, 0, 0, 0, 0, 0,
                                                 0,  0, 0, 2, 0xFFFFFFFF, 0, 0x40000, 0x20000, 0};
inline constexpr uint32_t BENCH_NVS_WORDS[] = {20, 1, 0xFE000000, 0x80000, 1};

template <size_t wordCount>
std::vector<uint8_t> BenchRecord(const uint32_t (&words)[wordCount])
{
    std::vector<uint8_t> record(wordCount * 4);
    for (size_t word = 0; word < wordCount; ++word)
        UtlWirePutU32(record.data() + word * 4, words[word]);
    return record;
}

// The board model with flash.bin and nvs.bin of the directory, and the
// file-system start-up over them (blank media get their volumes). FALSE
// when any step failed.
inline bool BenchMediaStart(const std::filesystem::path &directory)
{
    const boardModelConfigT config{8};
    const std::string flash = (directory / BOARD_FLASH_FILE_NAME).string();
    const boardModelFlashConfigT flashConfig{flash.c_str(), 2, 0};
    if (!BoardModelInitialise(&config) || !BoardModelFlashAttach(&flashConfig) ||
        !BoardModelNvsAttach((directory / BOARD_NVS_FILE_NAME).c_str()))
        return false;
    fsPortTableT port{};
    port.size = FS_PORT_TABLE_BYTES;
    const std::vector<uint8_t> flashRecord = BenchRecord(BENCH_FLASH_WORDS);
    const std::vector<uint8_t> nvsRecord = BenchRecord(BENCH_NVS_WORDS);
    return fsFileSystemStart(&port, flashRecord.data(), static_cast<uint32_t>(flashRecord.size()),
                             nvsRecord.data(), static_cast<uint32_t>(nvsRecord.size()));
}

// size bytes of the pattern the benchmarks write and read.
inline std::vector<uint8_t> BenchContent(size_t size)
{
    std::vector<uint8_t> content(size);
    for (size_t index = 0; index < content.size(); ++index)
        content[index] = static_cast<uint8_t>(index * 7 + index / 4099);
    return content;
}
