#include "settings/SharedHubAddress.h"

#include "settings/AppSettings.h"

SharedHubAddress& SharedHubAddress::getInstance()
{
    static SharedHubAddress instance;
    return instance;
}

SharedHubAddress::SharedHubAddress()
    : path (std::filesystem::u8path (getAppSettingsOptions().getDefaultFile().getFullPathName().toStdString())),
      stamp (getFileStamp()),
      current { readFile(), 0 }
{
}

SharedHubAddress::FileStamp SharedHubAddress::getFileStamp() const
{
    std::error_code error;
    FileStamp found;
    found.time = std::filesystem::last_write_time (path, error);
    found.exists = !error;

    if (found.exists)
        found.size = std::filesystem::file_size (path, error);

    return found;
}

juce::String SharedHubAddress::readFile()
{
    // A store of its own: the process-wide one may hold changes the message thread has not saved yet.
    juce::ApplicationProperties settings;
    settings.setStorageParameters (getAppSettingsOptions());
    return getHubAddressFor (settings.getUserSettings()->getValue (AppSettingsKeys::masterIpAddress));
}

SharedHubAddress::Reading SharedHubAddress::read()
{
    // The lock is held while the small file is read, so that two readers never store their
    // readings in the wrong order.
    const std::lock_guard<std::mutex> held (lock);

    if (const auto now = getFileStamp(); !(now == stamp))
    {
        stamp = now;

        if (change (readFile()))
            triggerAsyncUpdate();
    }

    return current;
}

SharedHubAddress::Reading SharedHubAddress::getCurrent() const
{
    const std::lock_guard<std::mutex> held (lock);
    return current;
}

void SharedHubAddress::saved (const juce::String& address)
{
    {
        // The file stamp stays: the next read reads this process's own save again, which changes
        // nothing, rather than miss another process's save made just after it.
        const std::lock_guard<std::mutex> held (lock);

        if (!change (address.trim()))
            return;
    }

    cancelPendingUpdate();
    handleAsyncUpdate();
}

bool SharedHubAddress::change (const juce::String& address)
{
    if (address == current.address)
        return false;

    current = { address, current.number + 1 };
    return true;
}

void SharedHubAddress::handleAsyncUpdate()
{
    listeners.call ([] (Listener& l) { l.sharedHubAddressChanged(); });
}
