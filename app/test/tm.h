// The factory test manager (module 18): the test rows built at start-up, the
// row record and its countdown slots, the received-data queue, starting and
// stopping a test on a row, the main-loop work service and the 100 ms step,
// and its table of test modules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "utl_types.h"
#include "utlprint.h"

// ---- Status of the test manager's operations --------------------------------

inline constexpr uint32_t TM_OK = 0;
inline constexpr uint32_t TM_ERROR = 1;       // refused or failed (the caller's message applies)
inline constexpr uint32_t TM_NO_MEMORY = 2;   // no pool buffer or heap left

// ---- Test types -----------------------------------------------------------

inline constexpr uint32_t TM_TYPE_NONE = 0;
inline constexpr uint32_t TM_TYPE_ETH = 1;     // "eth", 4 modes: CPU Ethernet loopback
inline constexpr uint32_t TM_TYPE_SYN = 2;     // "syn", 6 modes, no rows
inline constexpr uint32_t TM_TYPE_ASYN = 3;    // "asyn", 1 mode: serial loopback and control signals
inline constexpr uint32_t TM_TYPE_BRI = 4;     // no rows
inline constexpr uint32_t TM_TYPE_PRI = 5;     // no rows
inline constexpr uint32_t TM_TYPE_ENG = 6;     // no rows, never starts
inline constexpr uint32_t TM_TYPE_ENCO = 7;    // "enco": no rows while the ENCO channel count is 0
inline constexpr uint32_t TM_TYPE_PORT = 8;    // "port", 1 mode: switch port loopback
inline constexpr uint32_t TM_TYPE_DS3 = 9;
inline constexpr uint32_t TM_TYPE_ADSL = 10;
inline constexpr uint32_t TM_TYPE_ATM = 11;
inline constexpr uint32_t TM_TYPE_VCT = 12;    // "VCT", cable diagnostic
inline constexpr uint32_t TM_TYPE_SHDSL = 13;
inline constexpr uint32_t TM_TYPE_COUNT = 14;

// The type's name as the test texts and the "%s%P" messages show it ("" for
// type 0 and for numbers outside the table), and its number of modes.
const char *tmTypeName(uint32_t type);
uint32_t tmTypeModes(uint32_t type);

// ---- Class bits of a row, and the interface groups' masks -------------------

inline constexpr uint32_t TM_CLASS_BASE = 1;
inline constexpr uint32_t TM_CLASS_EXPANSION = 2;
inline constexpr uint32_t TM_CLASS_COPROCESSOR = 8;   // MAC, PAC, ENCO
inline constexpr uint32_t TM_CLASS_CABLE = 16;
inline constexpr uint32_t TM_GROUP_BASE = TM_CLASS_BASE;
inline constexpr uint32_t TM_GROUP_EXPANSION = TM_CLASS_EXPANSION;
inline constexpr uint32_t TM_GROUP_COPROCESSOR = TM_CLASS_COPROCESSOR;
inline constexpr uint32_t TM_GROUP_ALL = 15;
inline constexpr uint32_t TM_GROUP_CABLE = TM_CLASS_CABLE;

// ---- Result states (also the stress records' states) ----------------------

inline constexpr uint32_t TM_RESULT_NONE = 0;
inline constexpr uint32_t TM_RESULT_TESTING = 1;
inline constexpr uint32_t TM_RESULT_CHANGING = 2;   // a name only: rows never take it
inline constexpr uint32_t TM_RESULT_COMPLETE = 3;
inline constexpr uint32_t TM_RESULT_HALTED = 4;

// Result codes of a received frame or a reply wait, given to the procedures'
// result functions.
inline constexpr uint32_t TM_RX_GOOD = 0;
inline constexpr uint32_t TM_RX_WRONG_CONTENTS = 1;   // our frame, wrong contents (or too short)
inline constexpr uint32_t TM_RX_FOREIGN = 2;          // foreign frame or address mismatch
inline constexpr uint32_t TM_RX_NO_REPLY = 3;         // no reply before the reply slot expired

// ---- Countdown slots, in hundredths of a second ----------------------------

inline constexpr uint32_t TM_SLOT_MODE = 0;       // mode period: sets the mode-change-pending flag
inline constexpr uint32_t TM_SLOT_REPLY = 1;      // reply wait; the cable poll for VCT rows
inline constexpr uint32_t TM_SLOT_SIGNAL = 2;     // asyn control-signal period
inline constexpr uint32_t TM_SLOT_FAILURES = 3;   // failure-run window: eth and port rows reset the run
inline constexpr uint32_t TM_SLOT_DURATION = 4;   // test duration: test complete
inline constexpr uint32_t TM_SLOT_SPARE = 5;      // no user
inline constexpr uint32_t TM_SLOTS = 6;
inline constexpr uint32_t TM_SLOT_IDLE = 0;
inline constexpr uint32_t TM_SLOT_NEVER = 0xFFFFFFFF;   // never expires
inline constexpr uint32_t TM_TICK_HUNDREDTHS = 10;      // one tmTick
inline constexpr uint32_t TM_MINUTE_HUNDREDTHS = 6000;
inline constexpr uint32_t TM_MODE_PERIOD = 2000;        // 20 s, Ethernet and port tests
inline constexpr uint32_t TM_SIGNAL_PERIOD = 120;       // 1.2 s, asyn control signals
inline constexpr uint32_t TM_FAILURE_WINDOW = 100;      // 1 s

