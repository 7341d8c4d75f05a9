#pragma once

#include "editor/pages/IphoneEditorFrameBase.h"

// The carousels of the compact root's tabs: each creates its pages, in carousel order, with
// itself as their flick listener, and shows the first.

/** OSC: the four oscillator pages, then PITCH/GLIDE. */
class IphoneOscEditorFrame : public IphoneEditorFrameBase
{
public:
    explicit IphoneOscEditorFrame (VeltAudioProcessor& processor);
};

/** FLT: FILTER 1, FILTER 2, FILTER 3, ROUTING. */
class IphoneFilterEditorFrame : public IphoneEditorFrameBase
{
public:
    explicit IphoneFilterEditorFrame (VeltAudioProcessor& processor);
};

/** AMP: the amplifier page alone. */
class IphoneAmpEditorFrame : public IphoneEditorFrameBase
{
public:
    explicit IphoneAmpEditorFrame (VeltAudioProcessor& processor);
};

/** EG/LFO: EG 1 to EG 4, then the LFO page. */
class IphoneEgLfoEditorFrame : public IphoneEditorFrameBase
{
public:
    explicit IphoneEgLfoEditorFrame (VeltAudioProcessor& processor);
};

/** MOD: the pages of slots 1-2, 3-4, 5-6 and 7-8. */
class IphoneModEditorFrame : public IphoneEditorFrameBase
{
public:
    explicit IphoneModEditorFrame (VeltAudioProcessor& processor);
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
