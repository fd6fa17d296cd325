/*
 * Draws a recall sheet in its constructor, so its picture and text stay as they were at
 * construction and later changes to the processor do not reach them. drawPanel builds a hidden
 * editor on the processor and paints its panel into an RGB image below a header strip;
 * RecallSheetText lists the same parameter tree as text. describe gives the unit, the preset and
 * the current time that a sheet is made with. writeTo fills two temporary files through fill and
 * renames them only when both are complete.
 */
#include "editor/RecallSheet.h"

#include "controls/PanelArtwork.h"
#include "controls/PvnDropDownBox.h"
#include "editor/KolvarControlAudioProcessorEditor.h"
#include "editor/PanelLayout.h"
#include "editor/RecallSheetText.h"
#include "plugin/EditorChangeListener.h"
#include "plugin/KolvarControlAudioProcessor.h"

#include <functional>

namespace
{
constexpr int panelPercent = 100;
const juce::Colour headerColour { 0xff161719 };
const juce::Colour productColour { 0xffdedede };
const juce::Colour headerTextColour { 0xffd9d9d9 };

/** The sheet's editor is never shown, so the user can neither close it nor pick a unit in it. */
struct NoEditorCalls : public EditorChangeListener
{
    // Both calls do nothing, so the hidden editor reports nothing back through this listener.
    void editorClosing() override {}
    void hardwareSelected (const std::string&) override {}
};

/** Fills the temporary file through a stream, which is closed again on return; the reason it
    failed, or empty. */
juce::String fill (const juce::TemporaryFile& temporary, const std::function<bool (juce::OutputStream&)>& write)
{
    juce::FileOutputStream stream (temporary.getFile());

    // A file that cannot be opened returns its reason before the writer runs.
    if (stream.failedToOpen())
        return stream.getStatus().getErrorMessage();

    const auto written = write (stream);
    // Flushing pushes buffered bytes to disk, so an error in writing them shows in the status
    // checked next.
    stream.flush();

    // A stream error is reported even when the writer returned true.
    if (stream.getStatus().failed())
        return stream.getStatus().getErrorMessage();

    // The writer failed with no stream error: a general reason, since the stream gives none.
    return written ? juce::String() : juce::String ("the data could not be written");
}
} // namespace

RecallSheet::RecallSheet (KolvarControlAudioProcessor& processor, RecallSheetDescription sheetDescription)
    : description (std::move (sheetDescription))
{
    // Everything is drawn here, once.
    drawPanel (processor);
}

RecallSheetDescription RecallSheet::describe (const KolvarControlAudioProcessor& processor)
{
    auto presetName = processor.getCurrentPresetName();

    // Only a named preset gets the "*" mark; an unnamed one gets none even when modified.
    if (presetName.isNotEmpty() && processor.isPresetModified())
        presetName << "*";

    return { processor.getSelectedHardwareName(), presetName, juce::Time::getCurrentTime() };
}

// The overlay's relative top times the panel height: a relative top of 0.1 on a 600-high panel
// gives 60.
int RecallSheet::getTopStripHeight (int panelHeight)
{
    // Where the editor's overlay starts: the top strip's lower edge, rounded as the layout rounds.
    return juce::roundToInt (PanelLayout::toRelative (PanelLayout::loadingOverlay()).getY() * (float) panelHeight);
}

void RecallSheet::drawPanel (KolvarControlAudioProcessor& processor)
{
    // noCalls and hubAddress are declared before the editor, so they outlive the editor that holds
    // them.
    NoEditorCalls noCalls;
    juce::Value hubAddress; // the sheet's editor never changes the hub address
    const auto size = PanelArtwork::getWindowBounds (panelPercent);
    const auto topStrip = getTopStripHeight (size.getHeight());

    // As far as this editor knows, a unit is held: it shows no overlay.
    KolvarControlAudioProcessorEditor editor (processor, processor.getPresetHandler(), noCalls,
                                              processor.getParameterTree(),
                                              HardwareView { {}, {}, HardwareView::Status::unitHeld }, hubAddress,
                                              size.getWidth(), size.getHeight(), {}, false);
    // The 100 % artwork, matching the bounds taken for the same percentage.
    editor.useArtworkSet (panelPercent);

    // The header strip takes the place of the editor's top strip.
    picture = juce::Image (juce::Image::RGB, size.getWidth(), headerHeight + size.getHeight() - topStrip, true);
    {
        // For a 600-high panel with a 60-high top strip, the image is 30 + 600 - 60 = 570 high.
        // The context is scoped so that it is gone before the image is used.
        juce::Graphics g (picture);
        // With headerHeight 30 and topStrip 60 the origin moves up by 30: the editor's row 60
        // lands on picture row 30, and its rows 30 to 60 fall under the header.
        g.setOrigin ({ 0, headerHeight - topStrip });
        editor.paintPanel (g);
        // setOrigin moves the origin relative to where it already is, so this undoes the shift.
        // The header is drawn after the panel so that it covers what is left of the top strip.
        g.setOrigin ({ 0, topStrip - headerHeight });
        drawHeader (g);
    }

    text = RecallSheetText::make (description, processor.getParameterTree());
}

