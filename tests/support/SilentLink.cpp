/*
 * Shortens only the delivery time-out of otherwise default timings. Keeps writing the threshold so
 * that data piles up behind a hub that reads nothing, until the processor reports itself
 * unregistered.
 */
#include "support/SilentLink.h"

#include "support/Polling.h"

HubLinkTimings withQuickDeliveryTimeout()
{
    HubLinkTimings timings;
    timings.deliveryTimeout = std::chrono::seconds (1);
    return timings;
}

bool changeUntilTheLinkIsLost (KolvarControlAudioProcessor& processor, std::chrono::milliseconds timeout)
{
    auto* threshold = processor.getParameterTree().getParameter ("21");
    int step = 0;

    return pollUntil (
        [&]
        {
            // Each poll writes 500 values counting 1 to 255, then 0, and around again, so that
            // consecutive writes always differ.
            for (int i = 0; i < 500; ++i)
                threshold->setValueNotifyingHost (threshold->convertTo0to1 (float (++step % 256)));

            return !processor.isHubRegistered();
        },
        timeout);
}
