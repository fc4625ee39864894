// The transports' entry points the engine calls.
#include "ipgnam.h"
#include "ldap.h"
#include "loaderint.h"
#include "ssh.h"
#include "tftp.h"
#include "zm.h"

const loaderTransportsT loaderTransportsReal_g = {
    tftpStart, tftpReceiveContinue, tftpSendData, tftpAbort, httpClientGet, httpClientClose,
    ipDnsResolve, sshScpStart, sshScpAbort, zmStop, ldap_Request, ldap_AbandonRequest,
};

loaderTransportsT loaderTransports_g = loaderTransportsReal_g;
