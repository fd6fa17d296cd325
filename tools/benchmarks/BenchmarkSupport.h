#pragma once

#include "hub/PvnCommunicationMessageHandler.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

/** Small helpers shared by the hub benchmarks. */
namespace BenchmarkSupport
{
using Clock = std::chrono::steady_clock;

/** A 32-digit instance name, like the plug-in's, numbered from index. */
std::string instanceName (int index);

/** Polls the condition every millisecond; false when it still does not hold at the time-out. */
bool waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout);

double toMilliseconds (Clock::duration duration);

/** The figure below which the given fraction of the figures lie (0.5 the median); 0 for none. */
double percentile (std::vector<double> figures, double fraction);

/** One line: n, median, p99 and maximum of the figures, in milliseconds. */
void printDistribution (const char* what, std::vector<double> milliseconds);

/** Takes whatever the hub link hands it and does nothing with it. */
class SilentHandler : public PvnCommunicationMessageHandler
{
public:
    void handleCommands (std::vector<std::shared_ptr<ICommand>>&) override {}
    void connectionStateChanged (const int&) override {}
};
} // namespace BenchmarkSupport
