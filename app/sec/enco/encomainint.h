// What the engine core's files share among themselves.
#pragma once

#include <cstdint>

#include "encoint.h"

// Start-up steps: the job free list and the queues; the channel table and
// its free list; the utility path and its channel in slot 0; the thread and
// its work areas (created once, kept across a repeated start-up).
void encoJobsInit();
void encoChannelsInit();
void encoUtilityInit();
void encoThreadCreate();

// TRUE for a user channel number, 1..2047.
bool encoChannelInRange(uint32_t channel);

// Queues a job on the input queues (encode, decode, resets) and discards
// the oldest of the lowest priority when over the limit.
void encoJobSubmit(uint32_t operation, uint32_t channel, encoPacketT *input, encoPacketT *param);
// Posts a completion straight on the output queue (attach, detach).
void encoJobPost(uint32_t operation, uint32_t channel, uint32_t result);
// A processed job onto the output queue (engine thread).
void encoJobFinished(encoJobT *job);
// A job record back to its free list.
void encoJobFree(encoJobT *job);
// Removes every job of the channel and operation from the output queue
// (output true) or from the input queues, giving each back as discarded.
void encoJobsFlush(uint32_t channel, uint32_t operation, bool output);
// Moves the channel's resets that wait in the immediate queue to the
// output queue as failed, unrun: a detached channel's reset must never run
// on the record that takes its number next.
void encoResetsFail(uint32_t channel);
// The oldest finished job, or null.
encoJobT *encoOutputTake();
// The oldest job of input queue `index`, or null; counts the queue down.
encoJobT *encoInputTake(uint32_t index);
// The job that the next take of queue `index` would give, or null.
const encoJobT *encoInputPeek(uint32_t index);
// Engine thread: runs one job and puts it on the output queue.
void encoJobProcess(encoJobT *job);

// Main loop: completions of finished jobs.
void encoCodedDeliver(uint32_t operation, uint32_t channel, uint32_t result, encoPacketT *input,
                      encoPacketT *output, encoPacketT *param);
void encoJobDiscard(uint32_t operation, uint32_t channel, encoPacketT *input, encoPacketT *output,
                    encoPacketT *param);
void encoAttachComplete(uint32_t channel, uint32_t result);
void encoDetachComplete(uint32_t channel);
// The end of a detach: the process configuration ended and the completion
// posted; at once, or once the channel's running job is back.
void encoDetachFinish(encoChannelT *record);
void encoResetComplete(uint32_t operation, uint32_t channel, uint32_t result, encoPacketT *param);
// The process part of configuring a channel record from a request: 1 when
// the process accepted it.
uint32_t encoChannelConfigure(encoChannelT *record, const encoChannelConfigT *request);
// Ends a record's process configuration (the destroy operation).
void encoChannelDeconfigure(encoChannelT *record);

// Utility path on the main loop: start the oldest request when none runs,
// and the completion of the running one.
bool encoUtilityStartDue();
void encoUtilityStart();
void encoUtilityComplete(encoJobT *job);
// The running utility job is over (completed, refused or discarded): the
// next may start.
void encoUtilityEnd();

// Thread side of the main-loop service: resume the thread until it yields;
// TRUE when it yielded in throttle mode.
bool encoThreadResume();

// The packet trace of debug option PKT for a job of process `processId`:
// "\r\n<label>:%x: " with the first buffer's length, then its bytes, CR LF
// and 14 blanks after every 32nd, and at most `limit` bytes (0 for all)
// followed by CR LF. RSA and Diffie-Hellman jobs carry keys and secrets
// (generated keys, private values, shared secrets, what a private key
// opens): their trace ends after the length.
void encoPacketTrace(const char *label, const encoPacketT *packet, uint32_t limit, uint32_t processId);

// Where work areas begin: the gather area and the large output area.
extern uint8_t *encoGatherArea_g;
extern uint8_t *encoOutputArea_g;
// Bytes of the large output area (the area with room for the largest
// packet a channel may ask for beyond its nominal size).
extern const uint32_t encoOutputAreaBytes_g;
