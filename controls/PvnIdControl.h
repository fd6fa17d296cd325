#pragma once

#include "controls/PvnControl.h"

/** A control bound to one numbered control of the unit (the parameter number; 22 for the meter). */
class PvnIdControl : public PvnControl
{
public:
    /** The control number. */
    virtual int getControlId() const = 0;
};
