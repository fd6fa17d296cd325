/*
 * Builds fresh units: plugged in, free and with the default controls; every control not set below
 * starts at 0.
 */
#include "HubUnit.h"

HubUnit HubUnit::makeNew (const std::string& name)
{
    HubUnit unit;
    unit.name = name;
    unit.controls = getDefaultControls();
    return unit;
}

HubUnit::Controls HubUnit::getDefaultControls()
{
    Controls controls {};
    controls[13] = 5;
    controls[14] = 6;
    controls[15] = 3;
    controls[16] = 2;
    controls[17] = 2;
    controls[21] = 127;
    return controls;
}
