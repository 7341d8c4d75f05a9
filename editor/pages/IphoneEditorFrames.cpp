#include "editor/pages/IphoneEditorFrames.h"

#include "editor/pages/IphoneEffectEditors.h"
#include "editor/pages/IphoneExciterEditor.h"
#include "editor/pages/IphoneMasterEditor.h"
#include "editor/pages/IphoneOscEditor.h"

IphoneOscEditorFrame::IphoneOscEditorFrame (VeltAudioProcessor& processorToUse)
    : IphoneEditorFrameBase (processorToUse)
{
    for (int n = 0; n < 4; ++n)
        addPage (new IphoneOscEditor (processor, this, n));

    showPage (0, false);
}

IphoneMasterEditorFrame::IphoneMasterEditorFrame (VeltAudioProcessor& processorToUse)
    : IphoneEditorFrameBase (processorToUse)
{
    addPage (new IphoneMasterEditor (processor, this));
    showPage (0, false);
}

IphoneFxEditorFrame::IphoneFxEditorFrame (VeltAudioProcessor& processorToUse)
    : IphoneEditorFrameBase (processorToUse)
{
    addPage (new IphoneExciterEditor (processor, this));
    addPage (new IphonePhaserEditor (processor, this));
    addPage (new IphoneChorusEditor (processor, this));
    addPage (new IphoneDelayEditor (processor, this, 0));
    addPage (new IphoneDelayEditor (processor, this, 1));
    addPage (new IphoneReverbEditor (processor, this));
    showPage (0, false);
}
