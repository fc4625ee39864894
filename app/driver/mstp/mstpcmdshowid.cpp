// SHOW MSTP CONFIGID and SHOW MSTP TABLE: the MST configuration identifier
// as BPDUs carry it, and the VLANs of the CIST and of each MSTI.
#include <cstring>

#include "mstpcmdint.h"
#include "mstpshowint.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr char DOT = '.';
// The column at which TABLE prints the VLAN members.
constexpr uint32_t TABLE_LIST_COLUMN = 35;
constexpr uint32_t TREE_LABEL_MAX = 16;  // "MSTI 4094"

}  // namespace

int32_t mstpCmdShowConfigId(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t out = mstpCmdOut(context);
    const mstpConfigIdT *id = mstpConfigIdGet();
    // The name field is NUL-padded, with no NUL when all 32 octets are used.
    const auto nameLength = static_cast<uint32_t>(strnlen(id->name, MSTP_CONFIG_NAME_SIZE));
    utlPrint(out, "\r\nMST Configuration Identification\r\n");
    mstpShowRule(out, true);
    utlPrint(out, "Configuration Name %r %W\r\n", DOT, 15, id->name, nameLength, MSTP_CONFIG_NAME_SIZE);
    utlPrint(out, "Format Selector %r %u\r\n", DOT, 18, id->formatSelector);
    utlPrint(out, "Revision Level %r %u\r\n", DOT, 19, mstpGet16(id->revisionLevel));
    utlPrint(out, "Configuration Digest %r 0x%H\r\n", DOT, 13, id->digest, MSTP_DIGEST_SIZE);
    mstpShowRule(out, true);
    return 1;
}

int32_t mstpCmdShowTable(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t out = mstpCmdOut(context);
    utlPrint(out, "\r\nMST Configuration Table\r\n");
    mstpShowRule(out, true);
    utlPrint(out, "Multiple Spanning Tree Instance    VLAN Members\r\n");
    mstpShowRule(out, true);
    utlPrint(out, "%w", "CIST", TABLE_LIST_COLUMN);
    mstpShowVlanList(out, MSTP_CIST_ID, TABLE_LIST_COLUMN);
    utlPrint(out, "\r\n");
    for (uint32_t msti = 1; msti <= MSTP_TREE_ID_MAX; ++msti) {
        if (mstpMstiExists(msti) == 0)
            continue;
        char label[TREE_LABEL_MAX];
        utlSprint(label, "MSTI %u", msti);
        utlPrint(out, "%w", label, TABLE_LIST_COLUMN);
        mstpShowVlanList(out, msti, TABLE_LIST_COLUMN);
        utlPrint(out, "\r\n");
    }
    mstpShowRule(out, true);
    return 1;
}
