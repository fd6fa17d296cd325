/*
 * Packs the 22 parameters' steps into one 64-bit word, so stepChanged updates and compares them
 * with one compare-and-swap, and keeps bit masks of open gestures and of changes made by hand.
 * watch stores the starting word and listens to the state tree; every change, on any thread, bumps
 * numChanges, and the tree's property callback records that count and posts once until rearm
 * clears the flag. setOtherSlot stores the other slot's packed steps, so a change no hand made
 * that lands on them raises otherSlotReached.
 */
#include "plugin/ParameterChangeWatch.h"

namespace
{
// The width that holds 0 to maximum, at least one bit: maximum 1 gives 1, 5 gives 3, 12 gives 4
// and 255 gives 8.
constexpr int bitsFor (int maximum)
{
    int bits = 1;

    while ((1 << bits) <= maximum)
        ++bits;

    return bits;
}

struct Field
{
    int shift, bits;
};

// Lays the fields end to end in table order; the widths sum to 50, so Threshold, last, sits at
// shift 42 with 8 bits.
constexpr std::array<Field, KolvarParameterTable::numParameters> makeFields()
{
    std::array<Field, KolvarParameterTable::numParameters> fields {};
    int shift = 0;

    for (size_t i = 0; i < fields.size(); ++i)
    {
        fields[i] = { shift, bitsFor (KolvarParameterTable::entries[i].maximum) };
        shift += fields[i].bits;
    }

    return fields;
}

constexpr auto fields = makeFields();
static_assert (fields.back().shift + fields.back().bits <= 64, "every step fits one word");
} // namespace

ParameterChangeWatch::ParameterChangeWatch (std::function<void()> postToUse)
    : post (std::move (postToUse))
{
}

ParameterChangeWatch::~ParameterChangeWatch()
{
    if (watched != nullptr)
        watched->removeListener (this);
}

void ParameterChangeWatch::watch (juce::ValueTree& state, const Steps& steps)
{
    // Stored before listening starts, so the first stepChanged compares against the parameters'
    // real steps.
    current.store (pack (steps), std::memory_order_release);
    watched = &state;
    watched->addListener (this);
}

uint64_t ParameterChangeWatch::withStep (uint64_t packed, int index, int step) noexcept
{
    const auto field = fields[(size_t) index];
    const auto mask = ((uint64_t (1) << field.bits) - 1) << field.shift;
    // The step is masked to its field, so a step beyond its range loses its high bits rather than
    // spilling into the next field.
    return (packed & ~mask) | ((uint64_t (step) << field.shift) & mask);
}

int ParameterChangeWatch::stepIn (uint64_t packed, int index) noexcept
{
    const auto field = fields[(size_t) index];
    return int ((packed >> field.shift) & ((uint64_t (1) << field.bits) - 1));
}

uint64_t ParameterChangeWatch::pack (const Steps& steps) noexcept
{
    uint64_t packed = 0;

    for (size_t i = 0; i < steps.size(); ++i)
        packed = withStep (packed, (int) i, steps[i]);

    return packed;
}

void ParameterChangeWatch::gestureChanged (int index, bool starting) noexcept
{
    if (index < 0 || index >= KolvarParameterTable::numParameters)
        return;

    const auto bit = 1u << index;

    if (starting)
        openGestures.fetch_or (bit, std::memory_order_acq_rel);
    else
        openGestures.fetch_and (~bit, std::memory_order_acq_rel);
}

void ParameterChangeWatch::stepChanged (int index, int step) noexcept
{
    if (index < 0 || index >= KolvarParameterTable::numParameters)
        return;

    auto before = current.load (std::memory_order_acquire);
    uint64_t after = 0;

    do
    {
        // An unchanged step changes nothing, no count and no mark; this is checked again on each
        // retry, as another thread may have stored the same step meanwhile.
        if (stepIn (before, index) == step)
            return;

        after = withStep (before, index, step);
    } while (!current.compare_exchange_weak (before, after, std::memory_order_acq_rel, std::memory_order_acquire));

    const auto bit = 1u << index;
    const auto madeByHand = (openGestures.load (std::memory_order_acquire) & bit) != 0;

    // The hand mark follows the latest change only: a later change without a gesture clears it.
    if (madeByHand)
        byHand.fetch_or (bit, std::memory_order_acq_rel);
    else
        byHand.fetch_and (~bit, std::memory_order_acq_rel);

    // The whole word after this change is compared, so the other slot counts as reached only when
    // every parameter matches it.
    if (!madeByHand && after == otherSlot.load (std::memory_order_acquire))
        otherSlotReached.store (true, std::memory_order_release);

    // Counted after the word is updated, so a tree take that reads this count covers the change.
    numChanges.fetch_add (1, std::memory_order_acq_rel);
}

void ParameterChangeWatch::setOtherSlot (const Steps& steps) noexcept
{
    otherSlot.store (pack (steps), std::memory_order_release);
}

bool ParameterChangeWatch::rearm() noexcept
{
    posted.store (false, std::memory_order_release);
    // Clearing posted first lets the next take post again; unequal counts mean steps changed that
    // the tree has not taken yet.
    return numChanges.load (std::memory_order_acquire) == numChangesTaken.load (std::memory_order_acquire);
}

void ParameterChangeWatch::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    // Every change made so far has reached the tree.
    numChangesTaken.store (numChanges.load (std::memory_order_acquire), std::memory_order_release);

    // The exchange lets only one take post until rearm, however many threads take changes in.
    if (!posted.exchange (true, std::memory_order_acq_rel))
        post();
}
