// SHOW PKI CRL (the list, one CRL with its revoked entries) and the unit's
// counters.
#include <cstring>

#include "mono.h"
#include "mono_app_main.h"
#include "pkicertshow.h"
#include "pkicrli.h"
#include "pkicrliint.h"
#include "pkicrlru.h"
#include "pkienco.h"
#include "pkix509.h"
#include "shim_thread.h"
#include "utlstr.h"

namespace {

constexpr uint32_t RULE_WIDTH_f = 78;
constexpr uint32_t ISSUER_TEXT_MAX_f = 144;
constexpr uint32_t ISSUER_LINE_f = 48;
// Entries listed between two turns of the main loop.
constexpr uint32_t ENTRIES_PER_TURN_f = 64;
// Column the revocation date of an entry starts in (before its two blanks).
constexpr uint32_t SERIAL_COLUMN_f = 32;
constexpr uint32_t SERIAL_MAX_f = 64;
constexpr uint32_t SERIAL_SHOWN_LONG_f = 14;  // bytes shown of a serial longer than 16
constexpr uint32_t SERIAL_SHOWN_MAX_f = 16;
constexpr const char *ENTRY_RULE_f =
    "    ---------------------------------------------------------------------------\r\n";

uint32_t minutesToUpdate_f(const pkiCrlT *crl) { return utlTimerRemainingGet(&crl->updateTimer) / 60; }

const char *signatureAlgName_f(uint32_t alg)
{
    switch (alg) {
    case PKI_ENCO_ALG_MD5_RSA:
        return "MD5 with RSA";
    case PKI_ENCO_ALG_SHA1_RSA:
        return "SHA1 with RSA";
    default:
        return "unknown";
    }
}

const char *reasonName_f(uint32_t reason)
{
    constexpr const char *NAMES[] = {
        "unused              ", "keyCompromise       ", "cACompromise        ", "affiliationChanged  ",
        "superseded          ", "cessationOfOperation", "certificateHold     ",
    };
    return reason < sizeof(NAMES) / sizeof(NAMES[0]) ? NAMES[reason] : "INVALID";
}

void listShow_f(utlPrintHandleT handle)
{
    utlPrint(handle,
             "\r\nPKI CRL list:\r\n\r\n  Name                      State           Minutes-to-next-update\r\n"
             "%r\r\n",
             '-', RULE_WIDTH_f);
    utlListIterT iter{};
    utlListIterInit(&iter, pkiCrliList_g);
    for (uintptr_t item = utlListIterNext(&iter); item != 0; item = utlListIterNext(&iter)) {
        const auto *crl = reinterpret_cast<const pkiCrlT *>(item);
        utlPrint(handle, "  %w  %w  %u\r\n", crl->name, PKI_CRL_NAME_MAX, crliStateName(crl->state),
                 PKI_CRL_STATE_WIDTH, minutesToUpdate_f(crl));
    }
    utlPrint(handle, "%r\r\n", '-', RULE_WIDTH_f);
}

void issuerShow_f(utlPrintHandleT handle, const utlAsn1DnAttrT *issuer)
{
    char text[ISSUER_TEXT_MAX_f + 1] = "";
    const uint32_t length = issuer != nullptr ? utlAsn1DnFormat(text, issuer, sizeof(text)) : 0;
    constexpr const char *FIRST = "  Issuer ................... %w\r\n";
    constexpr const char *NEXT = "                             %w\r\n";
    // 48 characters a line; a third line takes whatever is left.
    const uint32_t first = length < ISSUER_LINE_f ? length : ISSUER_LINE_f;
    utlPrint(handle, FIRST, text, first);
    if (length <= ISSUER_LINE_f)
        return;
    if (length <= 2 * ISSUER_LINE_f) {
        utlPrint(handle, NEXT, text + ISSUER_LINE_f, length - ISSUER_LINE_f);
        return;
    }
    utlPrint(handle, NEXT, text + ISSUER_LINE_f, ISSUER_LINE_f);
    utlPrint(handle, NEXT, text + 2 * ISSUER_LINE_f, length - 2 * ISSUER_LINE_f);
}

void entryShow_f(utlPrintHandleT handle, pkiX509T *parsed, uint32_t index)
{
    uint8_t serial[SERIAL_MAX_f];
    uint32_t serialLength = 0;
    utlDateTimeT revoked{};
    uint32_t reason = 0;
    if (pkiX509CrlEntryGet(parsed, index, serial, &serialLength, &revoked, &reason) == 0 ||
        serialLength > SERIAL_MAX_f) {
        utlPrint(handle, "    -\r\n");
        return;
    }
    uint32_t printed = 0;
    if (serialLength == 4) {
        uint32_t value = 0;
        utlBytesGetU32(serial, &value);
        printed = utlPrint(handle, "    %h %h [%u]", serial, 2, serial + 2, 2, value);
    } else {
        const bool cut = serialLength > SERIAL_SHOWN_MAX_f;
        printed = utlPrint(handle, "    %h%s", serial, cut ? SERIAL_SHOWN_LONG_f : serialLength, cut ? "... " : "");
    }
    utlPrint(handle, "%r  %T - %D  %s\r\n", ' ', printed < SERIAL_COLUMN_f ? SERIAL_COLUMN_f - printed : 0,
             &revoked, &revoked, reasonName_f(reason));
}

// The revoked entries of the list in force. The main loop gets a turn after
// every 64 entries; a list put in force meanwhile does not free the one
// being listed (the record holds it until the show ends).
void entriesShow_f(utlPrintHandleT handle, pkiCrlT *crl)
{
    utlPrint(handle, "  Certificate List:\r\n    Certificate Serial Number         Revocation Date         "
                     "Revocation Reason\r\n%s",
             ENTRY_RULE_f);
    if (crl->inForce.der != nullptr) {
        pkiX509T *parsed = pkiX509CrlParse(crl->inForce.der);
        if (parsed == nullptr) {
            ++pkiCrliCounters_g.showListParseFail;
            crliTraceError(" showListParseFail: name %s", crl->name);
        } else {
            const uint32_t count = crl->inForce.count;
            ++crl->showHolds;
            for (uint32_t index = 0; index < count; ++index) {
                if (index != 0 && index % ENTRIES_PER_TURN_f == 0 && monoAppMainLoopStarted_g != 0)
                    threadYieldCurrent();
                entryShow_f(handle, parsed, index);
            }
            pkiX509CrlFree(parsed);
            if (--crl->showHolds == 0) {
                while (switchPktT *old = crl->retired) {
                    crl->retired = old->next;
                    monoAppBufferChainFree(old);
                }
            }
        }
    }
    utlPrint(handle, "%s\r\n", ENTRY_RULE_f);
}

void detailShow_f(utlPrintHandleT handle, pkiCrlT *crl)
{
    const pkiCrlListT &list = crl->inForce;
    utlPrint(handle,
             "\r\nPKI CRL: %s\r\n  State .................... %w\r\n  Minutes to next update ... %u\r\n  Number of "
             "updates ........ %u\r\n\r\n  Type ..................... %s\r\n  Version .................. V%u\r\n",
             crl->name, crliStateName(crl->state), PKI_CRL_STATE_WIDTH, minutesToUpdate_f(crl), crl->updates,
             crl->type == 0 ? "CRL" : "unknown", list.version);
    issuerShow_f(handle, list.issuer);
    utlPrint(handle,
             "  Signature algorithm ...... %s\r\n  Number of entries ........ %u\r\n  This update .............. %T - "
             "%D (GMT)\r\n  Next update .............. %T - %D (GMT)\r\n",
             signatureAlgName_f(list.signatureAlg), list.count, &list.thisUpdate, &list.thisUpdate,
             &list.nextUpdate, &list.nextUpdate);
    // The location block ends with the blank line before the entries.
    utlPrint(handle, "\r\n  Source Location:\r\n");
    pkiCertShowLocation(handle, &crl->location, &crl->proxy);
    entriesShow_f(handle, crl);
}

}  // namespace

