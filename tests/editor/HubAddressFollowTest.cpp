// A hub address saved in one instance's settings dialog is the address of every instance: those of
// this process follow it at once, and an address another process saved is followed at the next
// connection attempt. Two simulated hubs listen on loopback addresses of their own, on one port.

#include "ComponentSearch.h"
#include "app/KolvarControlPlugin.h"
#include "editor/PvnSettingsDialog.h"
#include "kolvar-hub/HubSimulator.h"
#include "settings/AppSettings.h"
#include "support/HubAddressSetting.h"
#include "support/MessagePump.h"
#include "support/ReservedPort.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
constexpr const char* firstHubAddress = "127.62.0.1";
constexpr const char* secondHubAddress = "127.62.0.2";

/** Names of the instances that registered with a hub, in order. */
class Registrations
{
public:
    std::vector<std::string> get() const
    {
        const std::lock_guard<std::mutex> held (lock);
        return names;
    }

    HubSimulator::MessageObserver observer()
    {
        return [this] (int, const HubFrameReader::Message& message)
        {
            if (message.tag == "PLUG")
            {
                const std::lock_guard<std::mutex> held (lock);
                names.push_back (message.name);
            }
        };
    }

private:
    mutable std::mutex lock;
    std::vector<std::string> names;
};

/** Two hubs on one port, the first one stored as the hub of every instance; put back as it was
    at the end. */
struct HubAddressFollowTest : public ::testing::Test
{
    HubAddressFollowTest()
    {
        storeHubAddress (firstHubAddress);

        for (auto& [hub, address, seen] :
             { std::tie (firstHub, firstHubAddress, firstSeen), std::tie (secondHub, secondHubAddress, secondSeen) })
        {
            HubSimulator::Options options;
            options.bindAddress = address;
            options.port = port.getPort();
            options.unitNames = HubSimulator::makeUnitNames (2);
            options.meterHz = 0;
            hub = std::make_unique<HubSimulator> (options);
            hub->setMessageObserver (seen.observer());
            hub->start();
        }
    }

    ~HubAddressFollowTest() override
    {
        editors.clear();
        instances.clear();
        pumpPendingMessages();
        storeHubAddress (AppSettingsKeys::defaultMasterIpAddress);
        getAppSettings().getUserSettings()->removeValue (AppSettingsKeys::hubLocation);
        saveAppSettings();
    }

    /** A new instance whose link has started (the host asked for its state), registered with the first hub. */
    KolvarControlPlugin& addInstance()
    {
        auto& instance = *instances.emplace_back (std::make_unique<KolvarControlPlugin> (port.getPort()));
        juce::MemoryBlock state;
        instance.getStateInformation (state);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return registeredWith (firstSeen, instance); }));
        return instance;
    }

    static bool registeredWith (const Registrations& seen, const KolvarControlPlugin& instance)
    {
        const auto names = seen.get();
        return std::count (names.begin(), names.end(), instance.getRegistrationName()) > 0;
    }

    /** Opens the instance's window and its settings dialog, as the gear does. */
    PvnSettingsDialog& openSettings (KolvarControlPlugin& instance)
    {
        auto& editor = *editors.emplace_back (instance.createEditor());
        EXPECT_TRUE (pumpPendingMessages());
        ComponentSearch::findByName<juce::Button> (editor, "SettingsButton")->triggerClick();
        EXPECT_TRUE (pumpPendingMessages());
        return *ComponentSearch::find<PvnSettingsDialog> (editor);
    }

    static void saveRemoteHub (PvnSettingsDialog& dialog, const juce::String& address)
    {
        ComponentSearch::nth<PvnDropDownBox> (dialog, 0)->setSelectedId (2, juce::sendNotificationSync);
        ComponentSearch::find<juce::TextEditor> (dialog)->setText (address, true);
        ASSERT_TRUE (pumpPendingMessages());
        save (dialog);
    }

    static void save (PvnSettingsDialog& dialog)
    {
        ComponentSearch::findByName<juce::TextButton> (dialog, "Save")->triggerClick();
        ASSERT_TRUE (pumpPendingMessages());
    }

    const ReservedPort port;
    Registrations firstSeen, secondSeen;
    std::unique_ptr<HubSimulator> firstHub, secondHub;
    std::vector<std::unique_ptr<KolvarControlPlugin>> instances;
    std::vector<std::unique_ptr<juce::AudioProcessorEditor>> editors;
};
} // namespace

TEST_F (HubAddressFollowTest, AnAddressSavedInOneInstanceMovesEveryInstanceOfTheProcessAtOnce)
{
    auto& saving = addInstance();
    auto& other = addInstance();
    auto& idle = *instances.emplace_back (std::make_unique<KolvarControlPlugin> (port.getPort()));

    saveRemoteHub (openSettings (saving), secondHubAddress);

    EXPECT_TRUE (pumpMessagesUntil ([&] { return registeredWith (secondSeen, saving); }));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return registeredWith (secondSeen, other); }));
    EXPECT_TRUE (firstHub->waitUntil ([&] { return firstHub->getClients().empty(); }, 5s));

    // An instance whose host never asked for anything has no link, and the move starts none.
    EXPECT_FALSE (idle.isHubLinkStarted());
}

TEST_F (HubAddressFollowTest, AnAddressAnotherProcessSavedIsFollowedAtTheNextConnectionAttempt)
{
    auto& instance = addInstance();
    storeHubAddressAsAnotherProcess (secondHubAddress);

    // The link to the first hub ends, as when that hub restarts: the next attempt goes to the second.
    firstHub->dropAllConnections();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return registeredWith (secondSeen, instance); }));

    // Once linked with the second hub, the instance tries the first no more: it registered there once.
    EXPECT_EQ (firstSeen.get(), std::vector<std::string> { instance.getRegistrationName() });
}

TEST_F (HubAddressFollowTest, SaveInADialogAppliesTheAddressItShows)
{
    auto& instance = addInstance();
    storeHubAddressAsAnotherProcess (secondHubAddress);

    // The link to the first hub is up: nothing has asked for the address since it changed.
    auto& dialog = openSettings (instance);
    EXPECT_EQ (ComponentSearch::find<juce::TextEditor> (dialog)->getText(), secondHubAddress);

    save (dialog);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return registeredWith (secondSeen, instance); }));
    EXPECT_TRUE (firstHub->waitUntil ([&] { return firstHub->getClients().empty(); }, 5s));
}
