#include "editor/pages/IphoneEditorFrames.h"

#include "editor/pages/IphoneAmpEgEditors.h"
#include "editor/pages/IphoneEffectEditors.h"
#include "editor/pages/IphoneExciterEditor.h"
#include "editor/pages/IphoneFilterEditors.h"
#include "editor/pages/IphoneLfoEditor.h"
#include "editor/pages/IphoneMasterEditor.h"
#include "editor/pages/IphoneModEditor.h"
#include "editor/pages/IphoneOscEditor.h"
#include "editor/pages/IphonePitchGlideEditor.h"

IphoneOscEditorFrame::IphoneOscEditorFrame (VeltAudioProcessor& processorToUse)
    : IphoneEditorFrameBase (processorToUse)
{
    for (int n = 0; n < 4; ++n)
        addPage (new IphoneOscEditor (processor, this, n));

    addPage (new IphonePitchGlideEditor (processor, this));
    showPage (0, false);
}

IphoneFilterEditorFrame::IphoneFilterEditorFrame (VeltAudioProcessor& processorToUse)
    : IphoneEditorFrameBase (processorToUse)
{
    for (int n = 0; n < 2; ++n)
        addPage (new IphoneFilterEditor (processor, this, n));

    addPage (new IphoneFilter3Editor (processor, this));
    addPage (new IphoneRoutingEditor (processor, this));
    showPage (0, false);
}

IphoneAmpEditorFrame::IphoneAmpEditorFrame (VeltAudioProcessor& processorToUse)
    : IphoneEditorFrameBase (processorToUse)
{
    addPage (new IphoneAmpEditor (processor, this));
    showPage (0, false);
}

IphoneEgLfoEditorFrame::IphoneEgLfoEditorFrame (VeltAudioProcessor& processorToUse)
    : IphoneEditorFrameBase (processorToUse)
{
    for (int n = 0; n < 4; ++n)
        addPage (new IphoneEgEditor (processor, this, n));

    addPage (new IphoneLfoEditor (processor, this));
    showPage (0, false);
}

IphoneModEditorFrame::IphoneModEditorFrame (VeltAudioProcessor& processorToUse)
    : IphoneEditorFrameBase (processorToUse)
{
    for (int k = 0; k < 8; k += 2)
        addPage (new IphoneModEditor (processor, this, k));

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
