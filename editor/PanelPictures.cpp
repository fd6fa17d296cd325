/*
 * Loads the background and the switch pictures of one artwork set, then hands each switch the
 * three pictures of its states, chosen by its placement.
 */
#include "editor/PanelPictures.h"

#include "controls/PanelArtwork.h"

void PanelPictures::load (int artworkSet)
{
    const auto picture = [artworkSet] (const char* name)
    {
        return PanelArtwork::load (name, artworkSet);
    };
    background = picture ("background_png");
    smallOff = picture ("button_01off_png");
    smallDown = picture ("button_02down_png");
    smallOn = picture ("button_03on_png");
    smallOnBlue = picture ("button_04onblue_png");
    bigOff = picture ("buttonbig_01off_png");
    bigDown = picture ("buttonbig_02down_png");
    bigOn = picture ("buttonbig_03on_png");
}

// The switch keeps pointers to these members, so a later load changes what it draws without
// another call; parameter 5 gets the blue on picture.
void PanelPictures::giveTo (PvnToggleButton& button, const PanelLayout::Switch& placement) const
{
    if (placement.big)
        button.setImages (&bigOff, &bigDown, &bigOn);
    else
        button.setImages (&smallOff, &smallDown, placement.parameter == 5 ? &smallOnBlue : &smallOn);
}
