// The loader MIB's table: row 1 the defaults, row 2 the current load. A
// GET reads the row's record; a SET stages each column in the test phase,
// and the commit copies row 1's into the defaults (row 2's stay staged for
// the action in the same request).
#include <cstring>

#include "loader_mibint.h"
#include "loader_name.h"

namespace {

// Answer buffers of the file column, one per row, so that both rows can be
// answered in one request.
char fileText_f[LOADER_MIB_ROWS][LOADER_FILE_SIZE];

const loaderRequestT *rowRecord_f(uint32_t row)
{
    return row == LOADER_MIB_ROW_DEFAULTS ? &loader_g.defaults : &loader_g.current;
}

bool rowValid_f(uint32_t row)
{
    return row == LOADER_MIB_ROW_DEFAULTS || row == LOADER_MIB_ROW_CURRENT;
}

// The first row whose instance follows the binding's name, 0 when none.
uint32_t nextRow_f(const snmpMibObjectT *descriptor, const snmpVarBindT *binding, uint32_t mode)
{
    if (mode == SNMP_MODE_FIRST)
        return LOADER_MIB_ROW_DEFAULTS;
    uint32_t instance[SNMP_MIB_OID_MAX + 1];
    const uint32_t length = descriptor->oidLength;
    std::memcpy(instance, descriptor->oid, length * sizeof(uint32_t));
    for (uint32_t row = LOADER_MIB_ROW_DEFAULTS; row <= LOADER_MIB_ROWS; ++row) {
        instance[length] = row;
        if (snmpOidCompare(instance, length + 1, binding->name.subIds, binding->name.count) == SNMP_OID_LARGER)
            return row;
    }
    return 0;
}

// The row a binding names below its column: 0 when the name is not the
// column's with exactly one index.
uint32_t indexOf_f(const snmpMibObjectT *descriptor, const snmpVarBindT *binding)
{
    const uint32_t length = descriptor->oidLength;
    if (binding->name.count != length + 1 ||
        snmpOidCompare(binding->name.subIds, length, descriptor->oid, length) != SNMP_OID_EQUAL)
        return 0;
    return binding->name.subIds[length] != 0 ? binding->name.subIds[length] : 0xFFFFFFFF;
}

uint32_t columnValue_f(uint32_t column, uint32_t row, snmpValueT *value)
{
    const loaderRequestT &record = *rowRecord_f(row);
    value->type = SNMP_TYPE_INTEGER;
    switch (column) {
    case LOADER_MIB_COL_INDEX:
        value->u.integer = static_cast<int32_t>(row);
        return SNMP_HANDLER_OK;
    case LOADER_MIB_COL_SERVER:
        value->type = SNMP_TYPE_IP_ADDRESS;
        for (uint32_t i = 0; i < 4; ++i)
            value->u.address[i] = static_cast<uint8_t>(record.serverIpv4 >> (24 - 8 * i));
        return SNMP_HANDLER_OK;
    case LOADER_MIB_COL_DESTINATION:
        value->u.integer = static_cast<int32_t>(record.destination + 1);
        return SNMP_HANDLER_OK;
    case LOADER_MIB_COL_FILE: {
        char *text = fileText_f[row - 1];
        std::memcpy(text, record.file, LOADER_FILE_SIZE);
        text[LOADER_FILE_MAX] = '\0';
        value->type = SNMP_TYPE_OCTET_STRING;
        value->u.string.octets = reinterpret_cast<const uint8_t *>(text);
        value->u.string.length = static_cast<uint32_t>(std::strlen(text));
        return SNMP_HANDLER_OK;
    }
    case LOADER_MIB_COL_DELAY:
        value->u.integer = static_cast<int32_t>(record.delay);
        return SNMP_HANDLER_OK;
    default:
        return SNMP_HANDLER_NO_INSTANCE;
    }
}

// The file column's text: split as LOAD splits a file name; the whole text
// goes to the file field, its name part to the destination file.
uint32_t fileStage_f(loaderMibStageT *stage, const snmpOctetsT &octets)
{
    if (octets.length == 0) {
        stage->file[0] = '\0';
        stage->destFile[0] = '\0';
        return SNMP_ERR_NONE;
    }
    const char *text = reinterpret_cast<const char *>(octets.octets);
    if (std::memchr(text, '\0', octets.length) != nullptr)
        return SNMP_ERR_WRONG_VALUE;
    uint32_t split = 0;
    switch (loaderFileNameSplit(text, octets.length, &split)) {
    case LOADER_NAME_VALID:
        break;
    case LOADER_NAME_EMPTY:
        stage->file[0] = '\0';
        stage->destFile[0] = '\0';
        return SNMP_ERR_NONE;
    case LOADER_NAME_TOO_LONG:
        return SNMP_ERR_WRONG_LENGTH;
    default:
        return SNMP_ERR_WRONG_VALUE;
    }
    const uint32_t nameAt = split >> 16;
    const uint32_t nameLength = octets.length - nameAt;
    // Neither field may be cut: a text or a name part longer than its
    // field is refused.
    if (octets.length > LOADER_FILE_MAX || nameLength > LOADER_DEST_FILE_MAX)
        return SNMP_ERR_WRONG_LENGTH;
    std::memcpy(stage->file, text, octets.length);
    stage->file[octets.length] = '\0';
    std::memcpy(stage->destFile, text + nameAt, nameLength);
    stage->destFile[nameLength] = '\0';
    return SNMP_ERR_NONE;
}

uint32_t stage_f(uint32_t column, loaderMibStageT *stage, const snmpValueT *value)
{
    const int32_t n = value->u.integer;
    switch (column) {
    case LOADER_MIB_COL_SERVER:
        if (stage->serverSet != 0)
            return SNMP_ERR_GEN;
        stage->serverIpv4 = static_cast<uint32_t>(value->u.address[0]) << 24 |
                            static_cast<uint32_t>(value->u.address[1]) << 16 |
                            static_cast<uint32_t>(value->u.address[2]) << 8 | value->u.address[3];
        stage->serverSet = 1;
        return SNMP_ERR_NONE;
    case LOADER_MIB_COL_DESTINATION:
        if (stage->destinationSet != 0)
            return SNMP_ERR_GEN;
        if (n != static_cast<int32_t>(LOADER_DEST_NVS + 1) && n != static_cast<int32_t>(LOADER_DEST_FLASH + 1))
            return SNMP_ERR_WRONG_VALUE;
        stage->destination = static_cast<uint32_t>(n - 1);
        stage->destinationSet = 1;
        return SNMP_ERR_NONE;
    case LOADER_MIB_COL_FILE: {
        if (stage->fileSet != 0)
            return SNMP_ERR_GEN;
        const uint32_t status = fileStage_f(stage, value->u.string);
        if (status == SNMP_ERR_NONE)
            stage->fileSet = 1;
        return status;
    }
    case LOADER_MIB_COL_DELAY:
        if (stage->delaySet != 0)
            return SNMP_ERR_GEN;
        if (n < 0 || n > LOADER_MIB_DELAY_MAX)
            return SNMP_ERR_WRONG_VALUE;
        stage->delay = static_cast<uint32_t>(n);
        stage->delaySet = 1;
        return SNMP_ERR_NONE;
    default:
        return SNMP_ERR_GEN;
    }
}

void defaultsCommit_f(const loaderMibStageT &stage)
{
    loaderRequestT &defaults = loader_g.defaults;
    if (stage.serverSet != 0)
        defaults.serverIpv4 = stage.serverIpv4;
    if (stage.destinationSet != 0)
        defaults.destination = stage.destination;
    if (stage.fileSet != 0) {
        std::memcpy(defaults.file, stage.file, LOADER_FILE_SIZE);
        std::memcpy(defaults.destFile, stage.destFile, LOADER_DEST_FILE_SIZE);
    }
    if (stage.delaySet != 0)
        defaults.delay = stage.delay;
}

}  // namespace

