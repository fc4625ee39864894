// The policy-rule manager's own names: the source path its traces are
// filtered by and the keyword of its classifier traces.
#pragma once

// The path the build records for this manager's sources; a trace filter
// equal to it selects every trace of the manager.
inline constexpr char SWMX_PCLM_SOURCE[] = "driver/switch/pcl/swmxpclm";
// The filter keyword of the classifier check and conversion traces.
inline constexpr char SWMX_PCLM_TRACE_KEYWORD[] = "PclClassifier";
