#include "editor/services/VeltLookAndFeel.h"

#include "editor/services/EditorTypeface.h"

namespace
{
const juce::Colour disabledGrey (0x80808080);
const juce::Colour knobShade (0x40000000);
}

VeltLookAndFeel::VeltLookAndFeel()
{
    if (auto typeface = EditorTypeface::createDefault())
        setDefaultSansSerifTypeface (typeface);
}

int VeltLookAndFeel::getDefaultScrollbarWidth()
{
    return 24;
}

juce::Font VeltLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    if (buttonHeight >= 40)
        return juce::Font (28.0f);

    return juce::Font (juce::jmin (0.6f * (float) buttonHeight, 16.0f));
}

juce::Font VeltLookAndFeel::getPopupMenuFont()
{
    return juce::Font (30.0f);
}

void VeltLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto r0 = (float) juce::jmin (width / 2, height / 2);
    const auto cx = (float) x + 0.5f * (float) width;
    const auto cy = (float) y + 0.5f * (float) height;
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    const auto enabled = slider.isEnabled();
    const auto hover = enabled && slider.isMouseOverOrDragging();
    const auto fill = enabled ? slider.findColour (juce::Slider::thumbColourId).withAlpha (hover ? 1.0f : 0.7f)
                              : disabledGrey;

    if (r0 <= 2.1f)
    {
        // A knob only a few pixels wide: a ring with a pointer over the whole half size,
        // since two pixels of margin would leave nothing to draw.
        const auto d = 2.0f * r0;
        juce::Path p;
        p.addEllipse (-0.4f * d, -0.4f * d, 0.8f * d, 0.8f * d);
        juce::PathStrokeType (0.1f * d).createStrokedPath (p, p);
        p.addLineSegment ({ 0.0f, 0.0f, 0.0f, -r0 }, 0.2f * d);
        g.setColour (fill);
        g.fillPath (p, juce::AffineTransform::rotation (angle).translated (cx, cy));
        return;
    }

    const auto r = r0 - 2.0f;
    const juce::Rectangle<float> knob (cx - r, cy - r, 2.0f * r, 2.0f * r);
    const auto innerProportion = hover ? 0.8f : 0.85f;

    juce::Path arc;
    arc.addPieSegment (knob, rotaryStartAngle, angle, innerProportion);
    g.setColour (fill);
    g.fillPath (arc);

    const auto text = getSliderValueText (slider);

    g.setColour (knobShade);
    g.fillEllipse ((float) x, (float) y, (float) width, (float) height);

    const auto boxWidth = slider.getTextBoxWidth();
    const auto boxHeight = slider.getTextBoxHeight();
    g.setFont (juce::Font ((float) boxHeight));
    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId).withAlpha (hover ? 1.0f : 0.7f));
    g.drawText (text, (width - boxWidth) / 2, (height - boxHeight) / 2, boxWidth, boxHeight,
                juce::Justification::centred, true);

    juce::Path outline;
    outline.addPieSegment (knob, rotaryStartAngle, rotaryEndAngle, innerProportion);
    g.setColour (enabled ? slider.findColour (juce::Slider::rotarySliderOutlineColourId) : disabledGrey);
    g.strokePath (outline, juce::PathStrokeType (! enabled ? 0.3f : (hover ? 2.0f : 1.2f)));
}

int VeltLookAndFeel::getTabButtonBestWidth (juce::TabBarButton& button, int)
{
    for (auto* parent = button.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* bar = dynamic_cast<juce::TabbedButtonBar*> (parent))
            return bar->getWidth() / juce::jmax (1, bar->getNumTabs());

    return 120;
}

void VeltLookAndFeel::drawTabButtonText (juce::TabBarButton& button, juce::Graphics& g, bool, bool)
{
    g.setFont (juce::Font ((float) juce::jlimit (10, 20, button.getHeight() - 3)));
    g.setColour (button.findColour (juce::TabbedButtonBar::tabTextColourId));
    g.drawFittedText (button.getButtonText(),
                      { 4, 4, juce::jmax (0, button.getWidth() - 8), juce::jmax (0, button.getHeight() - 8) },
                      juce::Justification::centred, 1);
}

juce::String VeltLookAndFeel::getSliderValueText (juce::Slider& slider)
{
    return slider.getTextFromValue (slider.getValue());
}

juce::String VeltLookAndFeelHz::getSliderValueText (juce::Slider& slider)
{
    const auto v = slider.getValue();

    if (v < 1000.0)
        return VeltLookAndFeel::getSliderValueText (slider);

    return juce::String (v * 0.001, v >= 10000.0 ? 1 : 2) + "k";
}

juce::String VeltLookAndFeelBpm::getSliderValueText (juce::Slider& slider)
{
    // The beat knobs range over the table; a value outside it (a knob given another
    // range) shows the nearest end instead of reading past the table.
    const auto last = (double) beatDivisionNames.size() - 1.0;
    const auto index = (size_t) juce::jlimit (0.0, last, slider.getValue());
    return beatDivisionNames[index];
}

juce::String VeltLookAndFeelSec::getSliderValueText (juce::Slider& slider)
{
    const auto v = slider.getValue();

    if (v < 1.0)
        return juce::String ((int) (v * 1000.0)) + "ms";

    if (v < 10.0)
        return juce::String (v, 2) + "s";

    if (v < 100.0)
        return juce::String (v, 1) + "s";

    return VeltLookAndFeel::getSliderValueText (slider) + "s";
}
