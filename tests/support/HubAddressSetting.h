#pragma once

#include "support/ScopedAppSettings.h"

#include <juce_core/juce_core.h>

/** Stores the hub address ("address" or "address:port") in the settings file of the test's
    temporary home, where every instance started afterwards reads it: those of this process, those
    of the LV2 bundle loaded into it, and those of hosts started with that home. */
void storeHubAddress (const juce::String& address);

/** Stores the hub address ("Remote") in the settings file as another process would: through a
    store of its own, behind the back of this process's. */
void storeHubAddressAsAnotherProcess (const juce::String& address);

/** The hub address stored (as storeHubAddress stores it) while this object lives. When it goes,
    the address stored before it, or none, is stored again: the tests that run after it in the
    same program find the settings as they were. */
class HubAddressSetting
{
public:
    explicit HubAddressSetting (const juce::String& address);

private:
    const ScopedAppSettings settingsBefore;
};
