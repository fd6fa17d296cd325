// Moves on the unit as a host hears them. A VST3 host that offers its run loop (in its host
// context, through its component handler, or, as Ardour does, there only once the plug-in's
// window has been opened) hears them as a person's edits on its own thread: a gesture begun, the
// newest values in the order the unit took them, the gesture ended once the knob rests. A VST3
// host that offers no way to its thread is never called, and hears the values in process calls;
// an LV2 host, which takes no gestures from a plug-in, hears the values.

#include "HostedChecks.h"
#include "HostingEnvironment.h"
#include "Vst3DirectHost.h"
#include "plugin/KolvarParameterTable.h"

#include <gtest/gtest.h>

#include <mutex>

namespace
{
using Steinberg::Vst::ParamID;

constexpr int threshold = 21, makeupGain = 18, listenMode = 3;

struct Move
{
    int control, position;
};

struct MoveCase
{
    const char* name;
    std::vector<Move> moves;
};

std::vector<Move> ramp (int control, int from, int to)
{
    std::vector<Move> moves;

    for (int position = from; position <= to; ++position)
        moves.push_back ({ control, position });

    return moves;
}

std::vector<Move> interleaved (const std::vector<Move>& a, const std::vector<Move>& b)
{
    std::vector<Move> moves;

    for (size_t i = 0; i < std::max (a.size(), b.size()); ++i)
        for (const auto* each : { &a, &b })
            if (i < each->size())
                moves.push_back ((*each)[i]);

    return moves;
}

/** Moves the unit makes at once, as fast as a hand turns a knob, or faster. */
const std::vector<MoveCase> movesAtOnce {
    { "a ramp", ramp (threshold, 100, 140) },
    { "a switch flipped", { { listenMode, 1 } } },
    { "two controls at once", interleaved (ramp (threshold, 60, 70), ramp (makeupGain, 1, 11)) },
};

/** The positions a case moves one control to, in order; empty for a control it does not move. */
std::vector<int> positionsOf (const MoveCase& movesCase, int control)
{
    std::vector<int> positions;

    for (const auto& move : movesCase.moves)
        if (move.control == control)
            positions.push_back (move.position);

    return positions;
}

std::vector<int> controlsOf (const MoveCase& movesCase)
{
    std::vector<int> controls;

    for (const auto& move : movesCase.moves)
        if (std::find (controls.begin(), controls.end(), move.control) == controls.end())
            controls.push_back (move.control);

    return controls;
}

void makeMoves (const std::string& unit, const MoveCase& movesCase)
{
    for (const auto& move : movesCase.moves)
        ASSERT_TRUE (HostingEnvironment::getHub().moveControl (unit, move.control, (uint16_t) move.position));
}

/** Whether the values heard are some of the positions, in their order, ending with the last. */
::testing::AssertionResult areNewestInOrder (int control, const std::vector<double>& heard,
                                             const std::vector<int>& positions)
{
    auto next = positions.begin();

    for (const auto value : heard)
    {
        next = std::find_if (next, positions.end(),
                             [&] (int position) { return std::abs (value - normalised (control, position)) < 1.0e-6; });

        if (next == positions.end())
            return ::testing::AssertionFailure() << "heard " << value << " out of order, or never moved to";

        ++next;
    }

    if (heard.empty() || next != positions.end())
        return ::testing::AssertionFailure() << "the last position, " << positions.back() << ", was not heard last";

    return ::testing::AssertionSuccess();
}

//==============================================================================
/** The edits of one parameter, as the kinds told and the values performed. */
struct EditsOfOne
{
    std::string kinds; // "b" begin, "p" perform, "e" end
    std::vector<double> values;
    bool allOnHostThread = true;
};

EditsOfOne editsOf (const std::vector<HostEdit>& edits, ParamID id)
{
    EditsOfOne found;

    for (const auto& edit : edits)
    {
        if (edit.id != id)
            continue;

        found.kinds += edit.kind == HostEdit::Kind::begin ? "b" : edit.kind == HostEdit::Kind::end ? "e" : "p";
        found.allOnHostThread &= edit.thread == std::this_thread::get_id();

        if (edit.kind == HostEdit::Kind::perform)
            found.values.push_back (edit.value);
    }

    return found;
}

/** How many gestures of the parameter the edits end. */
size_t countEnds (const std::vector<HostEdit>& edits, ParamID id)
{
    const auto kinds = editsOf (edits, id).kinds;
    return (size_t) std::count (kinds.begin(), kinds.end(), 'e');
}

/** One gesture, begun, with values performed, and ended. */
bool isOneGesture (const std::string& kinds)
{
    return kinds.size() >= 3 && kinds.front() == 'b' && kinds.back() == 'e' &&
           kinds.find_first_not_of ('p', 1) == kinds.size() - 1;
}

/** Keeps the host going until a process call has told it the parameter's value at the position,
    or the plug-in has told it of an edit. */
bool waitUntilProcessed (Vst3DirectHost& host, int control, int position)
{
    const auto id = host.getParameterId (control);
    host.runUntil (
        [&]
        {
            const auto values = host.getProcessedValues();
            return !host.getEdits().empty() ||
                   (values.count (id) != 0 && values.at (id) == normalised (control, position));
        });

    const auto values = host.getProcessedValues();
    return values.count (id) != 0 && values.at (id) == normalised (control, position);
}

std::string nameOf (RunLoopOffer offer)
{
    switch (offer)
    {
        case RunLoopOffer::inHostContext:
            return "InTheHostContext";
        case RunLoopOffer::inComponentHandler:
            return "InTheComponentHandler";
        case RunLoopOffer::onceAWindowIsOpen:
            return "OnceAWindowIsOpen";
        case RunLoopOffer::none:
            break;
    }

    return "Nowhere";
}

class HostedGestures : public ::testing::TestWithParam<RunLoopOffer>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (host.isLoaded()) << host.getLoadError();

