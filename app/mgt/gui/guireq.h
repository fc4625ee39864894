// The request entry's steps, shared between its files: page access and the
// single-user lock, logins and logouts, repeated requests, the request's
// form parameters, and the responses the entry builds (pages, embedded
// files, error, lock and status-only answers).
#pragma once

#include <cstdint>

struct guiEmbeddedFileT;
struct guiPageT;
struct httpParamT;
struct httpRequestT;
struct httpResponseT;
struct utlDtmsgT;

// 1 when the request's user may have the page: a page of privilege User is
// open to every authorised user, any other to a Security Officer, and to a
// Manager while security mode is off.
uint32_t guiCheckPageAccess(const httpRequestT *request, const guiPageT *page);

// guiCheckPageLock results: go on; the client's own lock ran out and another
// client holds it now; another client holds it.
inline constexpr uint32_t GUI_LOCK_GO_ON = 1;
inline constexpr uint32_t GUI_LOCK_EXPIRED = 2;
inline constexpr uint32_t GUI_LOCK_TAKEN = 3;
// The lock's time: 60 units of tick queue 2 (600 s), counted from the
// holder's latest request for a page of access Single.
inline constexpr uint32_t GUI_LOCK_TICKS = 60;
inline constexpr uint32_t GUI_LOCK_TIMER_QUEUE = 2;
// Takes or renews the lock for a page of access Single; other pages go on.
uint32_t guiCheckPageLock(uint32_t clientAddress, const guiPageT *page);
// The lock timer's callback: the lock is free, its holder remembered as
// the one whose lock expired.
void guiExpirePageLock(uintptr_t argument);
// The client logged out: a lock it holds is free at once, and it is no
// longer the holder whose lock expired.
void guiPageLockRelease(uint32_t clientAddress);

// 1 when the request counts as the client's login (MAIN is served instead):
// a client not logged in asking for any page but MAIN_CLOSE or one of type
// 6, or a logged-in client asking for exactly "MAIN".
uint32_t guiIsLoginRequest(const httpRequestT *request, const guiPageT *page);
// MAIN is served: the client joins the logged-in list ("config.gui" is
// written) when it is not in it yet.
void guiRecordLogin(const httpRequestT *request);
// MAIN_CLOSE is served: the client leaves the list, the logout is logged,
// "config.gui" is written and the client's lock is released.
void guiRecordLogout(const httpRequestT *request);
// Logs the login of the request's user and client.
void guiLoginLog(const httpRequestT *request);
// 1 when the address is in the logged-in list.
uint32_t guiLoggedInClientHas(uint32_t clientAddress);
// Empties the logged-in list (a reload or DISABLE GUI forgets the logins
// with the file they were made to).
void guiLoggedInClientsClear();

// GUI_DUPLICATE when the request repeats the one in progress after that
// one lost its connection (same client, user, interface and path), else
// GUI_NEW_REQUEST.
inline constexpr uint32_t GUI_DUPLICATE = 1;
inline constexpr uint32_t GUI_NEW_REQUEST = 2;
uint32_t guiIsDuplicateRequest(const httpRequestT *request);

// The request's form parameter of that name, or nullptr; the same in a
// parameter list (nullptr: none).
const httpParamT *guiParamFind(const httpRequestT *request, const char *name);
struct httpParamListT;
const httpParamT *guiParamListFind(const httpParamListT *params, const char *name);
// Copies at most size - 1 bytes of the parameter's value and a NUL; the
// number of bytes copied.
uint32_t guiParamValueCopy(const httpParamT *param, char *out, uint32_t size);

// Error page kinds: internal error, resource file error (by the resource
// status), data error in the resource file, low memory.
inline constexpr uint32_t GUI_ERROR_INTERNAL = 0;
inline constexpr uint32_t GUI_ERROR_RESOURCE = 1;
inline constexpr uint32_t GUI_ERROR_DATA = 2;
inline constexpr uint32_t GUI_ERROR_LOW_MEMORY = 3;

// Responses for the request (nullptr only when no response record can be
// had). The error page of a kind with its status; the lock page of a lock
// result; a status with an empty "text/html" body; a page body (the error
// page of the page's error kind when the page failed or has no body; the
// body is the response's from then on or freed); an embedded file.
httpResponseT *guiBuildErrorPage(httpRequestT *request, uint32_t kind);
httpResponseT *guiBuildLockPage(httpRequestT *request, uint32_t lockResult);
httpResponseT *guiBuildStatusResponse(httpRequestT *request, uint32_t status);
httpResponseT *guiBuildPageResponse(httpRequestT *request, utlDtmsgT *body);
httpResponseT *guiServeEmbeddedFile(httpRequestT *request, const guiEmbeddedFileT *file);