// ---- The row record --------------------------------------------------------

inline constexpr uint32_t TM_MODES_MAX = 6;
inline constexpr uint32_t TM_COUNTER_LIMIT = 3999999999u;   // counters stop here
inline constexpr uint32_t TM_TEXT_SIZE = 20;
inline constexpr uint32_t TM_CABLE_PAIRS = 4;

// Counters of one mode of a row.
struct tmModeStatsT {
    uint32_t time = 0;             // hundredths of a second spent in the mode
    uint32_t framesSent = 0;
    uint32_t good = 0;
    uint32_t wrongContents = 0;    // result 1
    uint32_t foreign = 0;          // result 2
    uint32_t noReply = 0;          // result 3
    uint32_t bad = 0;              // results 1 to 3
    uint32_t controlVerdict = 0;   // asyn: TM_CONTROL_NONE, _GOOD or _BAD
    uint32_t spare = 0;
};
inline constexpr uint32_t TM_CONTROL_NONE = 0;
inline constexpr uint32_t TM_CONTROL_GOOD = 1;
inline constexpr uint32_t TM_CONTROL_BAD = 2;

// Adds one to a counter that is still below TM_COUNTER_LIMIT.
inline void tmCount(uint32_t &counter)
{
    if (counter < TM_COUNTER_LIMIT)
        ++counter;
}
// Adds to a counter, stopping at TM_COUNTER_LIMIT.
inline void tmCountAdd(uint32_t &counter, uint32_t amount)
{
    counter = (counter >= TM_COUNTER_LIMIT || amount >= TM_COUNTER_LIMIT - counter) ? TM_COUNTER_LIMIT
                                                                                   : counter + amount;
}

// One cable pair's result: status (TM_PAIR_*) and the distance in metres.
struct tmCablePairT {
    uint32_t status;
    uint8_t distance;
};
inline constexpr uint32_t TM_PAIR_GOOD = 0;
inline constexpr uint32_t TM_PAIR_SHORT = 1;
inline constexpr uint32_t TM_PAIR_OPEN = 2;
inline constexpr uint32_t TM_PAIR_FAILED = 3;
inline constexpr uint32_t TM_PAIR_PENDING = 20;   // set when a diagnostic starts, replaced by its result

// ENCO selection word values (any other value: all).
inline constexpr uint32_t TM_ENCO_STAC = 2;
inline constexpr uint32_t TM_ENCO_DES = 4;

// One test row.
struct tmTestT {
    uint32_t type;
    const uint32_t *modeEnable;   // flag by mode: a mode whose flag is 0 is skipped
    uint32_t encoSelect;          // TM_ENCO_*; 0 in every row built
    uint32_t classBits;           // TM_CLASS_*
    uint32_t unit;                // absolute port (8, 12), Ethernet index (1), asyn line (3), channel (7)
    uint32_t channel;             // the Ethernet attach handle or the ENCO channel
    char text[TM_TEXT_SIZE];      // "<Testing port0>", "<Testing eth0>", ...
    uint32_t running;             // 0 idle, 1 running
    utlPrintHandleT handle;       // output handle of the terminal that started the test
    uint8_t testMac[6];           // port tests
    uint32_t more;                // MORE flag of the command
    uint32_t signalOnly;          // asyn test run from the line's own terminal
    uint32_t announce;            // 1: halt and completion messages are printed (serial terminal)
    uint32_t resultState;         // TM_RESULT_*
    uint32_t elapsed;             // hundredths since the last result
    uint32_t slots[TM_SLOTS];     // countdowns in hundredths; TM_SLOT_IDLE, TM_SLOT_NEVER
    uint32_t mode;                // current mode
    tmModeStatsT modes[TM_MODES_MAX];
    uint32_t modeChangePending;   // the ENCO row keeps the text length of its block in flight here
    uint32_t failureRun;          // consecutive failures
    uint32_t lossRun;             // consecutive losses
    uint32_t lossWarned;          // the loss warning was printed
    uint32_t cycle;               // asyn signal cycle index
    const char *matchCursor;      // asyn: next expected character of the test text
    uint8_t savedSignals[2];      // asyn: the line's output signals before the test, put back after it
    tmCablePairT pairs[TM_CABLE_PAIRS];
};

