// Editors opened and closed over and over while another thread keeps notifying them, as the hub
// link's threads do. Notifications posted for an editor that has closed since must do nothing;
// tools/asan/run-asan-tests.sh runs this under AddressSanitizer to catch any that does.

#include "app/KolvarControlPlugin.h"
#include "hub/Commands.h"
#include "support/MessagePump.h"
#include "support/ReservedPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
/** One batch of everything the hub can say about units, varied from round to round. */
std::vector<std::shared_ptr<ICommand>> makeBatch (int round)
{
    const auto unit = "Kolvar-00" + std::to_string (round % 4);
    const auto state = (uint8_t) (round % 3 == 2 ? 0xFF : round % 3);

    return {
        std::make_shared<AvailableHardwareCommand> (unit, state),
        std::make_shared<AvailableHardwareCommand> ("Kolvar-009", 1),
        std::make_shared<HardwareTargetCommand> (unit, round % 2 == 0),
        std::make_shared<ConnectionToHardwareLostCommand> (unit, (uint8_t) (round % 2)),
        std::make_shared<ControlChangedCommand> ((uint8_t) 22, (uint16_t) (round * 37 % 1100)),
        std::make_shared<ControlChangedCommand> ((uint8_t) 21, (uint16_t) (round % 256)),
    };
}

/** Delivers at most that many posted messages, so that each editor closes at another point of its work. */
void deliverSomeMessages (int count)
{
    pumpMessagesUntil ([&count] { return count-- <= 0; });
}
} // namespace

TEST (EditorStress, NotificationsFromAnotherThreadNeverReachAClosedEditor)
{
    const ReservedPort noHub;
    KolvarControlPlugin processor (noHub.getPort());
    std::atomic<bool> running { true };

    std::thread hubThread (
        [&]
        {
            for (int round = 0; running; ++round)
            {
                auto batch = makeBatch (round);
                processor.handleCommands (batch);
                processor.connectionStateChanged (round % 5 == 0 ? 0 : 1);
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
        });

    for (int i = 0; i < 300; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        deliverSomeMessages (i % 4);
        editor.reset();
        deliverSomeMessages (1);
    }

    running = false;
    hubThread.join();
    EXPECT_TRUE (pumpPendingMessages());
}
