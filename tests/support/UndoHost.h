#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

/** A host's undo history of one processor's parameters, kept as hosts keep it: it listens to the
    processor as a host does, takes each group of gestures (from a first begin while none is open
    to the last end) as one step holding the values before and after of each parameter changed
    inside its own gesture, and undoes or redoes a step by setting those values back the way a host
    does: normalised floats, from a thread of its own. Changes made outside gestures (automation,
    the unit's moves, its own undo and redo) are no step, but it keeps the values they set, as a
    host keeps what its parameters show. A new step clears the steps that could be redone. */
class UndoHost : private juce::AudioProcessorListener
{
public:
    explicit UndoHost (juce::AudioProcessor& processor);
    ~UndoHost() override;

    size_t getNumUndoSteps() const;
    size_t getNumRedoSteps() const;

    /** False, changing nothing, when there is no step to undo or redo. */
    bool undo();
    bool redo();

    /** The values the next undo (or redo) sets, by parameter index, in the order it sets them. */
    std::vector<std::pair<int, float>> getNextValues (bool undoing) const;

private:
    struct Change
    {
        float before = 0, after = 0;
    };

    using Step = std::map<int, Change>;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    bool move (std::vector<Step>& from, std::vector<Step>& to, bool backwards);

    juce::AudioProcessor& processor;
    mutable std::mutex lock;
    std::vector<float> shown;    // what the host's parameters show
    std::vector<bool> inGesture; // a gesture of the parameter is open
    int numOpenGestures = 0;
    Step recording;
    std::vector<Step> undoSteps, redoSteps;
    std::thread::id settingThread; // the host's own thread while it sets values back
};
