// The content of the SNMP records in the stack database display: the host
// an "SnmpInfo" names, a fragment's place in its message.
#include "snmpstk_int.h"
#include "utlprint.h"

void snmpStkSdrShow(stkSdrT *record, uint32_t handle)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    if (record == nullptr || record->data == nullptr) {
        utlPrint(out, "  None\r\n\r\n");
        return;
    }
    if (record->header.type == STK_SDR_TYPE_SNMP_INFO && record->dataLength >= SNMP_STK_INFO_SIZE) {
        utlPrint(out, "  SNMP host ........... %u\r\n\r\n", snmpStkGet32(record->data));
        return;
    }
    if (record->dataLength < SNMP_STK_FRAGMENT_HEADER) {
        utlPrint(out, "  None\r\n\r\n");
        return;
    }
    const uint8_t *d = record->data;
    utlPrint(out, "  message id .......... %u\r\n", snmpStkGet32(d));
    utlPrint(out, "  fragment ............ %u of %u\r\n", snmpStkGet32(d + 4), snmpStkGet32(d + 12));
    utlPrint(out, "  data length ......... %u\r\n\r\n", snmpStkGet32(d + 8));
}
