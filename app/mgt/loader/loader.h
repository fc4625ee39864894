// The software loader, module 48: what other modules call. Its own records
// are in loaderint.h.
#pragma once

#include <cstdint>

// The loader's work word: a set of bits naming the work to do; the main
// loop calls loaderService while it is nonzero.
extern volatile uint32_t loaderWork_g;
void loaderService();

// The module table's initialiser (slot 0) and purge (slot 3).
void loaderInit();
void loaderPurge();
// The module's GUI page dispatcher (slot 5): page 1 the defaults object,
// page 2 the current load's; 1, or 0 for another page.
uint32_t loaderGuiPage(uint8_t page);

// 1 while a transfer waits for its start delay or runs, else 0.
uint32_t loaderIsBusy();

// The GUI's update check: loads `path` from HTTP server `server` (a dotted
// IPv4 address or a name), through `proxy` (empty: none) on `proxyPort`
// (0: 80), into the default destination under the path's name part.
// `callback` is called once at the end: (1, 0) after success, (0, the
// HTTP failure code) after a failure. With `countingOff` the byte count
// and expected size stay as they are. 1 when the load has started, 0 when
// it was refused.
uint32_t loaderHttpLoadStart(const char *server, const char *path, uint32_t countingOff, const char *proxy,
                             uint32_t proxyPort, void (*callback)(uint32_t success, uint32_t code));
