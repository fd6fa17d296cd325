/*
 * Hosts one LV2 plug-in from one bundle through lilv, for tests. The constructor loads the bundle,
 * and instantiate() builds the features and options the plug-in gets. Each run() first forges the
 * queued parameter changes into the control atom buffer, then connects every port and processes
 * one block. State travels as text properties through the plug-in's state interface, or through
 * lilv into a state folder. The UI's binary is loaded with dlopen and embedded in an X11 window of
 * the host's own. run, saveState, restoreState, saveStateToFolder and openUi work on the instance,
 * so they need a successful instantiate() first.
 */
#include "Lv2TestHost.h"

#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/patch/patch.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>

#include <algorithm>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <dlfcn.h>

namespace
{
// Capacity of each atom buffer, input and output alike; every change queued for one block must fit
// into the input sequence.
constexpr size_t controlBufferSize = 64 * 1024;

LilvNode* uriNode (LilvWorld* world, const char* uri) { return lilv_new_uri (world, uri); }

// Turns a file URI into a local path, or an empty string when lilv cannot parse it; the parsed
// string belongs to lilv and is released with lilv_free.
std::string filePath (const LilvNode* fileUri)
{
    auto* path = lilv_file_uri_parse (lilv_node_as_uri (fileUri), nullptr);
    std::string result (path != nullptr ? path : "");
    lilv_free (path);
    return result;
}

// Walks the library's descriptor list from index 0 until it finds the UI's URI or the list ends
// with a null descriptor; null when the library lacks the lv2ui_descriptor symbol.
const LV2UI_Descriptor* findUiDescriptor (void* library, const std::string& uiUri)
{
    const auto getDescriptor = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (library, "lv2ui_descriptor"));

    for (uint32_t index = 0; getDescriptor != nullptr; ++index)
    {
        const auto* descriptor = getDescriptor (index);

        if (descriptor == nullptr || uiUri == descriptor->URI)
            return descriptor;
    }

    return nullptr;
}
} // namespace

/** The window a host gives a plug-in's UI to live in. */
struct Lv2TestHost::HostWindow
{
    // Opens the display named by the environment; without one, display stays null, window stays 0
    // and openUi reports false.
    HostWindow()
        : display (XOpenDisplay (nullptr))
    {
        if (display == nullptr)
            return;

        // The plug-in talks to the X server over a connection of its own: the window must exist there.
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1400, 300, 0, 0, 0);
        // Flushes the creation request so the window id is valid on the server before the UI, on
        // its own connection, is handed it.
        XSync (display, False);
    }

    // Only a window that was actually opened is destroyed, before its connection closes.
    ~HostWindow()
    {
        if (display == nullptr)
            return;

        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    Display* const display;
    Window window = 0;
};

// The world loads only this bundle, not the whole system's LV2 path, so the tests see exactly the
// built bundle.
Lv2TestHost::Lv2TestHost (const std::string& bundleDirectory, const std::string& pluginUri)
    : world (lilv_world_new()),
      controlIn (controlBufferSize),
      controlOut (controlBufferSize)
{
    auto directory = bundleDirectory;
    // A bundle URI names a directory and must end in a slash, so one is added when the path lacks
    // it.
    if (directory.empty() || directory.back() != '/')
        directory += '/';

    auto* bundle = lilv_new_file_uri (world, nullptr, directory.c_str());
    lilv_world_load_bundle (world, bundle);
    lilv_node_free (bundle);

    auto* uri = uriNode (world, pluginUri.c_str());
    // plugin stays null when the bundle has no plug-in with this URI; foundPlugin() reports that.
    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
    // Loads the plug-in's further data files, such as the one that declares its parameters, so
    // later world queries about parameters and presets can find them.
    lilv_world_load_resource (world, uri);
    lilv_node_free (uri);
}

// The UI goes first, since it holds the instance's handle through instance access; the instance is
// deactivated before it is freed.
Lv2TestHost::~Lv2TestHost()
{
    closeUi();

    if (instance != nullptr)
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }

    lilv_world_free (world);
}

// Each URI is numbered by its position plus one, so 0 is never handed out. Example: the first URI
// mapped gets 1, a new second one 2, and mapping the first again returns 1. The search is linear
// and the list only grows, so a number never changes meaning.
LV2_URID Lv2TestHost::map (const std::string& uri)
{
    const auto found = std::find (uris.begin(), uris.end(), uri);
    if (found != uris.end())
        return (LV2_URID) (found - uris.begin()) + 1;

    uris.push_back (uri);
    return (LV2_URID) uris.size();
}

LV2_URID Lv2TestHost::mapCallback (LV2_URID_Map_Handle handle, const char* uri)
{
    return static_cast<Lv2TestHost*> (handle)->map (uri);
}

