// What the HTTP server does with an authorised request: the page engine
// has the first say; what it leaves goes to the file store, which serves a
// GET of a file that may be copied off the unit, to a user whose privilege
// may read the volumes' files.
#include "gui.h"
#include "httpint.h"
#include "httpsrvrint.h"
#include "shim_file.h"

namespace {

enum outcomeT : uint32_t {
    OUTCOME_SERVE,
    OUTCOME_NOT_FOUND,
    OUTCOME_FORBIDDEN,
    OUTCOME_UNKNOWN_METHOD,
};

// The file check: the outcome and, to serve, the file's name.
outcomeT fileCheck_f(const httpRequestT *request, char *name, uint32_t size)
{
    if (request->method != HTTP_METHOD_GET) {
        ++httpServer_g.counters.unknownRequests;
        return OUTCOME_UNKNOWN_METHOD;
    }
    if (httpServerFilePathMake(request->path, name, size) == HTTP_PATH_REFUSED)
        return OUTCOME_NOT_FOUND;
    // Decided before the file is looked at, so that a user who may not
    // read files cannot learn which exist.
    if (guiFileAccessAllowed(request->privilege) == 0)
        return OUTCOME_FORBIDDEN;
    // Whether it exists the open tells (a missing file is not found there).
    return fileIsUploadable(name) ? OUTCOME_SERVE : OUTCOME_NOT_FOUND;
}

}  // namespace

void httpServerRequestDispatch(httpRequestT *request)
{
    httpServerSessionT *session = request->session;
    httpResponseT *left = nullptr;
    const uint32_t taken = guiHandleHttpRequest(request, &left);
    if (taken == GUI_HTTP_TAKEN || taken == GUI_HTTP_TAKEN_WAITING) {
        session->request = nullptr;
        return;
    }
    char name[HTTP_PATH_SIZE] = {};
    const outcomeT outcome = fileCheck_f(request, name, sizeof name);
    if (outcome == OUTCOME_SERVE) {
        if (left != nullptr)
            httpResponseFree(left);
        httpServerFileServe(request, name);
        return;
    }
    if (left != nullptr) {
        if (left->request == nullptr)
            left->request = request;
        httpServerResponseSend(left);
        return;
    }
    switch (outcome) {
    case OUTCOME_UNKNOWN_METHOD:
        httpServerErrorSend(501, session);
        break;
    case OUTCOME_FORBIDDEN:
        httpServerErrorSend(403, session);
        break;
    default:
        httpServerErrorSend(404, session);
        break;
    }
}