uint32_t crliShow(const char *name, utlPrintHandleT handle)
{
    if (name == nullptr) {
        listShow_f(handle);
        return 1;
    }
    pkiCrlT *crl = crliFindByName(name);
    if (crl == nullptr) {
        ++pkiCrliCounters_g.showNotFound;
        crliTraceError(" showNotFound: name %s", name);
        return 0;
    }
    detailShow_f(handle, crl);
    return 1;
}

void crliShowCounters(utlPrintHandleT handle)
{
    const pkiCrliCountersT &c = pkiCrliCounters_g;
    utlPrint(handle, "\r\nPKI CRL UNIT COUNTERS:\r\n GENERAL COUNTERS:\r\n");
    utlPrint(handle, "  retrievedNotFound        %U  retrievedParseFail       %U\r\n", c.retrievedNotFound, 10,
             c.retrievedParseFail, 10);
    utlPrint(handle, "  retrievedGetFieldsFail   %U  retrievedRUStartFail     %U\r\n", c.retrievedGetFieldsFail, 10,
             c.retrievedRUStartFail, 10);
    utlPrint(handle, "  timeoutRUStartFail       %U\r\n", c.timeoutRUStartFail, 10);
    utlPrint(handle, "  addAlreadyExists         %U  addRUStartFail           %U\r\n", c.addAlreadyExists, 10,
             c.addRUStartFail, 10);
    utlPrint(handle, "  addGood                  %U\r\n", c.addGood, 10);
    utlPrint(handle, "  setNotFound              %U  setRUStartFail           %U\r\n", c.setNotFound, 10,
             c.setRUStartFail, 10);
    utlPrint(handle, "  setGood                  %U  setNothingSet            %U\r\n", c.setGood, 10,
             c.setNothingSet, 10);
    utlPrint(handle, "  deleteNotFound           %U  deleteGood               %U\r\n", c.deleteNotFound, 10,
             c.deleteGood, 10);
    utlPrint(handle, "  purgeGood                %U  showNotFound             %U\r\n", c.purgeGood, 10,
             c.showNotFound, 10);
    utlPrint(handle, "  showListParseFail        %U\r\n", c.showListParseFail, 10);
    utlPrint(handle, " SIGNATURE CHECK COUNTERS:\r\n");
    utlPrint(handle, "  checkNoTrustedIssuer     %U  checkStartFail           %U\r\n", c.checkNoTrustedIssuer, 10,
             c.checkStartFail, 10);
    utlPrint(handle, "  checkBadSignature        %U  checkGood                %U\r\n", c.checkBadSignature, 10,
             c.checkGood, 10);
    utlPrint(handle, "  checkStale               %U\r\n", c.checkStale, 10);
    crlruShowCounters(handle);
}