const char* Lv2TestHost::unmapCallback (LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    const auto& all = static_cast<Lv2TestHost*> (handle)->uris;
    // Returns null for 0 and for any number this host never gave out.
    return urid >= 1 && urid <= all.size() ? all[urid - 1].c_str() : nullptr;
}

float Lv2TestHost::nodeAsFloat (const LilvNode* subject, const char* predicateUri) const
{
    auto* predicate = uriNode (world, predicateUri);
    auto* value = lilv_world_get (world, subject, predicate, nullptr);
    // -1 marks a missing value, which a real minimum of 0 cannot be mistaken for.
    const auto result = value != nullptr ? lilv_node_as_float (value) : -1.0f;
    lilv_node_free (value);
    lilv_node_free (predicate);
    return result;
}

// Collects every parameter the plug-in lists as patch:writable. Keying by URI in a std::map makes
// iteration follow sorted URI order, which is the order hosts listing by URI show. A parameter
// without rdfs:label gets an empty label.
std::map<std::string, Lv2TestHost::ParameterInfo> Lv2TestHost::getWritableParameters() const
{
    std::map<std::string, ParameterInfo> result;
    auto* writable = uriNode (world, LV2_PATCH__writable);
    auto* label = uriNode (world, LILV_NS_RDFS "label");
    auto* parameters = lilv_world_find_nodes (world, lilv_plugin_get_uri (plugin), writable, nullptr);

    LILV_FOREACH (nodes, i, parameters)
    {
        const auto* node = lilv_nodes_get (parameters, i);
        ParameterInfo info;
        info.uri = lilv_node_as_uri (node);

        auto* name = lilv_world_get (world, node, label, nullptr);
        info.label = name != nullptr ? lilv_node_as_string (name) : "";
        lilv_node_free (name);

        info.minimum = nodeAsFloat (node, LV2_CORE__minimum);
        info.maximum = nodeAsFloat (node, LV2_CORE__maximum);
        info.defaultValue = nodeAsFloat (node, LV2_CORE__default);
        result[info.uri] = info;
    }

    lilv_nodes_free (parameters);
    lilv_node_free (label);
    lilv_node_free (writable);
    return result;
}

// Presets are the resources related to the plug-in that are of class pres:Preset; one without
// rdfs:label yields an empty string.
std::vector<std::string> Lv2TestHost::getPresetLabels() const
{
    std::vector<std::string> labels;
    auto* presetClass = uriNode (world, LV2_PRESETS__Preset);
    auto* label = uriNode (world, LILV_NS_RDFS "label");
    auto* presets = lilv_plugin_get_related (plugin, presetClass);

    LILV_FOREACH (nodes, i, presets)
    {
        auto* name = lilv_world_get (world, lilv_nodes_get (presets, i), label, nullptr);
        labels.emplace_back (name != nullptr ? lilv_node_as_string (name) : "");
        lilv_node_free (name);
    }

    lilv_nodes_free (presets);
    lilv_node_free (label);
    lilv_node_free (presetClass);
    return labels;
}

bool Lv2TestHost::instantiate (double sampleRate, int blockSize)
{
    // The option below points at this member, so the block size must stay stored here for as long
    // as the instance lives.
    maxBlockLength = blockSize;
    // The array ends with an all-zero entry, which marks the end of an options list.
    options = {
        { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (int), map (LV2_ATOM__Int),
          &maxBlockLength },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    // The feature structs live in members, since the plug-in and later state calls receive
    // pointers into them; boundedBlockLength tells the plug-in that no block exceeds
    // maxBlockLength.
    featureStorage = {
        { LV2_URID__map, &uridMap },
        { LV2_URID__unmap, &uridUnmap },
        { LV2_OPTIONS__options, options.data() },
        { LV2_BUF_SIZE__boundedBlockLength, nullptr },
    };

    features.clear();
    for (auto& feature : featureStorage)
        features.push_back (&feature);
    // A feature list ends with a null pointer.
    features.push_back (nullptr);

    instance = lilv_plugin_instantiate (plugin, sampleRate, features.data());
    if (instance == nullptr)
        return false;

    lilv_instance_activate (instance);
    return true;
}

// Changes are only stored here; the next run() sends them, in queued order, and then forgets them.
void Lv2TestHost::queueParameterChange (const std::string& parameterUri, float value)
{
    pendingChanges.emplace_back (parameterUri, value);
}

// Builds one atom sequence in controlIn with a patch:Set object per queued change, each at frame
// 0: patch:property is the mapped parameter URI and patch:value a float.
void Lv2TestHost::writeControlSequence()
{
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &uridMap);
    lv2_atom_forge_set_buffer (&forge, controlIn.data(), controlIn.size());

    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);

    for (const auto& [uri, value] : pendingChanges)
    {
        lv2_atom_forge_frame_time (&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object (&forge, &object, 0, map (LV2_PATCH__Set));
        lv2_atom_forge_key (&forge, map (LV2_PATCH__property));
        lv2_atom_forge_urid (&forge, map (uri));
        lv2_atom_forge_key (&forge, map (LV2_PATCH__value));
        lv2_atom_forge_float (&forge, value);
        lv2_atom_forge_pop (&forge, &object);
    }

    lv2_atom_forge_pop (&forge, &sequence);
    pendingChanges.clear();

    auto* out = reinterpret_cast<LV2_Atom*> (controlOut.data());
    // Before a run the output port's atom header carries the free capacity, size minus header,
    // with type Chunk; that is how a host tells the plug-in how much it may write.
    out->size = (uint32_t) (controlOut.size() - sizeof (LV2_Atom));
    out->type = map (LV2_ATOM__Chunk);
}

