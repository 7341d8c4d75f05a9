#pragma once

/** What a main component offers the settings pages it shows: it owns its open settings panel
    and closes it on request. The pages find it as their parent component; the main component
    implements it. Message thread only.
*/
class SettingsPanelHost
{
public:
    virtual ~SettingsPanelHost();

    /** Removes the open settings panel from this component's children, deletes it and forgets
        it; does nothing when no panel is open. The caller may be inside the panel: it must not
        touch the panel, or anything the panel owned, afterwards. */
    virtual void closeSettingsPanel() = 0;
};
