// The message numbers of the QoS port group commands.
#pragma once

#include <cstdint>

#include "qoscmdobjint.h"

inline constexpr uint32_t QOS_CMD_MSG_POLICY_ASSIGNED = 276;
inline constexpr uint32_t QOS_CMD_MSG_MULTIPLE_GROUPS = 282;
inline constexpr uint32_t QOS_CMD_MSG_ONE_INSTANCE = 283;
inline constexpr uint32_t QOS_CMD_MSG_TRUNK_PORT = 284;
inline constexpr uint32_t QOS_CMD_MSG_GROUP_HOLDS_POLICY = 285;
inline constexpr uint32_t QOS_CMD_MSG_NOT_MEMBER = 286;
inline constexpr uint32_t QOS_CMD_MSG_GROUP_NOT_EMPTY = 287;
inline constexpr uint32_t QOS_CMD_MSG_GROUP_NO_PORTS = 288;
inline constexpr uint32_t QOS_CMD_MSG_ATTACH_FAILED = 291;
inline constexpr uint32_t QOS_CMD_MSG_DETACH_FAILED = 292;
