/*
 * Copies every user setting when made; on destruction it restores exactly that copy and saves,
 * failing the current test if saving fails.
 */
#include "support/ScopedAppSettings.h"

#include "settings/AppSettings.h"

#include <gtest/gtest.h>

ScopedAppSettings::ScopedAppSettings()
    : saved (getAppSettings().getUserSettings()->getAllProperties())
{
}

ScopedAppSettings::~ScopedAppSettings()
{
    auto* settings = getAppSettings().getUserSettings();
    // Cleared first so that keys the test added do not survive the restore.
    settings->clear();

    for (const auto& key : saved.getAllKeys())
        settings->setValue (key, saved[key]);

    EXPECT_TRUE (saveAppSettings());
}
