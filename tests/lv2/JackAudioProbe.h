#pragma once

#include <jack/jack.h>

#include <atomic>
#include <string>
#include <vector>

/** A JACK client that plays a known stereo signal into another client's audio inputs and
    records what comes back from its audio outputs, to check that audio passed unchanged. */
class JackAudioProbe
{
public:
    JackAudioProbe (const std::string& serverName, const std::string& clientName);
    ~JackAudioProbe();

    bool isOpen() const noexcept { return client != nullptr; }

    /** Connects to "<target>:audio_in_N" and "<target>:audio_out_N" and starts the signal. */
    bool connectTo (const std::string& targetClient);

    /** True once enough of the signal has come back. */
    bool hasRecorded() const noexcept { return recorded.load() >= recording[0].size(); }

    /** Whether the recording is the signal, sample for sample, after the graph's delay, from a
        point well after the connections have settled on to its end (more than half of it). */
    bool recordingMatchesSignal() const;

    static float signalSample (size_t index, int channel);

private:
    static int process (jack_nframes_t frames, void* probe);
    void processBlock (jack_nframes_t frames);

    jack_client_t* client = nullptr;
    jack_port_t* outputs[2] {};
    jack_port_t* inputs[2] {};
    std::atomic<bool> running { false };
    size_t played = 0;
    std::vector<float> recording[2];
    std::atomic<size_t> recorded { 0 };
};
