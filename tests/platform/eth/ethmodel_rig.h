// A bench for the Ethernet controller models alone: a block of memory that
// plays the buffer pool (for the TSECs at physical address RIG_PHYS, for the
// FEC through its bus window), the vectors the models raise, the frames
// they send, and the register steps a driver would take.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "ethmodel.h"

inline constexpr uint32_t RIG_PHYS = 0x10000000;
inline constexpr uint32_t RIG_SIZE = 0x40000;
// Where the rings and buffers lie in the rig's memory.
inline constexpr uint32_t RIG_TX_RING = 0x0000;
inline constexpr uint32_t RIG_RX_RING = 0x1000;
inline constexpr uint32_t RIG_TX_DATA = 0x4000;  // 0x800 per descriptor
inline constexpr uint32_t RIG_RX_DATA = 0x20000;  // 0x800 per descriptor
inline constexpr uint32_t RIG_BUFFER = 0x800;

class EthModelRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        memory_.assign(RIG_SIZE, 0);
        current_ = this;
    }
    void TearDown() override
    {
        EthModelStop();
        EthModelCreate(0, ethModelHostT{});  // no controllers left
        current_ = nullptr;
    }

    // Makes the board's models on the rig, each wire tapped into sent_
    // (emptied).
    void Create(uint32_t boardType)
    {
        {
            const std::lock_guard guard(lock_);
            sent_.clear();
            raised_.clear();
        }
        const ethModelHostT host = {physToVirt_f, raise_f,
                                    reinterpret_cast<uintptr_t>(memory_.data()), RIG_SIZE};
        ASSERT_EQ(EthModelCreate(boardType, host), ethModelStatusT::Ok);
        for (auto which : {ethModelControllerT::Tsec1, ethModelControllerT::Tsec2,
                           ethModelControllerT::Fec})
            EthModelWireTap(which, tap_f, this);
    }

    uint8_t *At(uint32_t offset) { return memory_.data() + offset; }
    static uint32_t Phys(uint32_t offset) { return RIG_PHYS + offset; }
    static uint32_t Bus(uint32_t offset) { return ETH_MODEL_FEC_WINDOW + offset; }

    static uint16_t Be16(const uint8_t *at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }
    static uint32_t Be32(const uint8_t *at)
    {
        return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
    }
    // A descriptor at a ring offset: status, length, address.
    void Bd(uint32_t ring, uint32_t index, uint16_t status, uint16_t length, uint32_t address)
    {
        uint8_t *bd = At(ring + index * 8);
        const uint8_t bytes[8] = {uint8_t(status >> 8), uint8_t(status), uint8_t(length >> 8),
                                  uint8_t(length), uint8_t(address >> 24), uint8_t(address >> 16),
                                  uint8_t(address >> 8), uint8_t(address)};
        std::memcpy(bd, bytes, 8);
    }
    uint16_t BdStatus(uint32_t ring, uint32_t index) { return Be16(At(ring + index * 8)); }
    uint16_t BdLength(uint32_t ring, uint32_t index) { return Be16(At(ring + index * 8 + 2)); }

    // TSEC registers.
    static void Write(uint32_t offset, uint32_t value, uint32_t base = ETH_MODEL_TSEC1_BASE)
    {
        EthModelWrite32(base + offset, value);
    }
    static uint32_t Read(uint32_t offset, uint32_t base = ETH_MODEL_TSEC1_BASE)
    {
        return EthModelRead32(base + offset);
    }
    // A read cycle over TSEC1's MII management: the value, or -1 when the
    // PHY does not answer.
    static int32_t MiiRead(uint32_t phy, uint32_t reg)
    {
        Write(ETH_TSEC_MIIMADD, phy << 8 | reg);
        Write(ETH_TSEC_MIIMCOM, 0);
        Write(ETH_TSEC_MIIMCOM, 1);
        if ((Read(ETH_TSEC_MIIMIND) & 0x5) != 0)
            return -1;
        return static_cast<int32_t>(Read(ETH_TSEC_MIIMSTAT) & 0xFFFF);
    }
    static void MiiWrite(uint32_t phy, uint32_t reg, uint16_t value)
    {
        Write(ETH_TSEC_MIIMADD, phy << 8 | reg);
        Write(ETH_TSEC_MIIMCON, value);
    }
    // Board 255's PHY reset pulse.
    static void PhyResetPulse()
    {
        EthModelWrite8(0xFF0000AE, 0x00);
        EthModelWrite8(0xFF0000AE, 0xFF);
    }

    // TSEC1 running as a driver leaves it: rings of `txCount` and `rxCount`
    // descriptors (the last with wrap), every receive descriptor empty with
    // its interrupt bit, MAC on at 1000 full with padding, the events of
    // the driver unmasked.
    void TsecUp(uint32_t txCount = 8, uint32_t rxCount = 8)
    {
        txCount_ = txCount;
        for (uint32_t i = 0; i < txCount; ++i)
            Bd(RIG_TX_RING, i, i + 1 == txCount ? 0x2000 : 0, 0, 0);
        for (uint32_t i = 0; i < rxCount; ++i)
            Bd(RIG_RX_RING, i, static_cast<uint16_t>(0x9000 | (i + 1 == rxCount ? 0x2000 : 0)), 0,
               Phys(RIG_RX_DATA + i * RIG_BUFFER));
        Write(ETH_TSEC_MACCFG1, 0x80000000);
        Write(ETH_TSEC_MACCFG1, 0x30);
        Write(ETH_TSEC_MACCFG2, 0x7205);
        Write(ETH_TSEC_MRBLR, 0x600);
        Write(ETH_TSEC_MINFLR, 0x40);
        Write(ETH_TSEC_TBASE, Phys(RIG_TX_RING));
        Write(ETH_TSEC_RBASE, Phys(RIG_RX_RING));
        Write(ETH_TSEC_IEVENT, 0xFFFFFFFF);
        Write(ETH_TSEC_MACCFG1, 0x35);
        Write(ETH_TSEC_TSTAT, 0x80000000);
        Write(ETH_TSEC_IMASK, 0x20400080);
    }
    // A single-descriptor frame placed at transmit descriptor `index`, ready
    // with last and append-CRC; the transmitter is not told.
    void TxFrame(uint32_t index, const std::vector<uint8_t> &frame)
    {
        std::memcpy(At(RIG_TX_DATA + index * RIG_BUFFER), frame.data(), frame.size());
        const uint16_t wrap = index + 1 == txCount_ ? 0x2000 : 0;
        Bd(RIG_TX_RING, index, static_cast<uint16_t>(0x8C00 | wrap),
           static_cast<uint16_t>(frame.size()), Phys(RIG_TX_DATA + index * RIG_BUFFER));
    }
    // A frame to `destination` from 02-00-00-00-00-99 of `length` bytes,
    // its bytes after the type numbered by `mark`.
    static std::vector<uint8_t> Frame(const std::vector<uint8_t> &destination, uint32_t length,
                                      uint8_t mark = 0)
    {
        std::vector<uint8_t> frame(length, 0);
        std::copy(destination.begin(), destination.end(), frame.begin());
        const uint8_t source[6] = {0x02, 0, 0, 0, 0, 0x99};
        std::copy(source, source + 6, frame.begin() + 6);
        frame[12] = 0x88;
        frame[13] = 0xB5;
        for (uint32_t i = 14; i < length; ++i)
            frame[i] = static_cast<uint8_t>(mark + i);
        return frame;
    }

    std::vector<uint32_t> Raised()
    {
        const std::lock_guard guard(lock_);
        return raised_;
    }
    void RaisedClear()
    {
        const std::lock_guard guard(lock_);
        raised_.clear();
    }
    bool WasRaised(uint32_t vector)
    {
        const auto got = Raised();
        return std::find(got.begin(), got.end(), vector) != got.end();
    }
    std::vector<std::vector<uint8_t>> Sent()
    {
        const std::lock_guard guard(lock_);
        return sent_;
    }

    std::vector<uint8_t> memory_;

private:
    static bool physToVirt_f(uintptr_t physical, uintptr_t *virtualAddress)
    {
        if (current_ == nullptr || physical < RIG_PHYS || physical >= RIG_PHYS + RIG_SIZE)
            return false;
        *virtualAddress = reinterpret_cast<uintptr_t>(current_->memory_.data()) + (physical - RIG_PHYS);
        return true;
    }
    static void raise_f(uint32_t vector)
    {
        const std::lock_guard guard(current_->lock_);
        current_->raised_.push_back(vector);
    }
    static void tap_f(void *context, const uint8_t *frame, uint32_t length)
    {
        auto *rig = static_cast<EthModelRig *>(context);
        const std::lock_guard guard(rig->lock_);
        rig->sent_.emplace_back(frame, frame + length);
    }

    static inline EthModelRig *current_ = nullptr;
    std::mutex lock_;
    std::vector<uint32_t> raised_;
    std::vector<std::vector<uint8_t>> sent_;
    uint32_t txCount_ = 8;
};
