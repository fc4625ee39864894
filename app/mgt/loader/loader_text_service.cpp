// The installer's steps as the loader's service runs them: one step on the
// installer's own state, the work bits it raised handed to the service,
// the write position shown as the byte count, and a failure ending the
// load with its message.
#include "loader_textint.h"

namespace {

void begin_f()
{
    loaderText_g.work = 0;
    loaderText_g.messageArgs[0] = 0;
    loaderText_g.messageArgs[1] = 0;
    loaderText_g.messageArgs[2] = 0;
}

void end_f(uint32_t message)
{
    const loaderTextT &text = loaderText_g;
    loaderWorkSet(text.work);
    if (loader_g.countingOff == 0) {
        loader_g.byteCount = text.writePosition;
        if (text.sizeSeen != 0)
            loader_g.expectedSize = text.expectedSize;
    }
    if (message != 0)
        loaderLoadAbort(message, text.messageArgs[0], text.messageArgs[1], text.messageArgs[2]);
}

}  // namespace

void loaderLineStep()
{
    begin_f();
    loaderTextT &text = loaderText_g;
    switch (loaderLineBuild(&text)) {
    case LOADER_LINE_TOO_LONG:
        end_f(LOADER_MSG_CONTENTS_INVALID);
        return;
    case LOADER_LINE_DRY:
        loaderWorkClear(LOADER_WORK_LINE);
        end_f(text.lastTaken != 0 ? loaderTextDataEnd(&text) : 0);
        return;
    default:
        end_f(loaderLineProcess(&text, text.line, text.lineLength));
        return;
    }
}

void loaderPad()
{
    begin_f();
    end_f(loaderTextPad(&loaderText_g));
}

void loaderSegmentNext()
{
    begin_f();
    end_f(loaderTextSegmentNext(&loaderText_g));
}

void loaderTrailerWrite()
{
    begin_f();
    end_f(loaderTextTrailerWrite(&loaderText_g));
}

void loaderHeaderWrite()
{
    begin_f();
    end_f(loaderTextHeaderWrite(&loaderText_g));
}

void loaderDestFinish()
{
    begin_f();
    end_f(loaderTextFinish(&loaderText_g));
}
