#pragma once

#include "plugin/EditorChangeListener.h"

#include <string>
#include <vector>

/** Stands in for the processor's side of the editor: records what the editor tells it. */
class RecordingChangeListener : public EditorChangeListener
{
public:
    void editorClosing() override { ++closings; }
    void hardwareSelected (const std::string& name) override { selections.push_back (name); }

    int closings = 0;
    std::vector<std::string> selections;
};
