// The link-state database and area records in the test process: the record
// pools ready, the router ID set, LSAs made from wire bytes, and every area
// and AS-external LSA gone again after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "ospfarea.h"
#include "ospfcmd.h"
#include "ospflsdb.h"
#include "ospfmain.h"

constexpr uint32_t ospfAddr(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return a << 24 | b << 16 | c << 8 | d; }

// Bytes from a hexadecimal text.
inline std::vector<uint8_t> ospfHex(const std::string &hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

class ospfLsdbTest : public cmdDriverTest {
protected:
    static constexpr uint32_t ROUTER_ID = ospfAddr(198, 18, 0, 1);

    void SetUp() override
    {
        cmdDriverTest::SetUp();
        ospfCmdMsgInit();
        utlPoolInit(&ospf_g.pools[OSPF_POOL_AREA]);
        ospfLsaPoolsCreate();
        ospf_g.cfg.routerId = ROUTER_ID;
        ospf_g.cfg.logging = 0;
        ospfLsdbCountersClear();
    }

    void TearDown() override
    {
        while (ospfAreaList_g != nullptr) {
            ospfAreaDelete(ospfAreaList_g);
        }
        ospfLsdbClear();
        EXPECT_EQ(ospfLsdb_g.allHead, nullptr) << "LSA records left behind";
        ospf_g.cfg.routerId = 0;
    }

    // An area made from the defaults with the settings a test gives.
    ospfAreaT *Area(uint32_t areaId, uint32_t importExternal = OSPF_AREA_IMPORT_EXTERNAL, uint32_t nssa = 0)
    {
        ospfAreaCfgT cfg;
        ospfAreaCfgDefaults(&cfg, OSPF_AREA_MODE_CMD);
        cfg.areaId = areaId;
        cfg.importExternal = importExternal;
        cfg.nssa = nssa;
        cfg.summary = OSPF_AREA_SUMMARY_SEND;
        ospfAreaT *area = nullptr;
        EXPECT_EQ(ospfAreaAdd(&area, &cfg, OSPF_AREA_MODE_CMD), OSPF_AREA_ADD_OK);
        return area;
    }

    // A record holding the LSA's bytes (hexadecimal).
    static ospfLsaT *Lsa(const std::string &hex)
    {
        std::vector<uint8_t> bytes = ospfHex(hex);
        ospfLsaT *lsa = ospfLsaCreate(bytes.data(), static_cast<uint32_t>(bytes.size()));
        EXPECT_NE(lsa, nullptr);
        return lsa;
    }

    // A summary or external LSA (type 3, 4, 5 or 7) for a network, checksummed.
    static ospfLsaT *NetLsa(uint32_t type, uint32_t lsId, uint32_t mask, uint32_t advRtr, int32_t seq = OSPF_LSA_INITIAL_SEQ)
    {
        uint32_t length = type == OSPF_LSA_AS_EXTERNAL || type == OSPF_LSA_NSSA ? OSPF_EXT_LEN : OSPF_SUM_LEN;
        ospfLsaT *lsa = ospfLsaAlloc(type);
        uint8_t *bytes = ospfLsaData(lsa);
        bytes[OSPF_LSA_OFF_OPTIONS] = OSPF_OPT_E;
        ipPut32(bytes + OSPF_LSA_OFF_LSID, lsId);
        ipPut32(bytes + OSPF_LSA_OFF_ADV_RTR, advRtr);
        ipPut32(bytes + OSPF_LSA_OFF_SEQ, static_cast<uint32_t>(seq));
        ipPut16(bytes + OSPF_LSA_OFF_LENGTH, length);
        ipPut32(bytes + OSPF_SUM_OFF_MASK, mask);
        ipPut32(bytes + OSPF_SUM_OFF_METRIC, 10);
        ospfLsaChecksum(bytes + OSPF_LSA_CHECKSUM_START, length - OSPF_LSA_CHECKSUM_START, OSPF_LSA_CHECKSUM_POSITION);
        return lsa;
    }

    static uint32_t LsaCount()
    {
        uint32_t count = 0;
        for (const ospfLsaT *lsa = ospfLsdb_g.allHead; lsa != nullptr; lsa = lsa->allNext) {
            count++;
        }
        return count;
    }
};
