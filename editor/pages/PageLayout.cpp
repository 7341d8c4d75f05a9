#include "editor/pages/PageLayout.h"

namespace
{
constexpr float titleHeight = 24.0f;
constexpr float captionHeight = 15.0f;

ControlLayout label (ControlKind kind, juce::String text, Place place, juce::Justification justification)
{
    ControlLayout control;
    control.kind = kind;
    control.text = std::move (text);
    control.place = place;
    control.justification = justification;
    control.colour = pageTextColour;
    return control;
}

/** A copy of control with one member set. */
template <typename Member>
ControlLayout changed (const ControlLayout& control, Member ControlLayout::*member, Member value)
{
    auto copy = control;
    copy.*member = std::move (value);
    return copy;
}
}

ControlLayout ControlLayout::untranslated() const
{
    return changed (*this, &ControlLayout::translated, false);
}

ControlLayout ControlLayout::justified (juce::Justification newJustification) const
{
    return changed (*this, &ControlLayout::justification, newJustification);
}

ControlLayout ControlLayout::withFont (float height, LabelWeight newWeight) const
{
    return changed (changed (*this, &ControlLayout::fontHeight, height), &ControlLayout::weight, newWeight);
}

ControlLayout ControlLayout::withColour (juce::uint32 newColour) const
{
    return changed (*this, &ControlLayout::colour, newColour);
}

ControlLayout ControlLayout::withValueText (ValueText newValueText) const
{
    return changed (*this, &ControlLayout::valueText, newValueText);
}

//==============================================================================
PageLayout& PageLayout::add (ControlLayout control)
{
    controls.push_back (std::move (control));
    return *this;
}

juce::Font PageLayout::fontFor (const ControlLayout& control) const
{
    const auto isTitle = control.kind == ControlKind::title;
    const auto height = control.fontHeight > 0.0f ? control.fontHeight : (isTitle ? titleHeight : captionHeight);
    auto bold = control.weight == LabelWeight::bold;

    if (control.weight == LabelWeight::fromPage)
        bold = isTitle && labels == LabelStyle::styled;

    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
}

//==============================================================================
namespace PageControls
{
ControlLayout title (juce::String text, Place place)
{
    return label (ControlKind::title, std::move (text), place, juce::Justification::centredLeft);
}

ControlLayout caption (juce::String text, Place place)
{
    return label (ControlKind::caption, std::move (text), place, juce::Justification::centred);
}

ControlLayout knob (int parameter, Place place, KnobRange range, juce::uint32 thumbColour)
{
    ControlLayout control;
    control.kind = ControlKind::knob;
    control.parameter = parameter;
    control.place = place;
    control.range = range;
    control.colour = thumbColour;
    return control;
}

ControlLayout toggle (juce::String text, int parameter, Place place)
{
    ControlLayout control;
    control.kind = ControlKind::toggle;
    control.text = std::move (text);
    control.parameter = parameter;
    control.place = place;
    control.colour = pageTextColour;
    return control;
}

ControlLayout choiceBox (int parameter, Place place, juce::Justification textJustification, juce::StringArray placeholders)
{
    ControlLayout control;
    control.kind = ControlKind::choiceBox;
    control.parameter = parameter;
    control.place = place;
    control.justification = textJustification;
    control.items = std::move (placeholders);
    return control;
}

ControlLayout filmStrip (juce::String imageName, int frames, int parameter, Place place)
{
    ControlLayout control;
    control.kind = ControlKind::filmStrip;
    control.image = std::move (imageName);
    control.frames = frames;
    control.parameter = parameter;
    control.place = place;
    return control;
}

ControlLayout led (juce::uint32 litColour, Place place)
{
    ControlLayout control;
    control.kind = ControlKind::led;
    control.colour = litColour;
    control.place = place;
    return control;
}
}
