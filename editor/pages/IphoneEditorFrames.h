#pragma once

#include "editor/pages/IphoneEditorFrameBase.h"

// The carousels of the compact root's tabs: each creates its pages, in carousel order, with
// itself as their flick listener, and shows the first.

/** OSC: the four oscillator pages. */
class IphoneOscEditorFrame : public IphoneEditorFrameBase
{
public:
    explicit IphoneOscEditorFrame (VeltAudioProcessor& processor);
};

/** MASTER: the master page alone. */
class IphoneMasterEditorFrame : public IphoneEditorFrameBase
{
public:
    explicit IphoneMasterEditorFrame (VeltAudioProcessor& processor);
};

/** FX: the exciter page, then the effects in chain order: phaser, chorus, delay 1 and 2, reverb. */
class IphoneFxEditorFrame : public IphoneEditorFrameBase
{
public:
    explicit IphoneFxEditorFrame (VeltAudioProcessor& processor);
};
