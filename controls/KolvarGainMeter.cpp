/*
 * Shows a level as up to twelve mirrored LED pairs, lit by how many thresholds the level reaches.
 * setLevel may run on any thread. Under the lock it updates the shown and target levels, and when
 * the count of lit pairs changes it wakes the message thread through an async update. step() then
 * advances any fall, repaints only the pairs whose state changed, and keeps the timer running
 * until the fall ends. LED images are decoded lazily in paint and dropped when the picture set
 * changes.
 */
#include "controls/KolvarGainMeter.h"

#include "controls/PanelArtwork.h"

#include <algorithm>

namespace
{
constexpr float designWidth = 181.0f;
constexpr float designHeight = 119.0f;

// Rounds to whole levels, e.g. 0.3 gives 51, 1.2 gives 204 and 6.0 gives 1021.
int thresholdFor (float k) { return (int) std::round (k * 87.0f * 310.0f / 158.5f); }
} // namespace

const std::vector<KolvarGainMeter::LedSpot>& KolvarGainMeter::getLedSpots()
{
    // Thresholds rise along the list, so the lit pairs are always the first ones; show and paint
    // depend on this.
    static const std::vector<LedSpot> spots {
        { thresholdFor (0.3f), 30.5f, 108.5f }, { thresholdFor (0.6f), 22.5f, 99.5f },
        { thresholdFor (0.9f), 15.5f, 90.5f },  { thresholdFor (1.2f), 10.5f, 81.0f },
        { thresholdFor (1.5f), 6.5f, 71.5f },   { thresholdFor (1.8f), 4.5f, 61.5f },
        { thresholdFor (2.1f), 4.5f, 51.5f },   { thresholdFor (2.4f), 6.5f, 41.5f },
        { thresholdFor (3.0f), 10.5f, 32.0f },  { thresholdFor (3.6f), 15.5f, 22.5f },
        { thresholdFor (4.8f), 22.5f, 13.5f },  { thresholdFor (6.0f), 30.5f, 4.5f },
    };
    return spots;
}

int KolvarGainMeter::countLitPairs (int level) noexcept
{
    const auto& spots = getLedSpots();
    // For example, level 300 reaches 51, 102, 153, 204 and 255 but not 306, so it lights 5 pairs.
    return (int) std::count_if (spots.begin(), spots.end(),
                                [level] (const LedSpot& spot) { return level >= spot.threshold; });
}

KolvarGainMeter::KolvarGainMeter (juce::AudioParameterBool* expanderModeParameter)
    : ledSpots (getLedSpots()),
      expanderMode (expanderModeParameter)
{
    if (expanderMode != nullptr)
        expanderAttachment = std::make_unique<juce::ParameterAttachment> (*expanderMode, [this] (float)
                                                                          { repaintPairs (0, shownPairs); });

    useArtworkSet (PanelArtwork::chooseSetForChosenSize());
}

void KolvarGainMeter::useArtworkSet (int setPercent)
{
    // The same set keeps the decoded images.
    if (setPercent == artworkSet)
        return;

    artworkSet = setPercent;
    // Cleared images make the next paint load the new set's.
    unlit = litRed = litBlue = {};
    repaint();
}

void KolvarGainMeter::loadLedImages()
{
    unlit = PanelArtwork::load ("led_OFF_png", artworkSet);
    litRed = PanelArtwork::load ("led_ON_png", artworkSet);
    litBlue = PanelArtwork::load ("led_ON_blue_png", artworkSet);
}

KolvarGainMeter::~KolvarGainMeter()
{
    // Set first, so a step reached during destruction does nothing.
    destroying = true;
    stopTimer();
    cancelPendingUpdate();
}