        if (GetParam() == RunLoopOffer::onceAWindowIsOpen)
            ASSERT_TRUE (host.openWindow());

        ASSERT_TRUE (holdUnit (host, unit));
    }

    /** Keeps the host going until it has heard at least this many gestures of the parameter end. */
    bool waitForEnds (ParamID id, size_t numGestures)
    {
        return host.runUntil ([&] { return countEnds (host.getEdits(), id) >= numGestures; });
    }

    Vst3DirectHost host { GetParam() };
    const std::string unit = HostingEnvironment::takeUnit();
};
} // namespace

TEST_P (HostedGestures, MovesMadeAtOnceAreAGestureOfEachControlOnTheHostsThread)
{
    for (const auto& movesCase : movesAtOnce)
    {
        SCOPED_TRACE (movesCase.name);
        const auto before = host.getEdits();
        makeMoves (unit, movesCase);

        for (const auto control : controlsOf (movesCase))
        {
            const auto id = host.getParameterId (control);
            const auto positions = positionsOf (movesCase, control);
            ASSERT_TRUE (waitForEnds (id, countEnds (before, id) + 1));

            const auto all = host.getEdits();
            const auto edits = editsOf ({ all.begin() + (std::ptrdiff_t) before.size(), all.end() }, id);
            EXPECT_TRUE (isOneGesture (edits.kinds))
                << KolvarParameterTable::entries[(size_t) control].name << ": " << edits.kinds;
            EXPECT_TRUE (edits.allOnHostThread);
            EXPECT_TRUE (areNewestInOrder (control, edits.values, positions));

            // The unit holds the last move, as the instance does.
            EXPECT_TRUE (HostingEnvironment::getHub().waitForControl (unit, control, (uint16_t) positions.back(),
                                                                      std::chrono::seconds (10)));
            EXPECT_EQ (host.savePluginState()->getValue (control), positions.back());
        }
    }
}

TEST_P (HostedGestures, StepsTakenWithinThePauseAreOneGestureAndTheNextTurnAnother)
{
    const auto id = host.getParameterId (makeupGain);

    for (const auto position : { 3, 6, 9 })
    {
        ASSERT_TRUE (HostingEnvironment::getHub().moveControl (unit, makeupGain, (uint16_t) position));
        ASSERT_TRUE (host.runUntil (
            [&]
            {
                const auto values = editsOf (host.getEdits(), id).values;
                return !values.empty() && values.back() == normalised (makeupGain, position);
            }));
    }

    ASSERT_TRUE (waitForEnds (id, 1));
    ASSERT_TRUE (HostingEnvironment::getHub().moveControl (unit, makeupGain, 12));
    ASSERT_TRUE (waitForEnds (id, 2));

    const auto edits = editsOf (host.getEdits(), id);
    EXPECT_EQ (edits.kinds, "bpppebpe");
    EXPECT_TRUE (edits.allOnHostThread);
    EXPECT_TRUE (areNewestInOrder (makeupGain, edits.values, { 3, 6, 9, 12 }));
}