void RecallSheet::drawHeader (juce::Graphics& g) const
{
    // The header spans the picture's full width at its top; 12 pixels are kept clear at each side.
    auto area = juce::Rectangle<int> (picture.getWidth(), headerHeight);
    g.setColour (headerColour);
    g.fillRect (area);
    area.reduce (12, 0);

    g.setColour (productColour);
    g.setFont (juce::Font (17.0f, juce::Font::bold));
    // Left to right: the product in 150 pixels, the unit in 360 and the preset in what remains;
    // the time takes 150 at the right edge. Text that is too long ends in an ellipsis.
    g.drawText (JucePlugin_Name, area.removeFromLeft (150), juce::Justification::centredLeft, true);

    g.setColour (headerTextColour);
    g.setFont (juce::Font (14.0f));
    g.drawText (description.getTimeText(), area.removeFromRight (150), juce::Justification::centredRight, true);
    g.drawText ("Unit: " + description.getUnitText(), area.removeFromLeft (360), juce::Justification::centredLeft,
                true);
    g.drawText ("Preset: " + description.presetName, area, juce::Justification::centredLeft, true);
}

juce::String RecallSheet::getDefaultFileName() const
{
    juce::StringArray parts;

    // The modified mark is dropped, then the last of the pieces that splitPath returns is used:
    // "Factory/Drums/Kick Tight*" gives "Kick Tight". A name with nothing left after trimming adds
    // no part.
    if (const auto presetPieces = splitPath (description.presetName.trimCharactersAtEnd ("*")); !presetPieces.isEmpty())
        if (const auto name =
                presetPieces[presetPieces.size() - 1].trimCharactersAtStart ("-. ").trimCharactersAtEnd ("-. ");
            name.isNotEmpty())
            parts.add (name);

    // Without a unit, no "no unit" part appears in the name.
    if (!description.unitName.empty())
        parts.add (description.getUnitText());

    parts.add (description.time.formatted ("%Y-%m-%d"));
    // createLegalFileName removes the characters that a file name cannot hold.
    return juce::File::createLegalFileName (parts.joinIntoString (" - ")) + ".png";
}

juce::File RecallSheet::getTextFileFor (const juce::File& pictureFile)
{
    // The extension is replaced: "Kick.png" gives "Kick.txt".
    return pictureFile.withFileExtension (".txt");
}

juce::File RecallSheet::getPictureFileFor (const juce::File& namedFile)
{
    // "Kick" gives "Kick.png", and "Kick.jpg" gives "Kick.jpg.png".
    return namedFile.hasFileExtension (".png") ? namedFile
                                               : namedFile.getSiblingFile (namedFile.getFileName() + ".png");
}

juce::String RecallSheet::writeTo (const juce::File& pictureFile) const
{
    // Each temporary sits beside its target as a hidden file. A TemporaryFile deletes its file
    // when it is destroyed, so an early return removes whatever was half written.
    const juce::TemporaryFile pictureTemporary (pictureFile, juce::TemporaryFile::useHiddenFile);
    const juce::TemporaryFile textTemporary (getTextFileFor (pictureFile), juce::TemporaryFile::useHiddenFile);

    auto problem = fill (pictureTemporary, [this] (juce::OutputStream& stream)
                         { return juce::PNGImageFormat().writeImageToStream (picture, stream); });

    // The text is written only after the picture succeeded.
    if (problem.isEmpty())
        problem = fill (textTemporary,
                        [this] (juce::OutputStream& stream) { return stream.writeText (text, false, false, nullptr); });

    if (problem.isNotEmpty())
        return "The recall sheet could not be written to " + pictureFile.getParentDirectory().getFullPathName() + ": " +
               problem + ".";

    // Both are complete: only now do they take their names.
    for (const auto* temporary : { &pictureTemporary, &textTemporary })
        if (!temporary->overwriteTargetFileWithTemporary())
            return "The recall sheet could not be saved as " + temporary->getTargetFile().getFullPathName() + ".";

    // Empty means that both files now have their names.
    return {};
}
