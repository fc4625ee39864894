// The configuration lines of the SNMPv3 tables: every active entry as the
// ADD command that rebuilds it. User secrets appear only in their stored
// form.
#include <cstring>

#include "snmp_cmd_v3.h"
#include "utlcmdquote.h"
#include "utlprint.h"

namespace {

const char *authName_f(uint32_t protocol)
{
    return protocol == USM_AUTH_SHA ? "SHA" : "MD5";
}

void viewLines_f(utlPrintHandleT out)
{
    char subtree[SNMP_OID_TEXT_MAX];
    for (const vacmViewTreeFamilyT *family = vacmViewTreeFamilyFirst(); family != nullptr;
         family = vacmViewTreeFamilyNextByIndex(family->row.index, family->row.indexLength)) {
        if (family->row.status != SNMP_ROW_ACTIVE ||
            snmpOidFormat(family->subtree.subIds, family->subtree.count, subtree) != 0)
            continue;
        utlPrint(out, "add snmp view=%s oid=%s type=%s \r\n", family->viewName, subtree,
                 family->type == VACM_VIEW_EXCLUDED ? "exclude" : "include");
    }
}

void groupLines_f(utlPrintHandleT out)
{
    for (const vacmAccessT *access = vacmAccessFirst(); access != nullptr;
         access = vacmAccessNextByIndex(access->row.index, access->row.indexLength)) {
        if (access->row.status != SNMP_ROW_ACTIVE || access->groupName[0] == '\0')
            continue;
        utlPrint(out, "add snmp group=%s securitylevel=%s", access->groupName,
                 snmpV3LevelName(access->securityLevel));
        const struct {
            const char *keyword;
            const char *name;
        } views[] = {{"readview", access->readView}, {"writeview", access->writeView},
                     {"notifyview", access->notifyView}};
        for (const auto &view : views)
            if (view.name[0] != '\0')
                utlPrint(out, " %s=%s%s%s", view.keyword, utlCmdQuote(view.name), view.name,
                         utlCmdQuoteClose(view.name));
        utlPrint(out, "\r\n");
    }
}

// " NAME=" and the stored form of a password, or of the key of a user
// whose keys came over SNMP.
void secretField_f(utlPrintHandleT out, const char *keyword, const char *password, const uint8_t *key,
                   uint32_t keyLength)
{
    char text[SNMP_CMD_PASSWORD_MAX + 1];
    snmpUserSecretEncode(password, key, keyLength, text);
    utlPrint(out, " %s=%s", keyword, text);
    std::memset(text, 0, sizeof text);
}

void userLines_f(utlPrintHandleT out)
{
    for (const usmUserT *user = usmUserFirst(); user != nullptr;
         user = usmUserNext(user->row.index, user->row.indexLength)) {
        const uint32_t nameLength = static_cast<uint32_t>(std::strlen(user->name));
        // A name the command could not take back (set over SNMP) is left out.
        if (user->row.status != SNMP_ROW_ACTIVE || snmpV3NamePrintable(user->name, nameLength) == 0)
            continue;
        utlPrint(out, "add snmp user=%s%s%s", utlCmdQuote(user->name), user->name, utlCmdQuoteClose(user->name));
        const vacmSecurityToGroupKeyT key{SNMP_SECURITY_MODEL_USM, user->securityName,
                                          static_cast<uint32_t>(std::strlen(user->securityName))};
        if (const vacmSecurityToGroupT *entry = vacmSecurityToGroupFind(&key);
            entry != nullptr && entry->groupName[0] != '\0')
            utlPrint(out, " group=%s%s%s", utlCmdQuote(entry->groupName), entry->groupName,
                     utlCmdQuoteClose(entry->groupName));
        if (user->authProtocol != USM_AUTH_NONE) {
            utlPrint(out, " authprotocol=%s", authName_f(user->authProtocol));
            secretField_f(out, "authpassword", user->authPassword, user->authKey, user->authKeyLength);
            if (user->privProtocol != USM_PRIV_NONE) {
                utlPrint(out, " privprotocol=DES");
                secretField_f(out, "privpassword", user->privPassword, user->privKey, user->privKeyLength);
            }
        }
        utlPrint(out, "\r\n");
    }
}

void targetLines_f(utlPrintHandleT out)
{
    for (const snmpTargetParamsT *params = snmpTargetParamsFirst(); params != nullptr;
         params = snmpTargetParamsNextByIndex(params->row.index, params->row.indexLength))
        if (params->row.status == SNMP_ROW_ACTIVE)
            utlPrint(out, "add snmp targetparams=%s securitylevel=%s user=%s \r\n", params->name,
                     snmpV3LevelName(params->securityLevel), params->securityName);
    for (const snmpTargetAddrT *target = snmpTargetAddrFirst(); target != nullptr;
         target = snmpTargetAddrNextByIndex(target->row.index, target->row.indexLength))
        if (target->row.status == SNMP_ROW_ACTIVE)
            utlPrint(out, "add snmp targetaddr=%s IP=%I UDP=%u params=%s \r\n", target->name,
                     snmpTargetAddrIpGet(target), 0, snmpTargetAddrPortGet(target), target->paramsName);
}

}  // namespace

void snmpConfigV3Write(uint16_t handle)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    viewLines_f(out);
    groupLines_f(out);
    userLines_f(out);
    targetLines_f(out);
}
