#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

/** Decodes the knobs' filmstrips in the background while plug-in instances exist, so that the
    first editor of the process opens without waiting for them: the largest strip alone takes
    about half a second to decode. One preloader serves every instance of the process and keeps
    the strips decoded until the last instance has gone.

    Decoding starts a second after the first instance appears, so an instance that a host
    creates only to read its description and then deletes costs nothing. */
class PanelImagePreloader : private juce::Thread
{
public:
    /** The preloader of this process, started when no instance holds it yet. Any thread. */
    static std::shared_ptr<PanelImagePreloader> acquire();

    ~PanelImagePreloader() override;

    /** Whether every strip has been decoded. */
    bool isComplete() const noexcept { return complete; }

private:
    PanelImagePreloader();
    void run() override;

    juce::Array<juce::Image> strips; // touched by the preloader's thread only, until it has stopped
    std::atomic<bool> complete { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelImagePreloader)
};
