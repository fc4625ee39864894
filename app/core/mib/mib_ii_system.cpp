// The MIB-II system group: the block filled at start-up from the running
// install and the board, its texts, and the handlers of 1.3.6.1.2.1.1.
#include <algorithm>
#include <cstring>

#include "mib_ii.h"
#include "mib_ii_int.h"
#include "shell_cmd_package.h"
#include "shell_cmd_system.h"
#include "shim_board_info.h"
#include "sys.h"
#include "sys_product.h"
#include "utlsprint.h"

sysGroupT sysGroup_g = {};

namespace {

constexpr uint32_t SYS_SERVICES = 4;
// Release builds print their number with at least two digits.
constexpr uint32_t BUILD_TWO_DIGITS = 100;

// The descriptors' object numbers.
enum : uint32_t {
    SYS_DESCR = 10100,
    SYS_OBJECT_ID = 10200,
    SYS_UP_TIME = 10300,
    SYS_CONTACT = 10400,
    SYS_NAME = 10500,
    SYS_LOCATION = 10600,
    SYS_SERVICES_TAG = 10700,
};

const sysProductT *productGet_f(uint16_t boardType)
{
    for (const sysProductT &product : SYS_PRODUCTS) {
        if (product.boardType == boardType)
            return &product;
    }
    return nullptr;
}

sysGroupTextT *writableText_f(uint32_t tag)
{
    switch (tag) {
    case SYS_CONTACT:
        return &sysGroup_g.sysContact;
    case SYS_NAME:
        return &sysGroup_g.sysName;
    case SYS_LOCATION:
        return &sysGroup_g.sysLocation;
    default:
        return nullptr;
    }
}

// A text the configuration writes back as `set system NAME="text"` on one
// line: no control character (a CR or LF would end the line and start
// another command) and no double quote (it would end the quoted value), the
// same texts the console's SET SYSTEM takes.
bool configTextValid_f(const uint8_t *text, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i)
        if (text[i] < ' ' || text[i] > '~' || text[i] == '"')
            return false;
    return true;
}

void sysDescrFormat_f(sysGroupTextT *descr, const char *product, const pkgInfoT *package)
{
    char text[SYS_GROUP_TEXT_MAX] = {};
    const uint32_t size = sizeof text;
    const utlDateTimeT *built = &package->created;
    if (package->releaseType != PKG_RELEASE_TYPE_RELEASE) {
        utlSnprint(text, size, "%s, version %u.%u.%u-%c%u, built %D", product, package->major,
                   package->minor, package->patch, sysReleaseLetter(package->releaseType),
                   package->build, built);
    } else if (package->build < BUILD_TWO_DIGITS) {
        utlSnprint(text, size, "%s, version %u.%u.%u-%d, built %D", product, package->major,
                   package->minor, package->patch, package->build, 2, built);
    } else {
        // "%d" prints exactly its count of digits: a larger number whole.
        utlSnprint(text, size, "%s, version %u.%u.%u-%u, built %D", product, package->major,
                   package->minor, package->patch, package->build, built);
    }
    sysGroupTextSet(descr, text, static_cast<uint32_t>(strnlen(text, sizeof text)));
}

}  // namespace

void sysGroupIdentitySet(uint16_t boardType, const pkgInfoT *package)
{
    const sysProductT *product = productGet_f(boardType);
    sysDescrFormat_f(&sysGroup_g.sysDescr, product != nullptr ? product->name : boardBaseNameGet(),
                     package);
    std::fill(std::begin(sysGroup_g.sysObjectID), std::end(sysGroup_g.sysObjectID), 0U);
    if (product == nullptr) {
        sysGroup_g.sysObjectIDLength = 2;
        return;
    }
    std::copy_n(SYS_PRODUCT_OID_PREFIX, SYS_PRODUCT_OID_PREFIX_LENGTH, sysGroup_g.sysObjectID);
    sysGroup_g.sysObjectID[SYS_PRODUCT_OID_PREFIX_LENGTH] = product->family;
    sysGroup_g.sysObjectID[SYS_PRODUCT_OID_PREFIX_LENGTH + 1] = product->model;
    sysGroup_g.sysObjectIDLength = SYS_PRODUCT_OID_PREFIX_LENGTH + 2;
}

void sysGroupInit()
{
    sysGroup_g.sysContact = {};
    sysGroup_g.sysName = {};
    sysGroup_g.sysLocation = {};
    sysGroup_g.sysUpTime = 0;
    sysGroup_g.sysServices = SYS_SERVICES;
    pkgInfoT package{};
    pkgRunningGet(&package);
    sysGroupIdentitySet(boardTypeCodeGet(0), &package);
}

void sysGroupTextSet(sysGroupTextT *field, const char *text, uint32_t length)
{
    *field = {};
    if (text == nullptr)
        return;
    const uint32_t kept = std::min(length, SYS_GROUP_TEXT_MAX - 1);
    std::memcpy(field->text, text, kept);
    field->length = kept;
}

uint32_t mibSystemGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                      uint32_t mode, snmpValueT *value)
{
    const uint32_t status = mibScalarInstance(descriptor, binding, mode);
    if (status != SNMP_HANDLER_OK)
        return status;
    if (pduType == SNMP_PDU_SET)
        return mibSetAccess(descriptor);
    switch (descriptor->tag) {
    case SYS_DESCR:
        mibValueOctets(value, sysGroup_g.sysDescr.text, sysGroup_g.sysDescr.length);
        return SNMP_HANDLER_OK;
    case SYS_OBJECT_ID:
        mibValueOid(value, sysGroup_g.sysObjectID, sysGroup_g.sysObjectIDLength);
        return SNMP_HANDLER_OK;
    case SYS_UP_TIME:
        sysGroup_g.sysUpTime = sysUptimeTicksGet();
        mibValueInteger(value, SNMP_TYPE_TIMETICKS, sysGroup_g.sysUpTime);
        return SNMP_HANDLER_OK;
    case SYS_SERVICES_TAG:
        mibValueInteger(value, SNMP_TYPE_INTEGER, sysGroup_g.sysServices);
        return SNMP_HANDLER_OK;
    default:
        break;
    }
    const sysGroupTextT *text = writableText_f(descriptor->tag);
    if (text == nullptr)
        return SNMP_HANDLER_NO_INSTANCE;
    mibValueOctets(value, text->text, text->length);
    return SNMP_HANDLER_OK;
}

uint32_t mibSystemSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                      const snmpValueT *value, uint32_t phase)
{
    (void)binding;
    sysGroupTextT *text = writableText_f(descriptor->tag);
    if (phase == SNMP_SET_CHECK) {
        if (value->type != descriptor->type)
            return SNMP_ERR_WRONG_TYPE;
        if (text == nullptr)
            return SNMP_ERR_GEN;
        if (value->u.string.length > SYS_GROUP_TEXT_MAX - 1)
            return SNMP_ERR_WRONG_LENGTH;
        if (!configTextValid_f(value->u.string.octets, value->u.string.length))
            return SNMP_ERR_WRONG_VALUE;
        return SNMP_ERR_NONE;
    }
    if (phase == SNMP_SET_COMMIT && text != nullptr && value->type == SNMP_TYPE_OCTET_STRING) {
        sysGroupTextSet(text, reinterpret_cast<const char *>(value->u.string.octets),
                        value->u.string.length);
    }
    return SNMP_ERR_NONE;
}
