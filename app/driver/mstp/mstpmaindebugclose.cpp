// A closed session's output handle: the tree ports that send their debug
// lines to it stop debugging, so that no later session of that number
// receives them.
#include "mstpint.h"

namespace {

void reset_f(mstpTreePortT *treePort, utlPrintHandleT handle)
{
    if (treePort != nullptr && treePort->vars.debug.output == handle)
        mstpDebugBlockReset(&treePort->vars.debug);
}

}  // namespace

void mstpDebugHandleClosed(utlPrintHandleT handle)
{
    for (mstpTreePortT *treePort : mstpBridge_g.cistPorts)
        reset_f(treePort, handle);
    for (mstpTreeT *msti = mstpMstiNext(nullptr); msti != nullptr; msti = mstpMstiNext(msti)) {
        for (mstpTreePortT *treePort : msti->ports)
            reset_f(treePort, handle);
    }
}
