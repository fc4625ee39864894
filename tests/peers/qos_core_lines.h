// The routed core's QoS as a unit types it, shared by the checks that run
// it on their own ports.
#pragma once

#include <string>
#include <vector>

// Classifiers 1 (DSCP 46) and 2 (DSCP 0) in flow groups and traffic
// classes 1 and 2 of policy 1 on the `policed` ports: class 1 meters DSCP
// 46 at 10 Mbit/s and the remarking map gives its red frames DSCP 10 and
// all of DSCP 46 egress queue 3; class 2 premarks, and the premarking map
// gives DSCP 0 queue 1. The `weighted` port's queues 3 and 1 weigh 30 and
// 10. With `storm` ports, classifier 3 (broadcasts) in traffic class 3 of
// policy 2 on them disables a port on a broadcast storm past 1 Mbit/s.
inline std::vector<std::string> QosCoreLines(const std::string &policed, const std::string &weighted,
                                             const std::string &storm = "")
{
    const bool storms = !storm.empty();
    std::vector<std::string> lines = {"create classifier=1 ipdscp=46", "create classifier=2 ipdscp=0"};
    if (storms)
        lines.push_back("create classifier=3 mactype=l2bcast");
    lines.push_back(storms ? "create qos flowgroup=1-3" : "create qos flowgroup=1-2");
    lines.push_back("add qos flowgroup=1 classifier=1");
    lines.push_back("add qos flowgroup=2 classifier=2");
    if (storms)
        lines.push_back("add qos flowgroup=3 classifier=3");
    lines.push_back("create qos trafficclass=1 maxbandwidth=10000kbps remarking=usedscpmap");
    lines.push_back("create qos trafficclass=2 premarking=usedscp");
    if (storms)
        lines.push_back("create qos trafficclass=3 stormstatus=enable stormaction=portdisable stormrate=1000kbps "
                        "stormwindow=500 stormtimeout=5");
    lines.push_back("add qos trafficclass=1 flowgroup=1");
    lines.push_back("add qos trafficclass=2 flowgroup=2");
    if (storms)
        lines.push_back("add qos trafficclass=3 flowgroup=3");
    lines.push_back("create qos policy=1");
    lines.push_back("add qos policy=1 trafficclass=1-2");
    if (storms) {
        lines.push_back("create qos policy=2");
        lines.push_back("add qos policy=2 trafficclass=3");
    }
    lines.push_back("set qos dscpmap=remarking dscp=46 bwclass=3 newdscp=10");
    lines.push_back("set qos dscpmap=remarking dscp=46 newqueue=3");
    lines.push_back("set qos dscpmap=premarking dscp=0 newqueue=1");
    lines.push_back("set qos port=" + weighted + " egressqueue=1,3 scheduler=wrr1");
    lines.push_back("set qos port=" + weighted + " egressqueue=3 wrrweight=30");
    lines.push_back("set qos port=" + weighted + " egressqueue=1 wrrweight=10");
    lines.push_back("set qos port=" + policed + " policy=1");
    if (storms)
        lines.push_back("set qos port=" + storm + " policy=2");
    return lines;
}
