// ZMODEM's component tests: the port's terminal session (asyn port 0,
// owned by a recording terminal) on the file server's real flash and NVS in
// the test process, the loader's state initialised, and the timers stepped
// by the test. What ZMODEM sends on the port collects in Wire(); the
// loader's reports go to a second TTY, as when LOAD is typed elsewhere.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "file_test_unit.h"
#include "loaderint.h"
#include "tty.h"
#include "tty_owner.h"
#include "utltimerint.h"
#include "zmint.h"

namespace zmtest {

// Everything written to the port since the last take.
inline std::string &Wire()
{
    static std::string wire;
    return wire;
}

inline uint32_t OwnerWrite(uint32_t, switchPktT *chain)
{
    Wire() += TtyChainTake(chain);
    return 1;
}

// An independent bitwise form of both checks, for frames the tests build.
inline uint16_t Crc16(const std::string &bytes)
{
    uint32_t crc = 0;
    for (unsigned char byte : bytes) {
        crc ^= static_cast<uint32_t>(byte) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1;
    }
    return static_cast<uint16_t>(crc);
}

inline uint32_t Crc32(const std::string &bytes)
{
    uint32_t crc = 0xffffffffu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
    }
    return ~crc;
}

// ZDLE escaping as a sender that escapes only what it must.
inline std::string Escape(const std::string &bytes)
{
    std::string out;
    for (unsigned char byte : bytes) {
        if (byte == 0x18 || byte == 0x10 || byte == 0x11 || byte == 0x13 || byte == 0x90 || byte == 0x91 ||
            byte == 0x93) {
            out += '\x18';
            out += static_cast<char>(byte ^ 0x40);
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

inline std::string Le32(uint32_t value)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(value >> (8 * i));
    return out;
}

inline std::string Header(int32_t type, uint32_t word)
{
    return std::string(1, static_cast<char>(type)) + Le32(word);
}

inline std::string Hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char byte : bytes) {
        out += digits[byte >> 4];
        out += digits[byte & 0x0f];
    }
    return out;
}

// A hex header as the published form has it, ending CR, LF|0x80 and XON.
inline std::string HexHeader(int32_t type, uint32_t word, bool xon = true)
{
    const std::string bytes = Header(type, word);
    const uint16_t crc = Crc16(bytes);
    std::string crcBytes{static_cast<char>(crc >> 8), static_cast<char>(crc)};
    return std::string("**\x18" "B") + Hex(bytes + crcBytes) + "\r\x8a" + (xon ? "\x11" : "");
}

// Binary headers with CRC-16 (ZBIN) or CRC-32 (ZBIN32).
inline std::string BinHeader(int32_t type, uint32_t word)
{
    const std::string bytes = Header(type, word);
    const uint16_t crc = Crc16(bytes);
    return std::string("*\x18" "A") + Escape(bytes + std::string{static_cast<char>(crc >> 8), static_cast<char>(crc)});
}

inline std::string Bin32Header(int32_t type, uint32_t word)
{
    const std::string bytes = Header(type, word);
    return std::string("*\x18" "C") + Escape(bytes + Le32(Crc32(bytes)));
}

inline std::string Subpacket(const std::string &data, char end)
{
    const uint16_t crc = Crc16(data + end);
    return Escape(data) + '\x18' + end + Escape(std::string{static_cast<char>(crc >> 8), static_cast<char>(crc)});
}

inline std::string Subpacket32(const std::string &data, char end)
{
    return Escape(data) + '\x18' + end + Escape(Le32(Crc32(data + end)));
}

// Bytes 0..255 over and over, then a pseudo-random tail.
inline std::string Pattern(size_t length, uint32_t seed = 1)
{
    std::string out(length, '\0');
    uint32_t state = seed;
    for (size_t i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        out[i] = static_cast<char>(i < 512 ? i : state >> 16);
    }
    return out;
}

}  // namespace zmtest

class zmUnitTest : public fileUnitTest {
protected:
    static constexpr uint32_t PORT = 0;
    static constexpr uint32_t REPORT_TTY = 40;

    void SetUp() override
    {
        fileUnitTest::SetUp();
        FileIfaceDeleteMatching("flash:/*.*", nullptr);
        FileIfaceDeleteMatching("nvs:/*.*", nullptr);
        ttyModuleInit();
        loaderInit();
        // The module's initialiser leaves the current load as it was; a
        // real load copies a whole request over it, the tests set fields.
        loaderRequestInit(&loader_g.current);
        ttySessionParamsT params{};
        params.state = TTY_STATE_COMMAND;
        params.ownerModule = TTY_OWNER_TERMINAL_SERVER;
        params.kind = TTY_KIND_ASYN;
        params.ownerContext = PORT;
        params.writeFn = zmtest::OwnerWrite;
        tty_ = ttyAttach(&params);
        ASSERT_NE(tty_, 0u);
        ttySecureSet(tty_, 0);
        ttyPrivilegeSet(tty_, 1);
        ttySessionSet(REPORT_TTY, true);
        TtyServe();
        zmtest::Wire().clear();
        ttyOutputTake(REPORT_TTY);
    }

    void TearDown() override
    {
        // A session a test left running goes with the loader's purge of it.
        while (zmSessionT *session = zmSessionFindByTty(tty_))
            zmSessionEnd(session, false, 0);
        ttyReset();
        zmtest::Wire().clear();
    }

    // What the loader does before a transfer on the port.
    void PortTake(uint32_t destination = LOADER_DEST_FLASH)
    {
        loader_g.current.method = LOADER_METHOD_ZMODEM;
        loader_g.current.destination = destination;
        loader_g.current.asynPort = PORT;
        loader_g.status = LOADER_STATUS_LOADING;
        loader_g.requesterHandle = REPORT_TTY;
        ttyPromptModeSet(tty_, TTY_PROMPT_NONE);
        ttyStateSet(tty_, TTY_STATE_HANDLER);
        ttyRawInputHandlerSet(tty_, zmInputHandler);
    }

    // Bytes received on the port, as buffers of at most 1024.
    void Input(const std::string &bytes)
    {
        for (size_t from = 0; from < bytes.size(); from += 1024) {
            ttyReceive(tty_, TtyReceivedMake(bytes.substr(from, 1024)));
            TtyServe();
        }
    }

    std::string WireTake()
    {
        TtyServe();
        std::string taken;
        taken.swap(zmtest::Wire());
        return taken;
    }

    std::string Reports()
    {
        utlPrintFlush();
        std::string text;
        for (const std::string &chunk : ttyOutputTake(REPORT_TTY))
            text += chunk;
        return text;
    }

    // Steps of the 100 ms tick queue (every tenth a step of the 1 s queue),
    // with the timer callbacks they make due.
    void Ticks(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
            if (++tenths_ % 10 == 0)
                utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
            // Each pass delivers what the callback budget allows.
            for (int pass = 0; pass < 4; ++pass)
                utlTimerProcess();
        }
        TtyServe();
    }

    // The port is the terminal's again.
    void ExpectPortBack()
    {
        EXPECT_EQ(zmSessionFindByTty(tty_), nullptr);
        EXPECT_EQ(ttyStateGet(tty_), TTY_STATE_COMMAND);
        EXPECT_EQ(loader_g.current.asynPort, LOADER_ASYN_NONE);
        EXPECT_EQ(loader_g.asynTransfer, 0);
    }

    uint32_t tty_ = 0;
    uint32_t tenths_ = 0;
};
