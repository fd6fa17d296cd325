#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <cstdint>
#include <filesystem>
#include <mutex>

/** The hub address every instance of the process connects to: the one the settings file holds
    (readHubAddress).

    A Save in any instance's settings dialog reaches every instance of the process at once. An
    address that another process saved (another host on this computer) is found the next time an
    instance asks, as its link does before each connection attempt: the file is read again only when
    its time or size on disk changed since it was last read, so nothing polls it.

    Each address found is numbered, so that an instance can tell whether it follows the latest. */
class SharedHubAddress : private juce::AsyncUpdater
{
public:
    struct Reading
    {
        juce::String address; // an IPv4 address, maybe with a port, as readHubAddress gives it
        uint32_t number = 0;  // how many times the address changed in this process before
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Message thread, holding the list's lock (adding and removing listeners waits): the
            address changed; getCurrent() tells the new one. */
        virtual void sharedHubAddressChanged() = 0;
    };

    static SharedHubAddress& getInstance();

    /** Any thread but the audio thread: the address, after reading the settings file again when
        it changed on disk. A change found reaches the listeners on the message thread soon after. */
    Reading read();

    /** Any thread: the address as last read or saved, without looking at the file. */
    Reading getCurrent() const;

    /** Message thread: the settings dialog saved this address to the settings file. A change
        reaches every listener before this returns. */
    void saved (const juce::String& address);

    /** Any thread. */
    void addListener (Listener& listener) { listeners.add (&listener); }
    void removeListener (Listener& listener) { listeners.remove (&listener); }

private:
    SharedHubAddress();

    struct FileStamp
    {
        bool exists = false;
        std::filesystem::file_time_type time {};
        std::uintmax_t size = 0;

        bool operator== (const FileStamp& other) const
        {
            return exists == other.exists && time == other.time && size == other.size;
        }
    };

    FileStamp getFileStamp() const;
    static juce::String readFile();
    bool change (const juce::String& address);
    void handleAsyncUpdate() override;

    const std::filesystem::path path;
    mutable std::mutex lock;
    FileStamp stamp; // guarded by lock, as is current
    Reading current;
    juce::ListenerList<Listener, juce::Array<Listener*, juce::CriticalSection>> listeners;

    JUCE_DECLARE_NON_COPYABLE (SharedHubAddress)
};
