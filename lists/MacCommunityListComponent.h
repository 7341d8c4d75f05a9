#pragma once

#include "lists/CommunityListBase.h"

/** The community list of the desktop program list panel's "Community" tab: a search field
    across the top, no OK or Cancel (the panel's close button cancels). [message thread] */
class MacCommunityListComponent : public CommunityListBase
{
public:
    explicit MacCommunityListComponent (VeltAudioProcessor& processor);

    static const CommunityListLayout layout;
};