// ---- The rows ----------------------------------------------------------------

inline constexpr uint32_t TM_ROWS_MAX = 193;   // rows are numbered 1..193

// The row with that number, or NULL (0, above the last row, or above 193).
tmTestT *tmTestRowGet(uint32_t row);
// The number of rows built.
uint32_t tmTestRowCount();

// The board counts the rows are built from.
inline constexpr uint32_t TM_PORT_MAP_ABSENT = 0xFFFFFFFE;   // a port-map entry of -2
inline constexpr uint32_t TM_ETH_MAX = 10;
inline constexpr uint32_t TM_ASYN_MAX = 128;
struct tmBoardCountsT {
    std::span<const uint32_t> portMap;      // absolute port number by port-map index, or TM_PORT_MAP_ABSENT
    bool ethPresent[TM_ETH_MAX];
    uint32_t ethBase;                        // base-board CPU Ethernet ports
    bool asynPresent[TM_ASYN_MAX];
    uint32_t asynBase;                       // base-board asyn lines
    uint32_t encoChannels;                   // 0 in this build
};
// Reads the unit's board counts: the switch's port map, eth0.. and the asyn lines present.
void tmBoardCountsRead(tmBoardCountsT *counts);
// Builds the rows from the counts (row numbers from 1; at most 193). Frees rows built before.
uint32_t tmRowsBuild(const tmBoardCountsT &counts);
// Frees every row.
void tmRowsFree();

// The first row after `row` (0: from row 1) whose class bits share a bit
// with `mask`; 0 when none.
uint32_t tmTestNext(uint32_t row, uint32_t mask);
// The first row of that type with that unit (types 8 and 12: the absolute
// port number of the given port number); 0 when none.
uint32_t tmTestFind(uint32_t type, uint32_t number);
// The row an interface name ("eth0", "port1", "port1.2", "asyn0", ...)
// names, in *row. TM_OK, or TM_ERROR when the name or the row does not exist.
uint32_t tmTestRowByName(const char *token, uint32_t *row);
// Clears a row's results (result state 0, counters, elapsed time).
void tmTestResultReset(uint32_t row);
// The port number of a row's unit in display form (the "%P" argument): the
// port number of the absolute port for types 8 and 12, the unit otherwise.
uint32_t tmTestDisplayNumber(uint32_t row);

// ---- Starting and stopping -------------------------------------------------

inline constexpr uint32_t TM_TEST_FULL = 1;
inline constexpr uint32_t TM_TEST_BASIC = 2;
inline constexpr uint32_t TM_MINUTES_CONTINUOUS = 0xFFFFFFFF;

// Starts a test of `type` (TM_TEST_FULL; TM_TEST_BASIC prints "BASIC tests
// are not implemented") on the row for `minutes` (TM_MINUTES_CONTINUOUS: until
// stopped), the results going to `handle`; `mode` is the mode-enable table
// (NULL: every mode of the row's type). TM_OK when the row runs; TM_ERROR
// after the message (the row stays idle).
uint32_t tmTestStart(utlPrintHandleT handle, uint32_t row, uint32_t type, uint32_t minutes,
                     uint32_t more, const uint32_t *mode);
// Stops the row: complete when `normal` is non-zero, else halted. A row not
// running only has its slots cleared.
void tmTestStop(uint32_t row, uint32_t normal);
// Prints a row's message ("%s%P" of the row: type name, display number) to
// the row's handle, only when its announce flag is set.
void tmTestAnnounce(uint32_t row, uint32_t message);

// ---- The procedures of the test types ----------------------------------------
//
// Each type that runs tests has one record of functions, defined by the
// type's own file (tmProcEth_g, tmProcPort_g, tmProcAsyn_g, tmProcEnco_g,
// tmProcCable_g) and entered in tmProcedureTable_g (tmproc_tab.cpp). The core
// calls them with the row number and the row; a NULL function does nothing
// (a NULL attach succeeds).
struct tmProcedureT {
    // Set-up on start (attach the protocol, the line or the hook; the cable
    // start). TM_OK, else the start fails with "%s%P is already assigned".
    uint32_t (*attach)(uint32_t rowNumber, tmTestT *row);
    // After the row runs: slots 0 and 2 as the type needs, the first frame.
    void (*begin)(uint32_t rowNumber, tmTestT *row);
    // Stop of a running row (after a signal-only asyn run too, which
    // restores the line's saved output signals).
    void (*detach)(uint32_t rowNumber, tmTestT *row);
    // A received buffer taken from the queue by tmService.
    void (*receive)(uint32_t rowNumber, tmTestT *row, const uint8_t *data, uint32_t length);
    // Slot 1 expired: result 3 (no reply), or the cable poll.
    void (*replyExpired)(uint32_t rowNumber, tmTestT *row);
    // Slot 2 expired: the asyn signal check and next cycle.
    void (*signalPeriod)(uint32_t rowNumber, tmTestT *row);
};
// The procedure of each type, by type number (NULL: the type never starts).
extern const tmProcedureT *tmProcedureTable_g[TM_TYPE_COUNT];

