#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

/** A minimal LV2 host built on lilv: loads one bundle, instantiates the plug-in with
    stereo audio and its control atom ports, sends parameter changes as patch:Set
    messages, saves the plug-in's state through its state interface and opens the
    plug-in's own UI inside a window of the host's. */
class Lv2TestHost
{
public:
    struct ParameterInfo
    {
        std::string uri;
        std::string label;
        float minimum = 0, maximum = 0, defaultValue = 0;
    };

    Lv2TestHost (const std::string& bundleDirectory, const std::string& pluginUri);
    ~Lv2TestHost();

    bool foundPlugin() const noexcept { return plugin != nullptr; }

    /** Parameters the plug-in declares writable, keyed by URI. */
    std::map<std::string, ParameterInfo> getWritableParameters() const;

    /** The labels of the presets the bundle offers for the plug-in (empty for a preset without one). */
    std::vector<std::string> getPresetLabels() const;

    bool instantiate (double sampleRate, int blockSize);

    /** Runs one block: queued patch:Set messages go into the control port. */
    void run (const std::vector<std::vector<float>>& input, std::vector<std::vector<float>>& output);

    void queueParameterChange (const std::string& parameterUri, float value);

    /** The plug-in's saved state, keyed by property URI, values as text. */
    std::map<std::string, std::string> saveState();

    /** Hands the plug-in a state of text properties, keyed by property URI. */
    bool restoreState (const std::map<std::string, std::string>& properties);

    /** Saves the plug-in's state as a state folder (manifest.ttl, state.ttl), as hosts do. */
    bool saveStateToFolder (const std::string& folder);

    /** Opens the plug-in's UI inside an X11 window of the host's, as a host does when the user
        opens the plug-in's window; false without an X display, or when the bundle has no UI or it
        could not be created. */
    bool openUi();

    /** Closes the UI and its window; nothing when none is open. */
    void closeUi();

    /** Gives the open UI its turn to handle what happened to it, as a host does many times a second. */
    void idleUi();

    /** Shows the UI's window and clicks into it with the primary button at a point of the UI, as a
        user would (through the X server's test extension); false without an open UI or the extension. */
    bool clickUi (int x, int y);

    LV2_URID map (const std::string& uri);

private:
    static LV2_URID mapCallback (LV2_URID_Map_Handle handle, const char* uri);
    static const char* unmapCallback (LV2_URID_Unmap_Handle handle, LV2_URID urid);
    float nodeAsFloat (const LilvNode* subject, const char* predicateUri) const;
    void writeControlSequence();

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;

    struct HostWindow;
    std::unique_ptr<HostWindow> uiWindow;
    void* uiLibrary = nullptr;
    const LV2UI_Descriptor* uiDescriptor = nullptr;
    LV2UI_Handle uiHandle = nullptr;

    std::vector<std::string> uris;
    LV2_URID_Map uridMap { this, mapCallback };
    LV2_URID_Unmap uridUnmap { this, unmapCallback };
    int maxBlockLength = 0;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureStorage;
    std::vector<const LV2_Feature*> features;

    std::vector<uint8_t> controlIn, controlOut;
    std::vector<std::pair<std::string, float>> pendingChanges;
    float latency = 0, freeWheeling = 0, enabled = 1;
};
