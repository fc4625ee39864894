// The queue table of SHOW ENCO COUNTERS=QUEUES.
#include "encomainint.h"
#include "utllayout.h"
#include "utlprint.h"

namespace {

constexpr uint32_t COUNT_WIDTH = 10;
constexpr uint32_t LABEL_COLUMN = 38;
constexpr uint32_t INDENT = 1;
constexpr char RULE[] = "  -----------------------------------------------------------------\r\n";
// The input queues in index order, then the output queue.
constexpr const char *ROW_LABELS[ENCO_INPUT_QUEUES + 1] = {
    "Immediate Input queue        ", "Priority 0 Input queue (high)", "Priority 1 Input queue       ",
    "Priority 2 Input queue       ", "Priority 3 Input queue       ", "Priority 4 Input queue       ",
    "Priority 5 Input queue       ", "Priority 6 Input queue       ", "Priority 7 Input queue       ",
    "Priority 8 Input queue (low) ", "Output queue                 "};

void rowShow_f(uint32_t handle, const char *label, const encoQueueT &queue)
{
    utlPrint(handle, "     %s %U %U %U\r\n", label, queue.length, COUNT_WIDTH, queue.discarded, COUNT_WIDTH,
             queue.processed, COUNT_WIDTH);
}

}  // namespace

void encoQueuesShow(uint32_t handle)
{
    const encoEngineT &engine = encoEngine_g;
    utlPrint(handle, "\r\n  ENCO Queues                          Queued  Discarded  Processed\r\n");
    utlPrint(handle, RULE);
    for (uint32_t index = 0; index < ENCO_INPUT_QUEUES; ++index)
        rowShow_f(handle, ROW_LABELS[index], engine.input[index]);
    rowShow_f(handle, ROW_LABELS[ENCO_INPUT_QUEUES], engine.output);
    utlPrint(handle, RULE);
    utlPrint(handle, "\r\n");
    printMLineVar(handle, INDENT, LABEL_COLUMN, "Input queue length limit", "%u", engine.inputLimit);
    printMLineVar(handle, INDENT, LABEL_COLUMN, "Lowest input priority queue", "%u", engine.highBound);
    printMLineVar(handle, INDENT, LABEL_COLUMN, "Highest input priority queue", "%u", engine.lowBound);
    printMLineVar(handle, INDENT, LABEL_COLUMN, "Throttle yields", "%u", engine.throttleYields);
    utlPrint(handle, "\r\n");
}
