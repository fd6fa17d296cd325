/*
 * Opens a JACK client with two output and two input ports and, from JACK's process callback, plays
 * a deterministic stereo signal while recording what arrives on the inputs into two buffers of
 * 48000 frames. Nothing is played or recorded for keeps until connectTo links all four ports and
 * sets running. A test then waits for hasRecorded and compares the recording with the signal.
 */
#include "JackAudioProbe.h"

namespace
{
constexpr size_t recordingLength = 48000;
} // namespace

JackAudioProbe::JackAudioProbe (const std::string& serverName, const std::string& clientName)
{
    jack_status_t status;
    // JackNoStartServer keeps the call from launching a server; on failure client stays null and
    // isOpen reports it.
    client = jack_client_open (clientName.c_str(), (jack_options_t) (JackServerName | JackNoStartServer), &status,
                               serverName.c_str());
    if (client == nullptr)
        return;

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto suffix = std::to_string (channel + 1);
        outputs[channel] =
            jack_port_register (client, ("out_" + suffix).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        inputs[channel] =
            jack_port_register (client, ("in_" + suffix).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        // The recording buffers are allocated here so the process callback never allocates.
        recording[channel].assign (recordingLength, 0.0f);
    }

    // JACK requires the process callback to be set before the client is activated.
    jack_set_process_callback (client, process, this);
    jack_activate (client);
}

JackAudioProbe::~JackAudioProbe()
{
    if (client != nullptr)
    {
        jack_deactivate (client);
        jack_client_close (client);
    }
}

bool JackAudioProbe::connectTo (const std::string& target)
{
    const std::string self = jack_get_client_name (client);
    auto connected = true;

    for (int channel = 1; channel <= 2; ++channel)
    {
        const auto n = std::to_string (channel);
        // jack_connect is called before the && so all four connections are tried even after one
        // fails; the result is true only if all succeeded.
        connected =
            jack_connect (client, (self + ":out_" + n).c_str(), (target + ":audio_in_" + n).c_str()) == 0 && connected;
        connected =
            jack_connect (client, (target + ":audio_out_" + n).c_str(), (self + ":in_" + n).c_str()) == 0 && connected;
    }

    // The signal starts only when every connection was made.
    running = connected;
    return connected;
}

float JackAudioProbe::signalSample (size_t index, int channel)
{
    // Distinct, exactly representable values: any change, delay mix-up or gain shows.
    const auto step = (index * 7919u + (size_t) channel * 104729u) % 65536u;
    // For example, index 0 on channel 0 gives step 0, so the sample is -0.5 + 1/131072; every
    // value lies in [-0.5, 0.5).
    return (float) step / 65536.0f - 0.5f + 1.0f / 131072.0f;
}

int JackAudioProbe::process (jack_nframes_t frames, void* probe)
{
    static_cast<JackAudioProbe*> (probe)->processBlock (frames);
    return 0;
}

void JackAudioProbe::processBlock (jack_nframes_t frames)
{
    float* out[2] = { static_cast<float*> (jack_port_get_buffer (outputs[0], frames)),
                      static_cast<float*> (jack_port_get_buffer (outputs[1], frames)) };
    const float* in[2] = { static_cast<const float*> (jack_port_get_buffer (inputs[0], frames)),
                           static_cast<const float*> (jack_port_get_buffer (inputs[1], frames)) };

    for (jack_nframes_t i = 0; i < frames; ++i)
        for (int channel = 0; channel < 2; ++channel)
            out[channel][i] = running ? signalSample (played + i, channel) : 0.0f;

    if (running)
        played += frames;

    // Before running, incoming samples are written but the count is not kept, so each block
    // overwrites the start and the recording begins at index 0 in the first running block.
    auto count = recorded.load();
    for (jack_nframes_t i = 0; i < frames && count < recordingLength; ++i, ++count)
        for (int channel = 0; channel < 2; ++channel)
            recording[channel][count] = in[channel][i];

    if (running)
        recorded = count;
}

bool JackAudioProbe::recordingMatchesSignal() const
{
    // New connections take effect at the graph's own pace, on a busy machine not always in the
    // same cycle for both channels: the comparison starts at a signal sample well after that.
    // The signal comes back after the graph's delay: find where that sample lands.
    constexpr size_t settled = 4096;
    size_t offset = 0;
    // Recording and playback both count from the first running block, so with a graph delay of
    // 1024 frames sample 4096 lands at offset 5120. Exact float comparison is used because the
    // audio must pass unchanged.
    while (offset < recordingLength && recording[0][offset] != signalSample (settled, 0))
        ++offset;

    // An offset past 24000 leaves less than half the recording to compare, and that counts as no
    // match.
    if (offset + recordingLength / 2 > recordingLength)
        return false;

    for (size_t i = 0; offset + i < recordingLength; ++i)
        for (int channel = 0; channel < 2; ++channel)
            if (recording[channel][offset + i] != signalSample (settled + i, channel))
                return false;

    return true;
}
