// The boot configuration of the SNMP peers tests placed on a new board's
// flash volume before the unit starts.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline void SnmpBootConfigPlace(const std::string &board, const char *config)
{
    const std::string file = board + "/boot.cfg";
    std::ofstream(file) << config;
    const std::string files = std::string(QUILLON_FILES_PATH) + " --board " + board;
    ASSERT_EQ(std::system((std::string(QUILLON_BOARD_PATH) + " --type 255 " + board + " >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system((files + " format flash QUILLON >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system((files + " put flash:/boot.cfg " + file + " >/dev/null").c_str()), 0);
    std::filesystem::remove(file);
}
