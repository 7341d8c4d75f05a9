#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The editor's embedded images and typeface. Images are read by their file names,
    decoded once and kept in JUCE's image cache. [message thread] */
namespace VeltResources
{
/** Film strips of stacked 280 x 12 frames, 0xFF00FFBC on transparent. */
inline constexpr const char* unipolarMeterStrip = "meter_unipolar.png";
inline constexpr const char* bipolarMeterStrip = "meter_bipolar.png";
inline constexpr int meterStripFrames = 101;

/** The filter routing: one 704 x 224 frame per connection (serial, parallel 1, parallel 2). */
inline constexpr const char* routingPicture = "routing.png";
inline constexpr int routingPictureFrames = 3;

/** The community lists' delete button. */
inline constexpr const char* trashIcon = "list_trash_button.png";

/** The icon buttons of both roots; each has "<name>_button_normal.png", "_over.png"
    and "_down.png", 128 x 128. */
inline constexpr std::array<const char*, 10> buttonIcons {
    "left_arrow", "right_arrow", "list", "info", "import", "export", "write", "upload", "settings", "keyboard"
};

enum class ButtonState { normal, over, down };

/** "<icon>_button_<state>.png". */
juce::String buttonImageName (const juce::String& icon, ButtonState state);

/** The embedded image with this file name, or a null image for a name not embedded. */
juce::Image getImage (const juce::String& fileName);

struct ButtonImages
{
    juce::Image normal, over, down;
};

/** The three images of one of buttonIcons. */
ButtonImages getButtonImages (const juce::String& icon);

/** The file names of every embedded image. */
juce::StringArray getImageNames();

struct Bytes
{
    const void* data;
    size_t size;
};

/** The embedded TrueType font. */
Bytes getFontData();
}
