/*
 * Makes the sheet when run is called, then opens an asynchronous save dialog. The chosen file
 * receives the picture and the text. The command owns both the sheet and the dialog, and each run
 * replaces them.
 */
#include "editor/RecallSheetCommand.h"

#include "plugin/KolvarControlAudioProcessor.h"

RecallSheetCommand::RecallSheetCommand (KolvarControlAudioProcessor& processorToDescribe)
    : processor (processorToDescribe)
{
}

RecallSheetCommand::~RecallSheetCommand() = default;

void RecallSheetCommand::run()
{
    // The sheet is made before the dialog opens, so it shows the instance as it was when the
    // command ran, not when a file is picked.
    sheet = std::make_unique<RecallSheet> (processor, RecallSheet::describe (processor));

    const auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    fileChooser = std::make_unique<juce::FileChooser> ("Recall Sheet",
                                                       folder.getChildFile (sheet->getDefaultFileName()), "*.png");

    // The dialog belongs to this command: when the editor closes, it goes, and calls nothing.
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                                  juce::FileBrowserComponent::warnAboutOverwriting,
                              [this] (const juce::FileChooser& chooser) { fileChosen (chooser.getResult()); });
}

void RecallSheetCommand::fileChosen (const juce::File& file)
{
    // A cancelled dialog gives a file with no name.
    if (file.getFileName().isEmpty() || sheet == nullptr)
        return;

    const auto pictureFile = RecallSheet::getPictureFileFor (file);

    // Only a failure is shown; a successful write gives no message.
    if (const auto problem = sheet->writeTo (pictureFile); problem.isNotEmpty())
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, failureTitle, problem);
}
