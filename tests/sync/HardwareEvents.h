#pragma once

#include "sync/WorldParts.h"

/** The events of a randomized world at the hardware: a control moved on a unit, also past the
    end of its range, controls moved while the host plays automation, and a control moved on the
    unit while a person holds the same control in the editor. Message thread. */
class HardwareEvents
{
public:
    explicit HardwareEvents (WorldParts& parts);

    void moveOnTheHardware();
    void moveDuringAutomation (int instance);
    void moveDuringAPersonsGesture (int instance);

private:
    /** The unit the instance holds, or any. */
    std::string unitOf (int instance);
    void changedEverywhere();

    WorldParts& world;
};
