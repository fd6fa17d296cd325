/*
 * Keeps one low-priority background thread per process that, after a delay, decodes every knob
 * filmstrip, largest first, and holds the images for as long as any owner holds the shared
 * pointer. acquire hands out that one object through a weak pointer, under a mutex.
 */
#include "controls/PanelImagePreloader.h"

#include "controls/KnobGeometry.h"

#include <mutex>

namespace
{
constexpr int startDelayMs = 1000;

// Largest first: the fine strip is the one an opening editor would wait for.
constexpr KnobType decodingOrder[] { KnobType::LargeFine, KnobType::LargeMakeup, KnobType::LargeGain,
                                     KnobType::Small4,    KnobType::Small6,      KnobType::Small8 };
} // namespace

std::shared_ptr<PanelImagePreloader> PanelImagePreloader::acquire()
{
    static std::mutex lock;
    static std::weak_ptr<PanelImagePreloader> current;

    const std::lock_guard<std::mutex> guard (lock);
    // The weak pointer yields null once the last owner has let go, so the next caller starts a
    // fresh preloader.
    auto preloader = current.lock();

    if (preloader == nullptr)
    {
        preloader.reset (new PanelImagePreloader());
        preloader->startThread (juce::Thread::Priority::low);
        current = preloader;
    }

    return preloader;
}

PanelImagePreloader::PanelImagePreloader()
    : juce::Thread ("Kolvar image preloader")
{
}

// Asks the thread to exit and waits up to five seconds for run to return.
PanelImagePreloader::~PanelImagePreloader() { stopThread (5000); }

void PanelImagePreloader::run()
{
    // wait returns true when the thread is woken, as stopping it does, so an early destruction
    // ends the thread before any decoding.
    if (wait (startDelayMs) || threadShouldExit())
        return;

    for (const auto type : decodingOrder)
    {
        if (threadShouldExit())
            return;

        strips.add (KnobGeometry::of (type).loadFilmstrip());
    }

    // Set only after the whole loop, so a preloader stopped midway never reports itself complete.
    complete = true;
}
