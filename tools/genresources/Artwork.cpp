#include "Artwork.h"

namespace Artwork
{
std::vector<Picture> drawAll()
{
    using VeltResources::ButtonState;

    std::vector<Picture> pictures {
        { VeltResources::unipolarMeterStrip, drawMeterStrip (false) },
        { VeltResources::bipolarMeterStrip, drawMeterStrip (true) },
        { VeltResources::trashIcon, drawTrashIcon() },
        { VeltResources::routingPicture, drawRoutingPicture() },
    };

    for (const auto* icon : VeltResources::buttonIcons)
        for (auto state : { ButtonState::normal, ButtonState::over, ButtonState::down })
            pictures.push_back ({ VeltResources::buttonImageName (icon, state), drawButtonIcon (icon, state) });

    return pictures;
}
}
