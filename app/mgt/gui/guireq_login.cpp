// Logins to the GUI: a client address is logged in from the MAIN page it is
// served until the MAIN_CLOSE page; the list of logged-in clients lives in
// "config.gui", so a restart does not count them as new logins.
#include <cstring>

#include "gui.h"
#include "guicfg.h"
#include "guimain.h"
#include "guireq.h"
#include "guirez.h"
#include "http.h"
#include "log.h"

namespace {

constexpr char LOG_SOURCE_f[] = "guimain";
constexpr uint32_t LOG_TYPE_f = 19;
constexpr uint32_t LOG_SUBTYPE_LOGIN_f = 1;
constexpr uint32_t LOG_SUBTYPE_LOGOUT_f = 2;
constexpr uint32_t LOG_SEVERITY_f = 3;
constexpr char CLOSE_PAGE_f[] = "MAIN_CLOSE";
constexpr char MAIN_PAGE_f[] = "MAIN";
// A page of this type is part of another page: asking for it is no login.
constexpr uint8_t PAGE_TYPE_PART_f = 6;

}  // namespace

uint32_t guiLoggedInClientHas(uint32_t clientAddress)
{
    return guiMain_g.loggedInClients != nullptr && clientAddress != 0 &&
                   utlListFindMatch(guiMain_g.loggedInClients, clientAddress) != 0
               ? 1
               : 0;
}

uint32_t guiIsLoginRequest(const httpRequestT *request, const guiPageT *page)
{
    if (guiLoggedInClientHas(request->clientAddress) == 0)
        return std::strcmp(request->path, CLOSE_PAGE_f) != 0 && page->type != PAGE_TYPE_PART_f ? 1 : 0;
    return std::strcmp(request->path, MAIN_PAGE_f) == 0 ? 1 : 0;
}

void guiRecordLogin(const httpRequestT *request)
{
    if (guiLoggedInClientHas(request->clientAddress) != 0)
        return;
    utlListAdd(guiMain_g.loggedInClients, request->clientAddress);
    guiConfigFileWrite(0, 0);
}

void guiRecordLogout(const httpRequestT *request)
{
    utlListFindRemove(guiMain_g.loggedInClients, request->clientAddress);
    logMessageGenerate(LOG_SOURCE_f, __LINE__, GUI_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_LOGOUT_f, LOG_SEVERITY_f,
                       nullptr, 0, 0, "GUI user %s:%I has logged out", request->userName, request->clientAddress, 0u);
    guiConfigFileWrite(0, 0);
    guiPageLockRelease(request->clientAddress);
    while (guiMain_g.pageHistory != nullptr && utlListRemoveFirst(guiMain_g.pageHistory) != 0) {
    }
}

void guiLoginLog(const httpRequestT *request)
{
    logMessageGenerate(LOG_SOURCE_f, __LINE__, GUI_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_LOGIN_f, LOG_SEVERITY_f,
                       nullptr, 0, 0, "GUI user %s:%I has logged in", request->userName, request->clientAddress, 0u);
}

void guiLoggedInClientsClear()
{
    while (guiMain_g.loggedInClients != nullptr && utlListRemoveFirst(guiMain_g.loggedInClients) != 0) {
    }
}