uint32_t loaderMibColumnGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                            uint32_t mode, snmpValueT *value)
{
    if (descriptor == nullptr || binding == nullptr || value == nullptr)
        return SNMP_HANDLER_BAD_INDEX;
    if (mode == SNMP_MODE_EXACT) {
        const uint32_t row = indexOf_f(descriptor, binding);
        if (row == 0)
            return SNMP_HANDLER_BAD_INDEX;
        if (!rowValid_f(row))
            return pduType == SNMP_PDU_SET ? SNMP_HANDLER_NO_CREATION : SNMP_HANDLER_NO_INSTANCE;
        if (pduType == SNMP_PDU_SET)
            return descriptor->access == SNMP_ACCESS_READ_WRITE ? SNMP_HANDLER_OK : SNMP_HANDLER_NOT_WRITABLE;
        return columnValue_f(descriptor->tag, row, value);
    }
    const uint32_t row = nextRow_f(descriptor, binding, mode);
    if (row == 0)
        return SNMP_HANDLER_END;
    snmpOidSet(&binding->name, descriptor->oid, descriptor->oidLength);
    snmpOidAppend(&binding->name, &row, 1);
    return columnValue_f(descriptor->tag, row, value);
}

uint32_t loaderMibColumnSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                            uint32_t phase)
{
    if (phase == SNMP_SET_FINISH) {
        loaderMibReset();
        return SNMP_ERR_NONE;
    }
    if (descriptor == nullptr || binding == nullptr || value == nullptr)
        return SNMP_ERR_GEN;
    const uint32_t row = indexOf_f(descriptor, binding);
    if (!rowValid_f(row))
        return SNMP_ERR_NO_CREATION;
    loaderMibStageT &stage = loaderMibStaged_g[row - 1];
    if (phase == SNMP_SET_CHECK) {
        if (value->type != descriptor->type)
            return SNMP_ERR_WRONG_TYPE;
        return stage_f(descriptor->tag, &stage, value);
    }
    if (phase == SNMP_SET_COMMIT && row == LOADER_MIB_ROW_DEFAULTS)
        defaultsCommit_f(stage);
    return SNMP_ERR_NONE;
}
