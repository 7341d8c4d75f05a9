#pragma once

// The filter, routing, amplifier, envelope, LFO, modulation and pitch/glide pages as the tests
// expect them, typed from their descriptions rather than derived from the page code: per page
// class the controls in creation order with their kind, text and place, and per page instance
// the parameter of every control and the titles.

#include "editor/pages/IphoneAmpEgEditors.h"
#include "editor/pages/IphoneFilterEditors.h"
#include "editor/pages/IphoneLfoEditor.h"
#include "editor/pages/IphoneModEditor.h"
#include "editor/pages/IphonePitchGlideEditor.h"

#include <memory>
#include <vector>

namespace velt::test::pages
{
enum class PageClass
{
    filter,
    filter3,
    routing,
    amp,
    eg,
    lfo,
    mod,
    pitchGlide
};

struct ExpectedControl
{
    ControlKind kind;
    const char* text; // label or toggle text; nullptr for a title, whose text the instance gives
    Place place;
};

struct ExpectedPage
{
    const char* name;
    PageClass pageClass;
    int instance;
    std::vector<int> parameters; // per control in creation order; -1 unbound
    std::vector<juce::String> titles; // the title labels' texts in creation order
    bool titlesTranslated;            // false for the titles built with a number
};

struct ExpectedKnob
{
    double minimum, maximum, step;
    juce::uint32 thumb;
};

using PageControls::fixed;
using PageControls::fromCentre;

constexpr auto titleRow = ControlKind::title, captionRow = ControlKind::caption, knobRow = ControlKind::knob,
               toggleRow = ControlKind::toggle, boxRow = ControlKind::choiceBox, stripRow = ControlKind::filmStrip,
               ledRow = ControlKind::led;

inline const std::vector<ExpectedControl>& expectedControls (PageClass pageClass)
{
    static const std::vector<ExpectedControl> filter {
        { titleRow, nullptr, fixed (8, 8, 120, 24) },
        { knobRow, "", fromCentre (-128, 80, 56, 56) },
        { knobRow, "", fromCentre (-28, 80, 56, 56) },
        { knobRow, "", fromCentre (72, 80, 56, 56) },
        { knobRow, "", fromCentre (172, 80, 56, 56) },
        { boxRow, "", fromCentre (-244, 96, 88, 24) },
        { boxRow, "", fixed (332, 48, 104, 24) },
        { captionRow, "FREQ", fromCentre (-128, 48, 56, 24) },
        { captionRow, "RESO", fromCentre (-28, 48, 56, 24) },
        { captionRow, "KEY TRK", fromCentre (164, 48, 72, 24) },
        { captionRow, "TYPE", fromCentre (-236, 48, 72, 24) },
    };
    static const std::vector<ExpectedControl> filter3 {
        { knobRow, "", fromCentre (-228, 80, 56, 56) },
        { knobRow, "", fromCentre (-96, 80, 56, 56) },
        { knobRow, "", fromCentre (40, 80, 56, 56) },
        { knobRow, "", fromCentre (172, 80, 56, 56) },
        { captionRow, "STAGES", fromCentre (-236, 48, 72, 24) },
        { toggleRow, "ENABLED", fixed (168, 8, 112, 24) },
        { titleRow, nullptr, fixed (8, 8, 120, 24) },
        { captionRow, "FREQUENCY", fromCentre (-120, 48, 104, 24) },
        { captionRow, "RESONANCE", fromCentre (16, 48, 104, 24) },
        { captionRow, "MIX", fromCentre (164, 48, 72, 24) },
    };
    static const std::vector<ExpectedControl> routing {
        { titleRow, nullptr, fixed (8, 8, 128, 24) },
        { boxRow, "", fixed (32, 64, 168, 24) },
        { stripRow, "", fixed (200, 16, 352, 112) },
    };
    static const std::vector<ExpectedControl> amp {
        { titleRow, nullptr, fixed (8, 8, 88, 24) },
        { knobRow, "", fromCentre (-228, 80, 56, 56) },
        { knobRow, "", fromCentre (-96, 80, 56, 56) },
        { knobRow, "", fromCentre (40, 80, 56, 56) },
        { knobRow, "", fromCentre (172, 80, 56, 56) },
        { captionRow, "LEVEL", fromCentre (-236, 48, 72, 24) },
        { titleRow, nullptr, fromCentre (8, 8, 88, 24) },
        { captionRow, "LEVEL", fromCentre (32, 48, 72, 24) },
        { boxRow, "", fromCentre (-120, 48, 104, 24) },
        { boxRow, "", fromCentre (148, 48, 104, 24) },
    };
    static const std::vector<ExpectedControl> eg {
        { knobRow, "", fromCentre (-228, 80, 56, 56) },
        { titleRow, nullptr, fixed (8, 8, 88, 24) },
        { knobRow, "", fromCentre (-96, 80, 56, 56) },
        { knobRow, "", fromCentre (40, 80, 56, 56) },
        { knobRow, "", fromCentre (172, 80, 56, 56) },
        { toggleRow, "RETRIGGER", fixed (104, 8, 120, 24) },
        { captionRow, "ATTACK", fromCentre (-236, 48, 72, 24) },
        { captionRow, "DECAY", fromCentre (-104, 48, 72, 24) },
        { captionRow, "SUSTAIN", fromCentre (24, 48, 88, 24) },
        { captionRow, "RELEASE", fromCentre (156, 48, 88, 24) },
    };
    static const std::vector<ExpectedControl> lfo {
        { titleRow, nullptr, fixed (8, 8, 88, 24) },
        { knobRow, "", fromCentre (-164, 80, 56, 56) },
        { knobRow, "", fromCentre (108, 80, 56, 56) },
        { toggleRow, "NOTE", fromCentre (-92, 80, 80, 24) },
        { toggleRow, "BPM", fromCentre (-92, 112, 80, 24) },
        { toggleRow, "NOTE", fromCentre (180, 80, 80, 24) },
        { toggleRow, "BPM", fromCentre (180, 112, 80, 24) },
        { titleRow, nullptr, fromCentre (8, 8, 88, 24) },
        { boxRow, "", fromCentre (-252, 96, 72, 24) },
        { boxRow, "", fromCentre (20, 96, 72, 24) },
        { captionRow, "WAVE", fromCentre (-252, 48, 72, 24) },
        { captionRow, "RATE", fromCentre (-172, 48, 72, 24) },
        { captionRow, "SYNC", fromCentre (-92, 48, 72, 24) },
        { captionRow, "WAVE", fromCentre (20, 48, 72, 24) },
        { captionRow, "RATE", fromCentre (100, 48, 72, 24) },
        { captionRow, "SYNC", fromCentre (180, 48, 72, 24) },
        { ledRow, "", fromCentre (-114, 78, 8, 8) },
        { ledRow, "", fromCentre (158, 78, 8, 8) },
        { knobRow, "", fromCentre (-164, 80, 56, 56) },
        { knobRow, "", fromCentre (108, 80, 56, 56) },
    };
    static const std::vector<ExpectedControl> mod {
        { titleRow, nullptr, fixed (8, 8, 88, 24) },
        { titleRow, nullptr, fromCentre (8, 8, 88, 24) },
        { knobRow, "", fromCentre (-104, 80, 56, 56) },
        { knobRow, "", fromCentre (164, 80, 56, 56) },
        { boxRow, "", fromCentre (-256, 64, 108, 24) },
        { boxRow, "", fromCentre (-256, 104, 108, 24) },
        { boxRow, "", fromCentre (-122, 48, 108, 24) },
        { boxRow, "", fromCentre (12, 64, 108, 24) },
        { boxRow, "", fromCentre (12, 104, 108, 24) },
        { boxRow, "", fromCentre (146, 48, 108, 24) },
    };
    static const std::vector<ExpectedControl> pitchGlide {
        { titleRow, nullptr, fixed (8, 8, 94, 24) },
        { knobRow, "", fromCentre (-228, 80, 56, 56) },
        { knobRow, "", fromCentre (-148, 80, 56, 56) },
        { knobRow, "", fromCentre (-28, 80, 56, 56) },
        { toggleRow, "MIDI CONTROL", fixed (344, 8, 144, 24) },
        { titleRow, nullptr, fixed (248, 8, 94, 24) },
        { boxRow, "", fixed (344, 88, 80, 24) },
        { captionRow, "TRANS", fromCentre (-236, 48, 72, 24) },
        { captionRow, "BEND", fromCentre (-156, 48, 72, 24) },
        { captionRow, "RATE", fromCentre (-36, 48, 72, 24) },
        { captionRow, "MODE", fromCentre (60, 48, 56, 24) },
        { knobRow, "", fromCentre (172, 80, 56, 56) },
        { captionRow, "MINIMUM", fromCentre (164, 48, 72, 24) },
    };

    switch (pageClass)
    {
        case PageClass::filter:     return filter;
        case PageClass::filter3:    return filter3;
        case PageClass::routing:    return routing;
        case PageClass::amp:        return amp;
        case PageClass::eg:         return eg;
        case PageClass::lfo:        return lfo;
        case PageClass::mod:        return mod;
        case PageClass::pitchGlide: return pitchGlide;
    }

    return filter;
}

constexpr juce::uint32 blue = 0xFF005FFF, red = 0xFFFF0000, yellow = 0xFFFFFF00, green = 0xFF00C000,
                       cyan = 0xFF00FFFF;

/** The knobs of a page class in creation order: range, step and thumb colour. */
inline std::vector<ExpectedKnob> expectedKnobs (PageClass pageClass)
{
    switch (pageClass)
    {
        case PageClass::filter:     return { { 0, 10, 0.1, blue }, { 0, 10, 0.1, blue }, { -10, 10, 0.1, yellow }, { -10, 10, 0.1, yellow } };
        case PageClass::filter3:    return { { 2, 24, 1, blue }, { 0, 10, 0.1, blue }, { -10, 10, 0.1, blue }, { -10, 10, 0.1, red } };
        case PageClass::routing:    return {};
        case PageClass::amp:        return { { 0, 10, 0.1, red }, { 0, 10, 0.1, yellow }, { 0, 10, 0.1, red }, { 0, 10, 0.1, yellow } };
        case PageClass::eg:         return { { 0, 10, 0.1, green }, { 0, 10, 0.1, green }, { 0, 10, 0.1, green }, { 0, 10, 0.1, green } };
        case PageClass::lfo:        return { { 0, 10, 0.1, green }, { 0, 10, 0.1, green }, { 0, 22, 1, green }, { 0, 22, 1, green } };
        case PageClass::mod:        return { { -10, 10, 0.1, yellow }, { -10, 10, 0.1, yellow } };
        case PageClass::pitchGlide: return { { -24, 24, 1, cyan }, { 0, 24, 1, cyan }, { 0, 10, 0.1, cyan }, { 0, 10, 0.1, cyan } };
    }

    return {};
}

// clang-format off
inline const std::vector<ExpectedPage>& expectedPages()
{
    static const std::vector<ExpectedPage> pages {
        { "FILTER 1", PageClass::filter, 0, { -1, 37, 38, 40, 39, 36, 146, -1, -1, -1, -1 }, { "FILTER 1" }, false },
        { "FILTER 2", PageClass::filter, 1, { -1, 42, 43, 45, 44, 41, 147, -1, -1, -1, -1 }, { "FILTER 2" }, false },
        { "FILTER 3", PageClass::filter3, 0, { 48, 49, 50, 51, -1, 47, -1, -1, -1, -1 }, { "FILTER 3" }, true },
        { "ROUTING", PageClass::routing, 0, { -1, 46, 46 }, { "ROUTING" }, true },
        { "AMP", PageClass::amp, 0, { -1, 52, 53, 54, 55, -1, -1, -1, 148, 149 }, { "AMP 1", "AMP 2" }, true },
        { "EG 1", PageClass::eg, 0, { 56, -1, 57, 58, 59, 60, -1, -1, -1, -1 }, { "EG 1" }, false },
        { "EG 2", PageClass::eg, 1, { 61, -1, 62, 63, 64, 65, -1, -1, -1, -1 }, { "EG 2" }, false },
        { "EG 3", PageClass::eg, 2, { 66, -1, 67, 68, 69, 70, -1, -1, -1, -1 }, { "EG 3" }, false },
        { "EG 4", PageClass::eg, 3, { 71, -1, 72, 73, 74, 75, -1, -1, -1, -1 }, { "EG 4" }, false },
        { "LFO", PageClass::lfo, 0, { -1, 79, 83, 77, 78, 81, 82, -1, 76, 80, -1, -1, -1, -1, -1, -1, -1, -1, 138, 139 }, { "LFO 1", "LFO 2" }, true },
        { "MOD 1-2", PageClass::mod, 0, { -1, -1, 87, 91, 84, 85, 86, 88, 89, 90 }, { "MOD 1", "MOD 2" }, false },
        { "MOD 3-4", PageClass::mod, 2, { -1, -1, 95, 99, 92, 93, 94, 96, 97, 98 }, { "MOD 3", "MOD 4" }, false },
        { "MOD 5-6", PageClass::mod, 4, { -1, -1, 103, 107, 100, 101, 102, 104, 105, 106 }, { "MOD 5", "MOD 6" }, false },
        { "MOD 7-8", PageClass::mod, 6, { -1, -1, 111, 115, 108, 109, 110, 112, 113, 114 }, { "MOD 7", "MOD 8" }, false },
        { "PITCH/GLIDE", PageClass::pitchGlide, 0, { -1, 116, 117, 120, 118, -1, 119, -1, -1, -1, -1, 150, -1 }, { "PITCH", "GLIDE" }, true },
    };
    return pages;
}
// clang-format on

inline const ExpectedPage& expectedPage (const char* name)
{
    for (const auto& page : expectedPages())
        if (juce::String (page.name) == name)
            return page;

    jassertfalse;
    return expectedPages().front();
}

inline PageLayout layoutOf (const ExpectedPage& page)
{
    switch (page.pageClass)
    {
        case PageClass::filter:     return filterPageLayout (page.instance);
        case PageClass::filter3:    return filter3PageLayout();
        case PageClass::routing:    return routingPageLayout();
        case PageClass::amp:        return ampPageLayout();
        case PageClass::eg:         return egPageLayout (page.instance);
        case PageClass::lfo:        return lfoPageLayout();
        case PageClass::mod:        return modPageLayout (page.instance);
        case PageClass::pitchGlide: return pitchGlidePageLayout();
    }

    return PageLayout();
}

inline std::unique_ptr<IphoneEditorBase> makePage (const ExpectedPage& page, VeltAudioProcessor& processor,
                                                   IphoneEditorBase::FlickListener* listener = nullptr)
{
    switch (page.pageClass)
    {
        case PageClass::filter:     return std::make_unique<IphoneFilterEditor> (processor, listener, page.instance);
        case PageClass::filter3:    return std::make_unique<IphoneFilter3Editor> (processor, listener);
        case PageClass::routing:    return std::make_unique<IphoneRoutingEditor> (processor, listener);
        case PageClass::amp:        return std::make_unique<IphoneAmpEditor> (processor, listener);
        case PageClass::eg:         return std::make_unique<IphoneEgEditor> (processor, listener, page.instance);
        case PageClass::lfo:        return std::make_unique<IphoneLfoEditor> (processor, listener);
        case PageClass::mod:        return std::make_unique<IphoneModEditor> (processor, listener, page.instance);
        case PageClass::pitchGlide: return std::make_unique<IphonePitchGlideEditor> (processor, listener);
    }

    return {};
}

/** The first title label's text of a built page. */
inline juce::String firstTitleOf (const IphoneEditorBase& page)
{
    for (int row = 0; row < page.getNumControls(); ++row)
        if (auto* label = page.getControlAs<juce::Label> (row); label != nullptr && label->getFont().getHeight() == 24.0f)
            return label->getText();

    return {};
}
}
