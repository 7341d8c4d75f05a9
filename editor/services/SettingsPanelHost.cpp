#include "editor/services/SettingsPanelHost.h"

// Defined here so that the interface's type information lives in one library: the pages find
// their host with a dynamic_cast.
SettingsPanelHost::~SettingsPanelHost() = default;