// ---- The received-data queue -----------------------------------------------

// Copies received data for a row into a pool buffer and queues it for
// tmService (under the interrupt lock; safe from driver callbacks). TM_OK,
// TM_NO_MEMORY when no buffer is left or the data is longer than a buffer
// holds (the data is dropped), TM_ERROR for a row that does not exist.
uint32_t tmRxQueueAppend(uint32_t row, std::span<const uint8_t> data);
// The most data one queued buffer holds.
uint32_t tmRxQueueCapacity();
// Drops every queued buffer.
void tmRxQueueFlush();
// TRUE while buffers are queued.
bool tmRxQueuePending();

// ---- Work word, main-loop service, 100 ms step -----------------------------

inline constexpr uint32_t TM_WORK_RX = 0x0001;
inline constexpr uint32_t TM_WORK_BIST = 0x0002;
inline constexpr uint32_t TM_WORK_RESTART = 0x0004;
inline constexpr uint32_t TM_WORK_IFACE = 0x0008;
inline constexpr uint32_t TM_WORK_AUTO = 0x1000;
inline constexpr uint32_t TM_WORK_RESUME = 0x2000;

extern volatile uint32_t tmWork_g;
void tmService();

// The test manager's 100 ms step.
void tmTick();
// Makes the next tmTick count the slots (set when a test starts or a slot is set).
void tmTickActivate();

// Module initialiser (module 18): builds the rows, the queue and the stress
// records, and asks the first main-loop pass for the start-up resume check.
void tmInit();
// Rebuilds the rows for a new set of boards (card inserted or removed, from
// the card swap manager): every row stopped as complete, the queued data
// dropped, rows and stress records made anew; the burn-in's pending steps
// stay asked for and its start-up resume check does not run again.
void tmReinit();

// ---- Result displays (SHOW TEST) -----------------------------------------

// SHOW TEST and SHOW TEST INTERFACE: the state of the rows of the mask.
void tmShowInterfaceStatus(utlPrintHandleT handle, uint32_t mask);
// SHOW TEST INTERFACE=group COUNTERS.
void tmShowInterfaceCounters(utlPrintHandleT handle, uint32_t mask);
// The same for one row (SHOW TEST INTERFACE=port1 [COUNTERS]).
void tmShowRowStatus(utlPrintHandleT handle, uint32_t row);
void tmShowRowCounters(utlPrintHandleT handle, uint32_t row);
// SHOW TEST CABLE: group TM_GROUP_CABLE shows every port, group 0 the one row.
void tmShowCable(utlPrintHandleT handle, uint32_t group, uint32_t row);
// SHOW TEST RAM, PCI, DMA: the stress record of that index (TM_STRESS_RAM, _PCI, _DMA).
void tmShowStress(utlPrintHandleT handle, uint32_t index);

// The verdict of a completed row, as the status display shows "good": every
// enabled mode that saw activity has at least 99.9 % good and no bad control
// verdict (a signal-only run counts 100 %). FALSE for a row not complete.
BOOL tmTestRowPasses(uint32_t row);

// Number formats of the displays.
// A duration in hundredths as minutes right-aligned in 5 characters ("  < 1", "99999+").
void tmDurationFormat(uint32_t value, char (&out)[8]);
// The share of good in tenths of a percent, rounded (0..1000).
uint32_t tmPercentGood(uint32_t good, uint32_t bad);
// Tenths of a percent in 5 characters ("100.0", " 99.5", "  5.0"; "-----" above 1000).
void tmPercentFormat(uint32_t value, char (&out)[8]);

// ---- Test modules ----------------------------------------------------------

// A test module's handler: runs the named test with up to three argument
// texts (any of them may be NULL). The context's first word, when not 0,
// sends the output to output handle 16, else to the handle in its second
// word (modules that print as diagnostic text ignore it). The module's own
// result: 0 after a test, negative when the name or arguments were refused.
using tmTestRunT = int32_t (*)(const uint32_t *context, const char *testName, const char *arg1,
                               const char *arg2, const char *arg3);
// The words of a test call's context.
inline constexpr uint32_t TM_CONTEXT_WORDS = 2;

// Runs a test of the module named `module` (without regard to case: "UIS",
// "I2C"); the component tests call it directly. TRUE with the module's result
// in *result; FALSE, *result left as it was, when no module has that name.
BOOL tmModuleTestRun(const uint32_t *context, const char *module, const char *testName,
                     const char *arg1, const char *arg2, const char *arg3, int32_t *result);
