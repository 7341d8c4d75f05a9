#pragma once

#include "editor/pages/IphoneEditorBase.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

/*  The desktop root's layout as data: the section cards, the three tab groups, the header and
    footer labels, knobs and meters, and the icon buttons. MacCardComponent builds them in the
    order given here, which is also their z-order. The root is 1752 x 960; places counted from
    the centre use c = width / 2. */
namespace MacCardLayout
{
inline constexpr int width = 1752;
inline constexpr int height = 960;

/** Builds one section page for the processor, with no flick listener. */
using PageFactory = std::function<std::unique_ptr<IphoneEditorBase> (VeltAudioProcessor&)>;

/** A section page at (16 + 576 column, 104 + 152 row, 568, 143). */
struct Card
{
    int column, row;
    PageFactory make;

    juce::Rectangle<int> bounds() const noexcept { return { 16 + 576 * column, 104 + 152 * row, 568, 143 }; }
};

/** The twelve cards, column by column, each column from the top. */
std::vector<Card> cards();

struct Tab
{
    const char* name;
    PageFactory make;
};

/** A tab group of column column: 568 x 173 at y 712, a page over a 30-pixel tab bar. */
juce::Rectangle<int> groupBounds (int column) noexcept;
inline constexpr int tabBarDepth = 30;
inline constexpr juce::uint32 tabColour = 0xFFD3D3D3;

/** PITCH/GLIDE and ROUTING, under column 0. */
std::vector<Tab> pitchRoutingTabs();

/** EXCITER and the five effects in chain order, under column 1. */
std::vector<Tab> effectTabs();

/** LFO and the four pages of modulation slot pairs, under column 2. */
std::vector<Tab> lfoModTabs();

/** The names that find the effects of effect tabs 1 to 5 among the processor's effects. */
inline constexpr std::array<const char*, 5> effectNames { "VELT Phaser", "VELT Chorus", "VELT Delay1", "VELT Delay2",
                                                          "VELT Reverb" };

/** The rows of header() in table order. */
enum class Row
{
    title,
    eqLowKnob,
    subtitle,
    eqLowCaption,
    eqHighKnob,
    eqHighCaption,
    tuneKnob,
    tuneCaption,
    volumeKnob,
    volumeCaption,
    programName,
    programNumber,
    version,
    breathMeterCaption,
    breathMeter,
    glideMeterCaption,
    glideMeter,
    pitchBendMeterCaption,
    pitchBendMeter,
    meterHeading,
    vibratoMeterCaption,
    vibratoMeter,
    rawVibratoMeterCaption,
    rawVibratoMeter,
    breathResponseKnob,
    breathResponseCaption,
    analogKnob,
    analogCaption,
    numRows
};

inline constexpr int numRows = (int) Row::numRows;

/** The labels, the six master knobs (in their binding order) and the five meters. */
PageLayout header();

/** The icon buttons, in their row from left to right. */
enum class Icon
{
    previous,
    next,
    list,
    info,
    importProgram,
    exportProgram,
    write,
    upload,
    settings,
    numIcons
};

inline constexpr size_t numIcons = (size_t) Icon::numIcons;

/** The button's image name in VeltResources::buttonIcons. */
const char* iconName (Icon icon) noexcept;

/** 40 x 40 at (c - 276 + 56 icon, 24): one row with a pitch of 56. */
juce::Rectangle<int> iconBounds (Icon icon, int rootWidth) noexcept;

/** The footer's fixed widgets. */
inline const juce::Rectangle<int> keyboardBounds { 48, 896, 744, 64 };
inline const juce::Rectangle<int> visualiserBounds { 832, 896, 456, 64 };
inline const juce::Rectangle<int> octaveUpBounds { 792, 896, 32, 64 };
inline const juce::Rectangle<int> octaveDownBounds { 16, 896, 32, 64 };

/** The painted background: the root, the frame behind the program number and name. */
inline constexpr juce::uint32 background = 0xFF242424;
inline constexpr juce::uint32 frameFill = 0xFF000000;
inline constexpr juce::uint32 frameOutline = 0xFFC0C0C0;
inline const juce::Rectangle<float> programFrame { 130.0f, 24.0f, 458.0f, 40.0f };
}