// The block length is taken from the first input channel, so input must hold at least one channel
// and every channel that many samples.
void Lv2TestHost::run (const std::vector<std::vector<float>>& input, std::vector<std::vector<float>>& output)
{
    writeControlSequence();
    const auto numSamples = (uint32_t) input.front().size();
    size_t audioIn = 0, audioOut = 0;

    // Ports are reconnected on every block, which keeps each run pointing at the buffers of the
    // vectors passed to it.
    for (uint32_t index = 0; index < lilv_plugin_get_num_ports (plugin); ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        auto* audioClass = uriNode (world, LV2_CORE__AudioPort);
        auto* atomClass = uriNode (world, LV2_ATOM__AtomPort);
        auto* inputClass = uriNode (world, LV2_CORE__InputPort);
        const auto isInput = lilv_port_is_a (plugin, port, inputClass);

        if (lilv_port_is_a (plugin, port, audioClass))
        {
            // Audio ports take the next input or output channel in port order, so input and output
            // need at least as many channels as the plug-in has audio inputs and outputs;
            // connect_port takes a non-const pointer, hence the cast.
            auto* buffer = isInput ? const_cast<float*> (input[audioIn++].data()) : output[audioOut++].data();
            lilv_instance_connect_port (instance, index, buffer);
        }
        else if (lilv_port_is_a (plugin, port, atomClass))
        {
            lilv_instance_connect_port (instance, index, isInput ? controlIn.data() : controlOut.data());
        }
        else
        {
            // Any other port is matched by symbol: "enabled" and "freeWheeling" get their fields
            // and every remaining port shares latency.
            const auto symbol = std::string (lilv_node_as_string (lilv_port_get_symbol (plugin, port)));
            lilv_instance_connect_port (instance, index,
                                        symbol == "enabled"        ? &enabled
                                        : symbol == "freeWheeling" ? &freeWheeling
                                                                   : &latency);
        }

        lilv_node_free (inputClass);
        lilv_node_free (atomClass);
        lilv_node_free (audioClass);
    }

    lilv_instance_run (instance, numSamples);
}

// Returns an empty map when the plug-in has no state interface.
std::map<std::string, std::string> Lv2TestHost::saveState()
{
    std::map<std::string, std::string> stored;
    const auto* state =
        static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));

    if (state == nullptr)
        return stored;

    // The callbacks are captureless lambdas so they convert to C function pointers; this struct
    // carries the host and the result through the handle instead.
    struct Context
    {
        Lv2TestHost* host;
        std::map<std::string, std::string>* stored;
    } context { this, &stored };

    const auto store = [] (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t, uint32_t)
    {
        auto& c = *static_cast<Context*> (handle);
        auto text = std::string (static_cast<const char*> (value), size);
        // String values arrive with their terminating NUL, which is dropped so the map holds plain
        // text.
        if (!text.empty() && text.back() == '\0')
            text.pop_back();
        (*c.stored)[unmapCallback (c.host, key)] = text;
        return LV2_STATE_SUCCESS;
    };

    state->save (lilv_instance_get_handle (instance), store, &context, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                 features.data());
    return stored;
}

bool Lv2TestHost::restoreState (const std::map<std::string, std::string>& properties)
{
    const auto* state =
        static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));

    if (state == nullptr)
        return false;

    struct Context
    {
        Lv2TestHost* host;
        const std::map<std::string, std::string>* properties;
    } context { this, &properties };

    // Returns null for a key the map lacks; otherwise the value as an atom:String whose size
    // counts the terminating NUL. The pointer refers into the caller's map, which outlives the
    // restore call.
    const auto retrieve = [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                              uint32_t* flags) -> const void*
    {
        auto& c = *static_cast<Context*> (handle);
        const auto found = c.properties->find (unmapCallback (c.host, key));

        if (found == c.properties->end())
            return nullptr;

        *size = found->second.size() + 1;
        *type = c.host->map (LV2_ATOM__String);
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return found->second.c_str();
    };

    return state->restore (lilv_instance_get_handle (instance), retrieve, &context, 0, features.data()) ==
           LV2_STATE_SUCCESS;
}

