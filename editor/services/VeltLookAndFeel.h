#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** Tempo divisions by the beat knob's value, longest first: "." marks a dotted
    value, "T" a triplet. */
inline constexpr std::array<const char*, 23> beatDivisionNames {
    "4/1",  "3/1",  "2/1",   "1/1",  "1/2.",  "1/2",  "1/4.",  "1/2T",
    "1/4",  "1/8.", "1/4T",  "1/8",  "1/16.", "1/8T", "1/16",  "1/32.",
    "1/16T", "1/32", "1/64.", "1/32T", "1/64", "1/64T", "1/128"
};

/** The product look-and-feel: the embedded typeface as default sans-serif, knobs
    that draw their value text inside themselves, larger scroll bars, button, menu and
    tab fonts, and tabs that share their bar's width. [message thread] */
class VeltLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VeltLookAndFeel();

    int getDefaultScrollbarWidth() override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getPopupMenuFont() override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
    int getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth) override;
    void drawTabButtonText (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown) override;

    /** The text a knob shows inside itself: the slider's own value text. */
    virtual juce::String getSliderValueText (juce::Slider& slider);
};

/** Frequencies: "1.50k" from 1000 up, the slider's own text below. */
class VeltLookAndFeelHz : public VeltLookAndFeel
{
public:
    juce::String getSliderValueText (juce::Slider& slider) override;
};

/** Tempo divisions by name. */
class VeltLookAndFeelBpm : public VeltLookAndFeel
{
public:
    juce::String getSliderValueText (juce::Slider& slider) override;
};

/** Times: "250ms" below a second, then seconds with two, one or the slider's own decimals. */
class VeltLookAndFeelSec : public VeltLookAndFeel
{
public:
    juce::String getSliderValueText (juce::Slider& slider) override;
};