void KolvarGainMeter::setLevel (int level)
{
    auto changesTheLeds = false;

    {
        const juce::ScopedLock scopedLock (lock);
        const auto litBefore = countLitPairs (displayedLevel);
        const auto litAfter = countLitPairs (level);

        // A rise shows at once and cancels any fall in progress. The first reading above the
        // starting -100 takes this path.
        if (level > displayedLevel)
        {
            displayedLevel = targetLevel = level;
            rampStepsLeft = 0;
            changesTheLeds = litAfter != litBefore;
        }
        else if (level != targetLevel)
        {
            targetLevel = level;
            changesTheLeds = litAfter != litBefore;

            // A fall that darkens no LED has nothing to draw: it ends at once.
            if (releaseSteps > 0 && changesTheLeds)
            {
                rampStepsLeft = releaseSteps;
                // From 300 down to 100 in two steps: the step is -100, advanceFall shows 200, and
                // the last step sets exactly 100. Any rounding loss from the integer division is
                // dropped there.
                rampStep = (level - displayedLevel) / releaseSteps;
            }
            else
            {
                displayedLevel = level;
                rampStepsLeft = 0;
            }
        }
    }

    // Kept even when no LED changes, so getControlValue reports the newest reading.
    lastLevel = level;

    if (!changesTheLeds)
        return;

    triggerAsyncUpdate();

    // On the message thread the update runs now, so a rise is drawn before setLevel returns.
    if (juce::MessageManager::existsAndIsCurrentThread())
        handleUpdateNowIfNeeded();
}

int KolvarGainMeter::getControlValue() const { return lastLevel; }

int KolvarGainMeter::getControlId() const { return id; }

KolvarGainMeter::Step KolvarGainMeter::advanceFall()
{
    const juce::ScopedLock scopedLock (lock);

    if (rampStepsLeft == 0)
        return { displayedLevel, false };

    // The last step jumps to the target instead of adding the step again.
    if (--rampStepsLeft > 0)
        displayedLevel += rampStep;
    else
        displayedLevel = targetLevel;

    return { displayedLevel, rampStepsLeft > 0 };
}

void KolvarGainMeter::step()
{
    if (destroying)
        return;

    const auto next = advanceFall();
    show (countLitPairs (next.level));

    // The first step of a fall comes from the async update and starts the timer. The timer stops
    // once the fall is drawn.
    if (!next.falling)
        stopTimer();
    else if (!isTimerRunning())
        startTimer (fallStepMs);
}

void KolvarGainMeter::timerCallback() { step(); }

void KolvarGainMeter::handleAsyncUpdate() { step(); }

void KolvarGainMeter::show (int pairs)
{
    if (pairs == shownPairs)
        return;

    // Only the pairs between the old and new counts are repainted: going from 5 to 3 repaints
    // pairs 3 and 4.
    repaintPairs (std::min (pairs, shownPairs), std::max (pairs, shownPairs));
    shownPairs = pairs;
}

void KolvarGainMeter::repaintPairs (int first, int end)
{
    for (auto index = first; index < end; ++index)
        for (const auto mirrored : { false, true })
            repaint (getLedBounds (ledSpots[(size_t) index], mirrored).getSmallestIntegerContainer().expanded (1));
}

juce::Rectangle<float> KolvarGainMeter::getLedBounds (const LedSpot& spot, bool mirrored) const
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto ledWidth = width * 0.08287293f;
    const auto ledHeight = height * 0.12605043f;
    // The spot plus 3 design units is the LED's centre, scaled to the component. Mirroring
    // reflects it across the vertical centre line.
    const auto centreX = (spot.x + 3.0f) / designWidth * width;
    const auto top = (spot.y + 3.0f) / designHeight * height - ledHeight * 0.5f;
    return { (mirrored ? width - centreX : centreX) - ledWidth * 0.5f, top, ledWidth, ledHeight };
}

void KolvarGainMeter::paint (juce::Graphics& g)
{
    // Images were cleared by useArtworkSet or never loaded, so they are loaded here.
    if (!unlit.isValid())
        loadLedImages();

    const auto& lit = expanderMode != nullptr && expanderMode->get() ? litBlue : litRed;

    for (size_t index = 0; index < ledSpots.size(); ++index)
    {
        for (const auto mirrored : { false, true })
        {
            const auto bounds = getLedBounds (ledSpots[index], mirrored);

            // LEDs outside the area being repainted are skipped.
            if (g.clipRegionIntersects (bounds.getSmallestIntegerContainer()))
                g.drawImage ((int) index < shownPairs ? lit : unlit, bounds);
        }
    }
}
