// Internals of the LED control service shared by its files. Everything
// here runs on the service's thread.
#pragma once

#include "led_server.h"

// The server API object the control component got at start-up.
extern const svrApiV1T *ledSvrApiPt_g;

// Primitives 0 to 3.
void LedServerOpenHandle(svrHandleT transaction, svrHandleT request);
void LedServerCloseHandle(svrHandleT transaction, svrHandleT request);
void LedServerDefaultRestoreHandle(svrHandleT transaction, svrHandleT request);
void LedServerStateSetHandle(svrHandleT transaction, svrHandleT request);