bool Lv2TestHost::saveStateToFolder (const std::string& folder)
{
    // Reports no port values, so the saved state holds only the properties the plug-in stores
    // itself.
    const auto noPortValues = [] (const char*, void*, uint32_t* size, uint32_t* type) -> const void*
    {
        *size = 0;
        *type = 0;
        return nullptr;
    };

    auto* state =
        lilv_state_new_from_instance (plugin, instance, &uridMap, nullptr, nullptr, nullptr, nullptr, noPortValues,
                                      nullptr, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
    if (state == nullptr)
        return false;

    // Writes state.ttl and a manifest into folder; lilv returns 0 on success.
    const auto result = lilv_state_save (world, &uridMap, &uridUnmap, state, nullptr, folder.c_str(), "state.ttl");
    lilv_state_free (state);
    return result == 0;
}

// The window is made first because its display doubles as the check for an X server; only the
// first UI lilv lists is used.
bool Lv2TestHost::openUi()
{
    uiWindow = std::make_unique<HostWindow>();
    auto* uis = lilv_plugin_get_uis (plugin);
    const auto found = lilv_uis_begin (uis);

    if (instance == nullptr || uiWindow->display == nullptr || lilv_uis_is_end (uis, found))
    {
        lilv_uis_free (uis);
        return false;
    }

    const auto* ui = lilv_uis_get (uis, found);
    // URI and paths are copied into strings before lilv_uis_free releases the nodes they came
    // from.
    const std::string uiUri = lilv_node_as_uri (lilv_ui_get_uri (ui));
    const auto bundlePath = filePath (lilv_ui_get_bundle_uri (ui));
    uiLibrary = dlopen (filePath (lilv_ui_get_binary_uri (ui)).c_str(), RTLD_NOW);
    lilv_uis_free (uis);

    uiDescriptor = uiLibrary != nullptr ? findUiDescriptor (uiLibrary, uiUri) : nullptr;

    if (uiDescriptor == nullptr)
        return false;

    // The parent feature carries the X window id cast to a pointer; idle carries no data and only
    // announces that the host calls the UI's idle interface.
    LV2_Feature parent { LV2_UI__parent, reinterpret_cast<void*> (uiWindow->window) };
    LV2_Feature instanceAccess { LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle (instance) };
    LV2_Feature idle { LV2_UI__idleInterface, nullptr };
    LV2_Feature mapFeature { LV2_URID__map, &uridMap };
    const LV2_Feature* uiFeatures[] { &parent, &instanceAccess, &idle, &mapFeature, nullptr };

    // Whatever the UI writes to the plug-in's ports is dropped; the UI reaches the plug-in through
    // instance access.
    const auto ignoreWrites = [] (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {
    };
    LV2UI_Widget widget = nullptr;
    uiHandle = uiDescriptor->instantiate (uiDescriptor, lilv_node_as_uri (lilv_plugin_get_uri (plugin)),
                                          bundlePath.c_str(), ignoreWrites, this, &widget, uiFeatures);
    return uiHandle != nullptr;
}

// Cleanup runs before dlclose because its code lives in the library; resetting every pointer makes
// a second call do nothing.
void Lv2TestHost::closeUi()
{
    if (uiHandle != nullptr)
        uiDescriptor->cleanup (uiHandle);

    if (uiLibrary != nullptr)
        dlclose (uiLibrary);

    uiHandle = nullptr;
    uiDescriptor = nullptr;
    uiLibrary = nullptr;
    uiWindow.reset();
}

void Lv2TestHost::idleUi()
{
    // Nothing happens without an open UI or when the UI offers no extension data or no idle
    // interface.
    if (uiHandle == nullptr || uiDescriptor->extension_data == nullptr)
        return;

    if (const auto* idle =
            static_cast<const LV2UI_Idle_Interface*> (uiDescriptor->extension_data (LV2_UI__idleInterface)))
        idle->idle (uiHandle);
}

bool Lv2TestHost::clickUi (int x, int y)
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    if (uiHandle == nullptr || !XTestQueryExtension (uiWindow->display, &eventBase, &errorBase, &major, &minor))
        return false;

    // Without a window manager the window is shown where it was made, at the screen's top-left corner.
    auto* display = uiWindow->display;
    // Mapping and syncing first means the window is on screen before the fake events arrive.
    XMapRaised (display, uiWindow->window);
    XSync (display, False);
    // Screen -1 means the current screen; given the window's placement, x and y are both screen
    // and window coordinates.
    XTestFakeMotionEvent (display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent (display, Button1, True, CurrentTime);
    XTestFakeButtonEvent (display, Button1, False, CurrentTime);
    XSync (display, False);
    // True only means the events were sent; whether the UI acted on them shows later, after idleUi
    // calls.
    return true;
}