INSTANTIATE_TEST_SUITE_P (RunLoops, HostedGestures,
                          ::testing::Values (RunLoopOffer::inHostContext, RunLoopOffer::inComponentHandler,
                                             RunLoopOffer::onceAWindowIsOpen),
                          [] (const auto& info) { return nameOf (info.param); });

TEST (HostedGesturesWithoutARunLoop, TheHostIsNeverCalledAndHearsTheValuesInProcessCalls)
{
    Vst3DirectHost host (RunLoopOffer::none);
    ASSERT_TRUE (host.isLoaded()) << host.getLoadError();
    const auto unit = HostingEnvironment::takeUnit();
    ASSERT_TRUE (holdUnit (host, unit));

    for (const auto position : { 77, 78 })
    {
        ASSERT_TRUE (HostingEnvironment::getHub().moveControl (unit, threshold, (uint16_t) position));
        EXPECT_TRUE (waitUntilProcessed (host, threshold, position));
        ASSERT_TRUE (host.getEdits().empty()) << "an edit came on a thread the host does not know";
    }
}

TEST (HostedGesturesInArdoursWay, MovesBecomeGesturesOnceThePluginsWindowHasBeenOpened)
{
    Vst3DirectHost host (RunLoopOffer::onceAWindowIsOpen);
    ASSERT_TRUE (host.isLoaded()) << host.getLoadError();
    const auto unit = HostingEnvironment::takeUnit();
    ASSERT_TRUE (holdUnit (host, unit));
    const auto id = host.getParameterId (threshold);

    ASSERT_TRUE (HostingEnvironment::getHub().moveControl (unit, threshold, 60));
    EXPECT_TRUE (waitUntilProcessed (host, threshold, 60));
    ASSERT_TRUE (host.getEdits().empty()) << "an edit came on a thread the host does not know";

    ASSERT_TRUE (host.openWindow());
    ASSERT_TRUE (HostingEnvironment::getHub().moveControl (unit, threshold, 61));
    ASSERT_TRUE (host.runUntil ([&] { return editsOf (host.getEdits(), id).kinds == "bpe"; }));

    const auto edits = editsOf (host.getEdits(), id);
    EXPECT_TRUE (edits.allOnHostThread);
    EXPECT_TRUE (areNewestInOrder (threshold, edits.values, { 61 }));
}

//==============================================================================
namespace
{
/** The values an LV2 host's parameters take, each parameter's in order; whatever thread. */
class HeardValues : private juce::AudioProcessorParameter::Listener
{
public:
    explicit HeardValues (HostedInstance& hosted)
        : parameters (hosted.getOwnParameters())
    {
        for (auto* parameter : parameters)
            parameter->addListener (this);
    }

    ~HeardValues() override
    {
        for (auto* parameter : parameters)
            parameter->removeListener (this);
    }

    std::vector<double> of (int index) const
    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto found = values.find (index);
        return found != values.end() ? found->second : std::vector<double> {};
    }

private:
    void parameterValueChanged (int hostIndex, float value) override
    {
        // The host's index counts the parameters it adds; the table's counts the plug-in's own.
        for (int index = 0; index < parameters.size(); ++index)
        {
            if (parameters[index]->getParameterIndex() == hostIndex)
            {
                const std::lock_guard<std::mutex> guard (lock);
                values[index].push_back (value);
            }
        }
    }

    void parameterGestureChanged (int, bool) override {}

    const juce::Array<juce::AudioProcessorParameter*> parameters;
    mutable std::mutex lock;
    std::map<int, std::vector<double>> values;
};
} // namespace

TEST (HostedGesturesInLv2, MovesMadeAtOnceReachTheHostAsTheNewestValuesInOrder)
{
    HostedInstance instance (HostingEnvironment::getHost(), PluginFormat::lv2);
    ASSERT_TRUE (instance.isLoaded()) << instance.getLoadError();
    const auto unit = HostingEnvironment::takeUnit();
    ASSERT_TRUE (holdUnit (instance, unit));

    for (const auto& movesCase : movesAtOnce)
    {
        SCOPED_TRACE (movesCase.name);
        const HeardValues heard (instance);
        makeMoves (unit, movesCase);

        for (const auto control : controlsOf (movesCase))
        {
            const auto positions = positionsOf (movesCase, control);
            ASSERT_TRUE (instance.waitUntilHostHears (control, normalised (control, positions.back())));
            EXPECT_TRUE (areNewestInOrder (control, heard.of (control), positions));
        }
    }
}
