// The counter displays of the fabric devices that belong to a packet
// processor: its crossbar and its fabric adapter, each in the layout of the
// generation its fabric record gives. A failed read shows in place of what
// it would have given; the displays always complete.
#include <array>
#include <string>

#include "swmxshow.h"
#include "switchkit_fabric_counters.h"

namespace {

constexpr int32_t RULE_WIDTH = 79;
constexpr int32_t VALUE_COLUMN = 10;
constexpr int32_t CELL_COLUMN = 4;
constexpr uint32_t BITMAP_DIGITS = 2;
constexpr uint32_t ADDRESS_DIGITS = 8;
constexpr size_t XBAR_LABEL = 21;
constexpr size_t FA_LABEL = 19;
constexpr size_t SINGLE_COLUMN = 30;
constexpr uint32_t GENERATION_2 = 2;
constexpr uint32_t GENERATION_3 = 3;
constexpr uint32_t XPORTS = 5;
constexpr uint32_t FIFOS = 5;
constexpr uint32_t SETS = 4;
constexpr uint32_t CLASSES = 4;
constexpr uint32_t GOOD_RX_CLASSES = 8;
constexpr uint32_t WHOLE = 32;
constexpr char ERROR_COLUMN[] = "      ERROR";
constexpr char NA_COLUMN[] = "        N/A";

// A register field: its address and bits.
struct fieldT {
    uint32_t address;
    uint32_t offset;
    uint32_t length;
};

uint8_t dev_f(uint32_t device)
{
    return static_cast<uint8_t>(device);
}

void title_f(utlPrintHandleT handle, const char *name, uint32_t generation)
{
    utlPrint(handle, "\r\n%s (%u) Counters\r\n%r\r\n", name, generation, '-', RULE_WIDTH);
}

void rule_f(utlPrintHandleT handle)
{
    utlPrint(handle, "%r\r\n", '-', RULE_WIDTH);
}

// A row's label, right-aligned in `width`, and its bar.
void label_f(utlPrintHandleT handle, const std::string &name, size_t width)
{
    const size_t pad = name.size() < width ? width - name.size() : 0;
    utlPrint(handle, "%r%s |", ' ', static_cast<int32_t>(pad), name.c_str());
}

// A header of columns "<stem> 0" to "<stem> n-1" over labels of `width`.
void columns_f(utlPrintHandleT handle, const char *stem, uint32_t count, size_t width)
{
    utlPrint(handle, "%r  ", ' ', static_cast<int32_t>(width));
    for (uint32_t i = 0; i < count; ++i) {
        const std::string name = std::string(stem) + " " + std::to_string(i);
        utlPrint(handle, "%r%s", ' ', VALUE_COLUMN + 1 - static_cast<int32_t>(name.size()),
                 name.c_str());
    }
    utlPrintString(handle, "\r\n");
    rule_f(handle);
}

void value_f(utlPrintHandleT handle, uint32_t value)
{
    utlPrint(handle, " %U", value, VALUE_COLUMN);
}

void bitmap_f(utlPrintHandleT handle, uint32_t value)
{
    utlPrint(handle, "%r%x", ' ', VALUE_COLUMN + 1 - static_cast<int32_t>(BITMAP_DIGITS), value,
             BITMAP_DIGITS);
}

// One register field into its column.
void fieldColumn_f(utlPrintHandleT handle, uint32_t device, const fieldT &field)
{
    uint32_t value = 0;
    if (faRegFieldGet(dev_f(device), field.address, field.offset, field.length, &value) != GT_OK)
        utlPrintString(handle, ERROR_COLUMN);
    else
        value_f(handle, value);
}

// "    name (0xADDRESS) ..... value" for one counter; the dots fill the name
// to column 30.
void singlePrefix_f(utlPrintHandleT handle, const std::string &name, uint32_t address)
{
    const size_t used = 4 + name.size();
    const int32_t dots = used < SINGLE_COLUMN ? static_cast<int32_t>(SINGLE_COLUMN - used) : 1;
    utlPrint(handle, "    %s (0x%X) %r", name.c_str(), address, ADDRESS_DIGITS, '.', dots);
}

void singleField_f(utlPrintHandleT handle, uint32_t device, const std::string &name,
                   const fieldT &field)
{
    singlePrefix_f(handle, name, field.address);
    uint32_t value = 0;
    if (faRegFieldGet(dev_f(device), field.address, field.offset, field.length, &value) != GT_OK)
        utlPrintString(handle, " ERROR\r\n");
    else
        utlPrint(handle, " %U\r\n", value, VALUE_COLUMN);
}

void singleRegister_f(utlPrintHandleT handle, uint32_t device, const char *name, uint32_t address)
{
    singlePrefix_f(handle, name, address);
    uint32_t value = 0;
    if (faRegRead(dev_f(device), address, &value) != GT_OK)
        utlPrintString(handle, " ERROR\r\n");
    else
        utlPrint(handle, " %U\r\n", value, VALUE_COLUMN);
}

// A counter of a record the kit read as a whole: "    name ..... value".
void singleValue_f(utlPrintHandleT handle, const std::string &name, uint32_t value)
{
    const size_t used = 4 + name.size();
    const int32_t dots = used < SINGLE_COLUMN ? static_cast<int32_t>(SINGLE_COLUMN - used) : 1;
    utlPrint(handle, "    %s %r %U\r\n", name.c_str(), '.', dots, value, VALUE_COLUMN);
}

// ---------------------------------------------------------------- crossbar

struct hgRowT {
    const char *name;
    uint32_t gtHgInitParamsT::*field;
};
constexpr std::array<hgRowT, 7> HG_ROWS{{{"enabled", &gtHgInitParamsT::enabled},
                                         {"swapLaneOrder", &gtHgInitParamsT::swapLaneOrder},
                                         {"numHglinkLanes", &gtHgInitParamsT::numHglinkLanes},
                                         {"preEmphasis", &gtHgInitParamsT::preEmphasis},
                                         {"clockSpeed", &gtHgInitParamsT::clockSpeed},
                                         {"repeaterMode", &gtHgInitParamsT::repeaterMode},
                                         {"vcm", &gtHgInitParamsT::vcm}}};

// The HyperG.Link records of the 4 ports, each row a field over the ports;
// `failed` is printed instead when the kit's read fails.
template <typename T, size_t N>
void hgRows_f(utlPrintHandleT handle, GT_STATUS status, const std::array<T, SWITCHKIT_HG_PORTS> &records,
              const std::array<std::pair<const char *, uint32_t T::*>, N> &rows, bool hex,
              const std::string &failed)
{
    if (status != GT_OK) {
        utlPrintString(handle, failed.c_str());
        return;
    }
    for (const auto &[name, field] : rows) {
        label_f(handle, name, XBAR_LABEL);
        for (const T &record : records) {
            if (hex)
                bitmap_f(handle, record.*field);
            else
                value_f(handle, record.*field);
        }
        utlPrintString(handle, "\r\n");
    }
}

std::string deviceText_f(const char *format, uint32_t device)
{
    std::string text(format);
    const size_t at = text.find("%u");
    return text.replace(at, 2, std::to_string(device));
}

void hgSections_f(utlPrintHandleT handle, uint32_t device, bool third)
{
    std::array<gtHgSerdesStatusT, SWITCHKIT_HG_PORTS> serdes{};
    std::array<gtHgFcCountersT, SWITCHKIT_HG_PORTS> fc{};
    std::array<gtHgCellRxDropCountersT, SWITCHKIT_HG_PORTS> drops{};
    const GT_STATUS serdesStatus = gtHgSerdesStatus(dev_f(device), &serdes);
    const GT_STATUS fcStatus = gtHgFlowControlCounters(dev_f(device), &fc);
    const GT_STATUS dropStatus = gtHgCellRxDropCounters(dev_f(device), &drops);
    const std::array<std::pair<const char *, uint32_t gtHgSerdesStatusT::*>, 2> serdesRows{
        {{"lockedBitmap", &gtHgSerdesStatusT::lockedBitmap}, {"sdBitmap", &gtHgSerdesStatusT::sdBitmap}}};
    const std::array<std::pair<const char *, uint32_t gtHgFcCountersT::*>, 2> fcRows{
        {{"rxFcCounter", &gtHgFcCountersT::rxFcCounter}, {"txFcCounter", &gtHgFcCountersT::txFcCounter}}};
    const std::array<std::pair<const char *, uint32_t gtHgCellRxDropCountersT::*>, 3> dropRows{
        {{"badCellHdrDrop", &gtHgCellRxDropCountersT::badCellHdrDrop},
         {"badCellLenDrop", &gtHgCellRxDropCountersT::badCellLenDrop},
         {"pcsToMacErrorDrop", &gtHgCellRxDropCountersT::pcsToMacErrorDrop}}};
    if (third) {
        utlPrintString(handle, "  HyperG.Link Serdes Status:\r\n");
        columns_f(handle, "XPort", SWITCHKIT_HG_PORTS, XBAR_LABEL);
        hgRows_f(handle, serdesStatus, serdes, serdesRows, true,
                 deviceText_f("    ERROR gtHgSerdesStatus() failed on device %u\r\n\r\n", device));
        utlPrintString(handle, "  HyperG.Link FC Counters:\r\n");
        columns_f(handle, "XPort", SWITCHKIT_HG_PORTS, XBAR_LABEL);
        hgRows_f(handle, fcStatus, fc, fcRows, false,
                 deviceText_f("    ERROR gtHgFlowControlCounters() failed on device %u\r\n\r\n", device));
        utlPrintString(handle, "  HyperG.Link Cell Rx Drop Counters:\r\n");
        columns_f(handle, "XPort", SWITCHKIT_HG_PORTS, XBAR_LABEL);
        hgRows_f(handle, dropStatus, drops, dropRows, false,
                 deviceText_f("    ERROR gtHgCellRxDropCounters() failed on device %u\r\n\r\n", device));
        return;
    }
    hgRows_f(handle, serdesStatus, serdes, serdesRows, true, "   ERROR with gtHgSerdesStatus\r\n");
    hgRows_f(handle, fcStatus, fc, fcRows, false, "     ERROR with gtHgFlowControlCounters\r\n");
    hgRows_f(handle, dropStatus, drops, dropRows, false, "     ERROR with gtHgCellRxDropCounters\r\n");
}

void hgInitParams_f(utlPrintHandleT handle, uint32_t device, const std::string &failed)
{
    std::array<gtHgInitParamsT, SWITCHKIT_HG_PORTS> params{};
    const GT_STATUS status = gtHgGetInitParams(dev_f(device), &params);
    std::array<std::pair<const char *, uint32_t gtHgInitParamsT::*>, HG_ROWS.size()> rows{};
    for (size_t i = 0; i < HG_ROWS.size(); ++i)
        rows[i] = {HG_ROWS[i].name, HG_ROWS[i].field};
    hgRows_f(handle, status, params, rows, false, failed);
}

void xbarRxCounters_f(utlPrintHandleT handle, uint32_t device)
{
    utlPrintString(handle, "\r\n         Fabric Ports        port0      port1      port2      port3      port4\r\n");
    rule_f(handle);
    std::array<gtXbarRxCountersT, SWITCHKIT_FABRIC_PORTS> counters{};
    std::array<bool, SWITCHKIT_FABRIC_PORTS> read{};
    for (uint32_t port = 0; port < SWITCHKIT_FABRIC_PORTS; ++port)
        read[port] = gtXbarGetRxCounters(dev_f(device), static_cast<uint8_t>(port), &counters[port]) == GT_OK;
    const std::array<std::pair<const char *, uint32_t gtXbarRxCountersT::*>, 2> rows{
        {{"rxDiagCellCount", &gtXbarRxCountersT::rxDiagCellCount},
         {"rxInvalidTgtDropCnt", &gtXbarRxCountersT::rxInvalidTgtDropCnt}}};
    for (const auto &[name, field] : rows) {
        label_f(handle, name, XBAR_LABEL);
        for (uint32_t port = 0; port < SWITCHKIT_FABRIC_PORTS; ++port) {
            if (read[port])
                value_f(handle, counters[port].*field);
            else
                utlPrintString(handle, "    ERROR with gtXbarGetRxCounters\r\n");
        }
        utlPrintString(handle, "\r\n");
    }
}

void cellDropMatrix_f(utlPrintHandleT handle, uint32_t device, const char *title, uint32_t kind)
{
    utlPrintString(handle, title);
    utlPrintString(handle, "          out0   out1   out2   out3   out4\r\n");
    rule_f(handle);
    for (uint32_t in = 0; in < SWITCHKIT_FABRIC_PORTS; ++in) {
        std::array<uint32_t, SWITCHKIT_FABRIC_PORTS> counts{};
        bool complete = true;
        for (uint32_t out = 0; out < SWITCHKIT_FABRIC_PORTS; ++out) {
            if (gtXbarGetCellDropCounter(dev_f(device), static_cast<uint8_t>(in), static_cast<uint8_t>(out),
                                         kind, &counts[out]) != GT_OK) {
                utlPrint(handle, "    ERROR with gtXbarGetCellDropCounter in=%u out=%u\r\n", in, out);
                complete = false;
            }
        }
        if (complete)
            utlPrint(handle, "    in%u | %U   %U   %U   %U   %U\r\n", in, counts[0], CELL_COLUMN, counts[1],
                     CELL_COLUMN, counts[2], CELL_COLUMN, counts[3], CELL_COLUMN, counts[4], CELL_COLUMN);
    }
}

void xbarSecond_f(utlPrintHandleT handle, uint32_t device)
{
    xbarRxCounters_f(handle, device);
    utlPrintString(handle, "\r\n    HyperG.Link Ports        port0      port1      port2      port3\r\n");
    rule_f(handle);
    hgInitParams_f(handle, device, deviceText_f("     ERROR gtHgGetInitParams device %u\r\n", device));
    label_f(handle, "", XBAR_LABEL);
    utlPrintString(handle, "\r\n");
    hgSections_f(handle, device, false);
    cellDropMatrix_f(handle, device, "  Cell Drop Matrix (NORMAL CELLS)\r\n", 0);
    cellDropMatrix_f(handle, device, "  Cell Drop Matrix (CONTROL CELLS)\r\n", 1);
}

// An XPort's register of a section: the section's address, then 0x8000 per
// port within a group of three and 0x100000 per group.
uint32_t xportAddress_f(uint32_t base, uint32_t port)
{
    return base + (port % 3) * 0x8000 + (port / 3) * 0x100000;
}

void xportFieldRow_f(utlPrintHandleT handle, uint32_t device, const std::string &name, uint32_t base,
                     uint32_t offset, uint32_t length)
{
    label_f(handle, name, XBAR_LABEL);
    for (uint32_t port = 0; port < XPORTS; ++port)
        fieldColumn_f(handle, device, {xportAddress_f(base, port), offset, length});
    utlPrintString(handle, "\r\n");
}

void fifoRows_f(utlPrintHandleT handle, uint32_t device, const char *title, uint32_t offset)
{
    constexpr uint32_t FIFO_BASE = 0x42002088;
    utlPrintString(handle, title);
    columns_f(handle, "XPort", XPORTS, XBAR_LABEL);
    for (uint32_t fifo = 0; fifo < FIFOS; ++fifo) {
        label_f(handle, "FIFO " + std::to_string(fifo), XBAR_LABEL);
        for (uint32_t port = 0; port < XPORTS; ++port) {
            // Only XPort 4 has a fifth FIFO.
            if (fifo == FIFOS - 1 && port != XPORTS - 1)
                utlPrintString(handle, NA_COLUMN);
            else
                fieldColumn_f(handle, device, {xportAddress_f(FIFO_BASE, port) + 4 * fifo, offset, 8});
        }
        utlPrintString(handle, "\r\n");
    }
}

void xbarThird_f(utlPrintHandleT handle, uint32_t device)
{
    utlPrintString(handle, "  HyperG.Link Port Settings:\r\n");
    columns_f(handle, "XPort", SWITCHKIT_HG_PORTS, XBAR_LABEL);
    hgInitParams_f(handle, device,
                   deviceText_f("    ERROR gtHgGetInitParams() failed on device %u\r\n\r\n", device));
    hgSections_f(handle, device, true);
    constexpr uint32_t DROPPED_BASE = 0x42002084;
    utlPrintString(handle, "  XPort Dropped Received Cell Counters (0x42002084):\r\n");
    columns_f(handle, "XPort", XPORTS, XBAR_LABEL);
    xportFieldRow_f(handle, device, "InvalidTargetDropCnt", DROPPED_BASE, 16, 8);
    xportFieldRow_f(handle, device, "RxFIFOOverrunCnt", DROPPED_BASE, 8, 8);
    xportFieldRow_f(handle, device, "SourceFilterDropCnt", DROPPED_BASE, 0, 8);
    fifoRows_f(handle, device, "  XPort Tx FIFO SHP Dropped Counters (0x42002088):\r\n", 8);
    fifoRows_f(handle, device, "  XPort Tx FIFO TC0 to TC3 Dropped Counters (0x42002088):\r\n", 0);
    utlPrintString(handle, "  Transmit Cell Counters (0x4200209c):\r\n");
    columns_f(handle, "XPort", XPORTS, XBAR_LABEL);
    xportFieldRow_f(handle, device, "txCellCounter", 0x4200209C, 0, WHOLE);
}

// ---------------------------------------------------------------- fabric adapter

void faSecond_f(utlPrintHandleT handle, uint32_t device)
{
    utlPrintString(handle, "\r\n  CRX Engine\r\n");
    faRxGlobalCountersT global{};
    if (faRxGetGlobalCounters(dev_f(device), &global) != GT_OK) {
        utlPrintString(handle, "ERROR: faRxGetGlobalCounters\r\n");
    } else {
        singleValue_f(handle, "end2endCounter", global.end2endCounter);
        singleValue_f(handle, "macUpdateCounter", global.macUpdateCounter);
        singleValue_f(handle, "cpuMailCounter", global.cpuMailCounter);
    }
    singleRegister_f(handle, device, "ErrorInCellCnt", 0x41002020);
    singleRegister_f(handle, device, "DataDropCnt", 0x41002030);
    singleRegister_f(handle, device, "MacDropCnt", 0x41002034);
    singleRegister_f(handle, device, "E2EDropCnt", 0x41002038);
    singleRegister_f(handle, device, "CPUMailDropCnt", 0x4100203C);

    utlPrintString(handle, "      Cell Counters       count0     count1     count2     count3\r\n");
    std::array<faRxViewCounterT, SETS> views{};
    bool viewsRead = true;
    for (uint32_t view = 0; view < SETS; ++view)
        viewsRead = faRxGetViewCounter(dev_f(device), static_cast<uint8_t>(view), &views[view]) == GT_OK && viewsRead;
    if (!viewsRead) {
        utlPrintString(handle, "ERROR: faRxGetViewCounter\r\n");
    } else {
        const std::array<std::pair<const char *, uint32_t faRxViewCounterT::*>, 3> rows{
            {{"crcErrCntr", &faRxViewCounterT::crcErrCntr},
             {"cellCntr", &faRxViewCounterT::cellCntr},
             {"bcErrDropPckCntr", &faRxViewCounterT::bcErrDropPckCntr}}};
        for (const auto &[name, field] : rows) {
            label_f(handle, name, FA_LABEL);
            for (const faRxViewCounterT &counter : views)
                value_f(handle, counter.*field);
            utlPrintString(handle, "\r\n");
        }
    }

    gtFaVoqGlobalCountersT voq{};
    if (gtFaVoqGetGlobalCounters(dev_f(device), &voq) != GT_OK) {
        utlPrintString(handle, "ERROR: gtFaVoqGetGlobalCounters\r\n");
    } else {
        for (uint32_t i = 0; i < voq.gdVoqRxPkts.size(); ++i)
            singleValue_f(handle, "gdVoqRxPkts[" + std::to_string(i) + "]", voq.gdVoqRxPkts[i]);
        singleValue_f(handle, "gdVoqRxAuMsgs", voq.gdVoqRxAuMsgs);
        singleValue_f(handle, "pktsDropOnVoqEnq", voq.pktsDropOnVoqEnq);
        singleValue_f(handle, "pktsDropOnVoqDeq", voq.pktsDropOnVoqDeq);
        singleValue_f(handle, "pktsDropOnDevDis", voq.pktsDropOnDevDis);
        singleValue_f(handle, "pktsDropOnVoqEccEr", voq.pktsDropOnVoqEccEr);
    }

    for (uint32_t port = 0; port < SWITCHKIT_FABRIC_PORTS; ++port) {
        uint32_t empty = 0;
        if (faArbIsFportEmpty(dev_f(device), static_cast<uint8_t>(port), &empty) != GT_OK)
            utlPrint(handle, "ERROR: faArbIsFportEmpty (fport=%u)\r\n", port);
        else
            utlPrint(handle, empty != 0 ? "    fport %u FIFO is empty\r\n" : "    fport %u FIFO has cells\r\n",
                     port);
    }
    uint32_t mcEmpty = 0;
    if (faArbIsMcEmpty(dev_f(device), &mcEmpty) != GT_OK)
        utlPrintString(handle, "ERROR: faArbIsMcEmpty\r\n");
    else
        utlPrintString(handle, mcEmpty != 0 ? "    multicast FIFO is empty\r\n" : "    multicast FIFO has cells\r\n");

    utlPrintString(handle, "    Packet Counters       count0     count1     count2     count3\r\n");
    gtFaVoqStatViewCountersT stats{};
    if (gtFaVoqGetStatViewCounters(dev_f(device), &stats) != GT_OK) {
        utlPrintString(handle, "ERROR: gtFaVoqGetStatViewCounters\r\n");
        return;
    }
    const std::array<std::pair<const char *, const std::array<uint32_t, 4> *>, 3> rows{
        {{"Good Received", &stats.goodRx}, {"Drop on Enqueue", &stats.dropOnEnqueue},
         {"Drop on Dequeue", &stats.dropOnDequeue}}};
    for (const auto &[name, values] : rows) {
        label_f(handle, name, FA_LABEL);
        for (const uint32_t value : *values)
            value_f(handle, value);
        utlPrintString(handle, "\r\n");
    }
}

// A table row of register fields: column i reads `base + step * i`.
void fieldRow_f(utlPrintHandleT handle, uint32_t device, const std::string &name, uint32_t base,
                uint32_t step, uint32_t columns, uint32_t length)
{
    label_f(handle, name, XBAR_LABEL);
    for (uint32_t i = 0; i < columns; ++i)
        fieldColumn_f(handle, device, {base + step * i, 0, length});
    utlPrintString(handle, "\r\n");
}

void faThird_f(utlPrintHandleT handle, uint32_t device)
{
    utlPrintString(handle, "\r\n  CRX Engine:\r\n");
    singleField_f(handle, device, "ErrorInCellCount", {0x41002020, 0, 16});
    singleField_f(handle, device, "AUMCount", {0x41002028, 0, WHOLE});
    singleField_f(handle, device, "CPUMailCount", {0x4100202C, 0, 8});
    singleField_f(handle, device, "DataDropCnt", {0x41002030, 0, 8});
    singleField_f(handle, device, "AUMDropCount", {0x41002034, 0, 8});
    singleField_f(handle, device, "CPUMailDropCount", {0x4100203C, 0, 8});

    utlPrintString(handle, "    Cell Counter Sets (0x41002000, 0x41002040, 0x41002060):\r\n");
    columns_f(handle, "Cntr", SETS, XBAR_LABEL);
    fieldRow_f(handle, device, "CRCErrorCount", 0x41002000, 4, SETS, 16);
    fieldRow_f(handle, device, "NumOfCellCount", 0x41002040, 4, SETS, WHOLE);
    fieldRow_f(handle, device, "BCErrorPktDropCnt", 0x41002060, 4, SETS, 16);

    utlPrintString(handle, "  VOQ Engine:\r\n");
    singleField_f(handle, device, "MCDescCount", {0x40802100, 0, 14});
    singleField_f(handle, device, "DropOnTailCounter", {0x40800228, 0, WHOLE});
    singleField_f(handle, device, "DropOnHeadCounter", {0x40800220, 0, WHOLE});
    singleField_f(handle, device, "DropOnDevDisCounter", {0x40800230, 0, WHOLE});
    singleField_f(handle, device, "GoodRxAUCounter", {0x4080022C, 0, WHOLE});
    singleField_f(handle, device, "AUDropCounter", {0x40800224, 0, WHOLE});
    singleField_f(handle, device, "ECCDropCounter", {0x40800234, 0, WHOLE});

    utlPrintString(handle, "    Fabric Port Descriptor Counters (0x40802000):\r\n");
    columns_f(handle, "FP", XPORTS, XBAR_LABEL);
    fieldRow_f(handle, device, "FPDescCount", 0x40802000, 4, XPORTS, 14);

    utlPrintString(handle, "    Fabric Port Traffic Class Descriptor Counters (0x40804000):\r\n");
    columns_f(handle, "FP", XPORTS, XBAR_LABEL);
    for (uint32_t tc = 0; tc < CLASSES; ++tc)
        fieldRow_f(handle, device, "Traffic Class " + std::to_string(tc), 0x40804000 + 4 * tc, 16, XPORTS, 14);

    utlPrintString(handle, "    Multicast Traffic Class Descriptor Counters (0x40804400):\r\n");
    columns_f(handle, "TC", CLASSES, XBAR_LABEL);
    fieldRow_f(handle, device, "MCTCDescCount", 0x40804400, 4, CLASSES, 14);

    utlPrintString(handle, "    VOQ Statistic Counter Sets (0x40800320, 0x40800310, 0x40800300):\r\n");
    columns_f(handle, "Cntr", SETS, XBAR_LABEL);
    fieldRow_f(handle, device, "GoodRxCount", 0x40800320, 4, SETS, WHOLE);
    fieldRow_f(handle, device, "DqDropCount", 0x40800310, 4, SETS, WHOLE);
    fieldRow_f(handle, device, "EqDropCount", 0x40800300, 4, SETS, WHOLE);

    utlPrintString(handle, "    VOQ Good Receive Descriptors with TC Counters (0x40800200):\r\n");
    for (uint32_t tc = 0; tc < GOOD_RX_CLASSES; ++tc)
        singleField_f(handle, device, "GoodRxTC " + std::to_string(tc), {0x40800200 + 4 * tc, 0, WHOLE});
}

// The layout of the device's generation under its title; nothing for a
// generation without one.
void show_f(utlPrintHandleT handle, uint32_t device, const char *name,
            void (*second)(utlPrintHandleT, uint32_t), void (*third)(utlPrintHandleT, uint32_t))
{
    uint32_t generation = 0;
    if (faDevGenerationGet(dev_f(device), &generation) != GT_OK ||
        (generation != GENERATION_2 && generation != GENERATION_3))
        return;
    title_f(handle, name, generation);
    (generation == GENERATION_2 ? second : third)(handle, device);
}

}  // namespace

void swmxCfgXbarCountersShow(utlPrintHandleT handle, uint32_t device)
{
    show_f(handle, device, "CrossBar", xbarSecond_f, xbarThird_f);
}

void swmxCfgFaCountersShow(utlPrintHandleT handle, uint32_t device)
{
    show_f(handle, device, "Fabric Adaptor", faSecond_f, faThird_f);
}
