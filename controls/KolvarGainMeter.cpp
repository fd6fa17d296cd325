#include "controls/KolvarGainMeter.h"

#include "controls/PanelArtwork.h"

namespace
{
constexpr float designWidth = 181.0f;
constexpr float designHeight = 119.0f;

int thresholdFor (float k) { return (int) std::round (k * 87.0f * 310.0f / 158.5f); }
} // namespace

const std::vector<KolvarGainMeter::LedSpot>& KolvarGainMeter::getLedSpots()
{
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

KolvarGainMeter::KolvarGainMeter (juce::AudioParameterBool* expanderModeParameter)
    : ledSpots (getLedSpots()),
      expanderMode (expanderModeParameter)
{
    useArtworkSet (PanelArtwork::chooseSetForChosenSize());
    startTimer (2);
}

void KolvarGainMeter::useArtworkSet (int setPercent)
{
    if (setPercent == artworkSet)
        return;

    artworkSet = setPercent;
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
    destroying = true;
    stopTimer();
    cancelPendingUpdate();
}

void KolvarGainMeter::setLevel (int level)
{
    bool rose = false;

    {
        const juce::ScopedLock scopedLock (lock);

        if (level > displayedLevel)
        {
            displayedLevel = targetLevel = level;
            rampStepsLeft = 0;
            rose = true;
        }
        else if (level != targetLevel)
        {
            targetLevel = level;

            if (releaseSteps > 0)
            {
                rampStepsLeft = releaseSteps;
                rampStep = (level - displayedLevel) / releaseSteps;
            }
            else
            {
                displayedLevel = level;
                rampStepsLeft = 0;
            }
        }
    }

    lastLevel = level;

    if (rose)
        triggerAsyncUpdate();
}

int KolvarGainMeter::getControlValue() const { return lastLevel; }

int KolvarGainMeter::getControlId() const { return id; }

int KolvarGainMeter::advanceFall()
{
    const juce::ScopedLock scopedLock (lock);

    if (rampStepsLeft == 0)
        return targetLevel;

    if (--rampStepsLeft > 0)
        displayedLevel += rampStep;
    else
        displayedLevel = targetLevel;

    return displayedLevel;
}

void KolvarGainMeter::paint (juce::Graphics& g)
{
    const auto level = advanceFall();
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto ledWidth = width * 0.08287293f;
    const auto ledHeight = height * 0.12605043f;

    if (!unlit.isValid())
        loadLedImages();

    const auto& lit = expanderMode != nullptr && expanderMode->get() ? litBlue : litRed;

    for (const auto& spot : ledSpots)
    {
        const auto& image = level >= spot.threshold ? lit : unlit;
        const auto centreX = (spot.x + 3.0f) / designWidth * width;
        const auto top = (spot.y + 3.0f) / designHeight * height - ledHeight * 0.5f;

        g.drawImage (image, { centreX - ledWidth * 0.5f, top, ledWidth, ledHeight });
        g.drawImage (image, { width - centreX - ledWidth * 0.5f, top, ledWidth, ledHeight });
    }
}

void KolvarGainMeter::timerCallback()
{
    if (!destroying)
        repaint();
}

void KolvarGainMeter::handleAsyncUpdate()
{
    if (!destroying)
        repaint();
}
