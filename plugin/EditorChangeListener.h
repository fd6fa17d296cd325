#pragma once

#include <string>

/** What the editor tells the processor. Called on the message thread. */
class EditorChangeListener
{
public:
    virtual ~EditorChangeListener() = default;

    /** The editor is being destroyed. */
    virtual void editorClosing() = 0;

    /** The user picked a hardware unit in the selector. */
    virtual void hardwareSelected (const std::string& name) = 0;
};
