#pragma once

#include "lists/CommunityListBase.h"

/** The community list of the compact program list: a small search field that docks the
    on-screen keyboard on the current root, a clear button and OK and Cancel; the list takes
    the keyboard focus. [message thread] */
class IphoneCommunityListComponent : public CommunityListBase
{
public:
    /** close replaces the editor's showProgramList (false, false), for a host that owns the
        list itself. */
    explicit IphoneCommunityListComponent (VeltAudioProcessor& processor, ProgramSelection::Close close = {});

    static const CommunityListLayout layout;
};
