// What the display and debugging tests share: command lines run as a
// session runs them, the SHOW MSTP handlers run on a parse record filled
// as the SHOW table's store fills it, the Part's dotted line, and the BPDUs
// of a neighbour in the same region.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "cmd.h"
#include "cmd_driver.h"
#include "mstp_unit.h"
#include "mstpbpduint.h"
#include "mstpcmdint.h"
#include "mstpshowint.h"
#include "utlcmd.h"

class mstpShowLine : public mstpUnit {
protected:
    static constexpr uint16_t OUT = 16;
    using showHandlerT = int32_t (*)(cmdContextT *, const utlCmdRecordT *);

    // A parse record as the pre-parse callback leaves it.
    static mstpCmdParamsT Params()
    {
        mstpCmdParamsT params{};
        params.slot[MSTP_P_PRIORITY].value = MSTP_CMD_DEFAULT_PRIORITY;
        return params;
    }
    // A parameter with its value, one given without a value, a port list.
    static void Value(mstpCmdParamsT &params, uint32_t id, uint32_t value) { params.slot[id] = {value, 1, 1}; }
    static void Bare(mstpCmdParamsT &params, uint32_t id) { params.slot[id] = {0, 1, 0}; }
    static void PortList(mstpCmdParamsT &params, std::initializer_list<uint32_t> displays)
    {
        params.slot[MSTP_P_PORT] = {0, 1, 1};
        params.ports = Ports(displays);
    }
    // Runs the handler for the session of the handle; what it printed.
    static std::string Show(showHandlerT handler, mstpCmdParamsT params, uint16_t handle = OUT)
    {
        cmdContextT context{};
        context.handle = handle;
        context.privilege = 2;
        context.mode = CMD_MODE_EXECUTE;
        context.valueArea = &params;
        handler(&context, nullptr);
        return cmdDriverCollect().text(handle);
    }
    static uint32_t Count(const std::string &text, const std::string &part)
    {
        uint32_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
    // A dotted display line: the label, a blank, the dots, a blank, the value.
    static std::string Dotted(const std::string &label, uint32_t dots, const std::string &value)
    {
        return label + " " + std::string(dots, '.') + " " + value + "\r\n";
    }
    static std::string Rule() { return std::string(MSTP_SHOW_RULE_WIDTH, '-'); }

    // The neighbour: priority 0x1000 in the CIST and in the MSTI, better
    // than this bridge's defaults.
    static constexpr uint8_t PEER_ID[8] = {0x10, 0x00, 0x02, 0x3D, 0xB1, 0x9C, 0x42, 0x00};
    static constexpr char PEER_MAC[] = "02-3d-b1-9c-42-00";
    // The neighbour's designated MST BPDU from its port 0x80:peerPort, in
    // this bridge's region, with one message for the MSTI.
    static std::vector<uint8_t> PeerMst(uint32_t msti, uint8_t peerPort)
    {
        std::vector<uint8_t> b(MSTP_BPDU_MST_BASE_SIZE + MSTP_MSTI_MSG_SIZE, 0);
        b[MSTP_BPDU_VERSION_AT] = MSTP_VERSION_MSTP;
        b[MSTP_BPDU_TYPE_AT] = MSTP_TYPE_RST;
        b[MSTP_BPDU_FLAGS_AT] = MSTP_FLAG_ROLE_DESIGNATED;
        std::memcpy(&b[MSTP_BPDU_ROOT_AT], PEER_ID, 8);
        std::memcpy(&b[MSTP_BPDU_BRIDGE_AT], PEER_ID, 8);
        b[MSTP_BPDU_PORT_AT] = 0x80;
        b[MSTP_BPDU_PORT_AT + 1] = peerPort;
        b[MSTP_BPDU_MAX_AGE_AT] = 20;
        b[MSTP_BPDU_HELLO_AT] = 2;
        b[MSTP_BPDU_FORWARD_DELAY_AT] = 15;
        mstpPut16(&b[MSTP_BPDU_V3_LENGTH_AT], MSTP_V3_LENGTH_BASE + MSTP_MSTI_MSG_SIZE);
        std::memcpy(&b[MSTP_BPDU_CONFIG_ID_AT], &mstpBridge_g.configId, MSTP_BPDU_CONFIG_ID_SIZE);
        std::memcpy(&b[MSTP_BPDU_CIST_BRIDGE_AT], PEER_ID, 8);
        b[MSTP_BPDU_HOPS_AT] = 20;
        uint8_t *msg = &b[MSTP_BPDU_MSTI_AT];
        msg[MSTP_MSG_FLAGS_AT] = MSTP_FLAG_ROLE_DESIGNATED;
        std::memcpy(msg + MSTP_MSG_ROOT_AT, PEER_ID, 8);
        mstpPut16(msg + MSTP_MSG_ROOT_AT, 0x1000 | msti);
        msg[MSTP_MSG_BRIDGE_PRIORITY_AT] = 0x10;
        msg[MSTP_MSG_PORT_PRIORITY_AT] = 0x80;
        msg[MSTP_MSG_HOPS_AT] = 20;
        return b;
    }
};
