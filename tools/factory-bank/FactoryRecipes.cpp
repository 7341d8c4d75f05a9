#include "FactoryRecipes.h"

#include <functional>

namespace
{
    /** A recipe under construction; later settings of the same id win. */
    class Patch
    {
    public:
        explicit Patch (std::string name) { recipe.name = std::move (name); windBase(); }

        Patch& set (const std::string& id, float value)      { recipe.core.push_back ({ id, value, {} }); return *this; }
        Patch& choose (const std::string& id, const char* label) { recipe.core.push_back ({ id, 0, label }); return *this; }
        Patch& fx (int slot, const std::string& id, float v) { recipe.effects.push_back ({ slot, id, v }); return *this; }
        Patch& comment (std::string text)                    { recipe.comment = std::move (text); return *this; }
        Patch& waive (FactoryRecipe::VoicingRule rule, std::string reason) { recipe.waivers.push_back ({ rule, std::move (reason) }); return *this; }

        // Oscillator n (1..4): saw, waveform-2 level and its wave (a position of the waveform list).
        Patch& osc (int n, float saw, float tri, const char* wave = triangle)
        {
            const auto o = "Osc" + std::to_string (n);
            set (o + "SawLevel", saw).set (o + "TriLevel", tri).set (o + "Output1", 1);
            return choose (o + "Waveform2", wave);
        }

        Patch& pulse (int n, float level, float width) { const auto o = "Osc" + std::to_string (n); return set (o + "PwmLevel", level).set (o + "PwmWidth", width).set (o + "Output1", 1); }
        Patch& pitch (int n, float semi, float cents)  { const auto o = "Osc" + std::to_string (n); return set (o + "Semi", semi).set (o + "Tune", cents); }
        Patch& breathNoise (float level, float lofi = 0) { return set ("Osc4NoiseLevel", level).set ("Osc4NoiseLoFi", lofi).set ("Osc4Output1", 1); }

        // Filter 1 by type position (0 LPF24, 1 LPF12, 2 HPF12, 3 BPF12).
        Patch& filter (int type, float cutoff, float resonance, float breath, float keyTrack = 3)
        {
            return set ("Filter1Type", (float) type).set ("Filter1Frequency", cutoff).set ("Filter1Resonance", resonance)
                  .set ("Filter1Breath", breath).set ("Filter1KeyTrack", keyTrack);
        }

        Patch& filter2 (int type, float cutoff, float resonance, float breath = 0)
        {
            return set ("Filter2Type", (float) type).set ("Filter2Frequency", cutoff).set ("Filter2Resonance", resonance).set ("Filter2Breath", breath);
        }

        // Modulation slot n: sources and destination by list position, depth raw (-10..10).
        Patch& mod (int n, int source1, int source2, int destination, float depth)
        {
            const auto m = "Mod" + std::to_string (n);
            return set (m + "Source1", (float) source1).set (m + "Source2", (float) source2)
                  .set (m + "Destination", (float) destination).set (m + "Depth", depth);
        }

        Patch& lfo (int n, int waveform, float speed) { const auto l = "Lfo" + std::to_string (n); return set (l + "Waveform", (float) waveform).set (l + "Speed", speed); }
        Patch& eg (int n, float a, float d, float s, float r) { const auto e = "Eg" + std::to_string (n); return set (e + "Attack", a).set (e + "Decay", d).set (e + "Sustain", s).set (e + "Release", r); }
        Patch& glide (float speed) { return set ("GlideSpeed", speed); }
        Patch& level (float masterLevel) { return set ("MasterLevel", masterLevel); }

        Patch& chorus (float rate, float depth, float mix) { return fx (1, "Bypass", 0).fx (1, "Rate", rate).fx (1, "Depth", depth).fx (1, "Mix", mix); }
        Patch& phaser (float speed, float feedback, float mix) { return fx (0, "Bypass", 0).fx (0, "Speed", speed).fx (0, "Feedback", feedback).fx (0, "WetDry", mix); }
        Patch& echo (float time, float depth, float mix, float lowpass = 6000) { return fx (3, "Bypass", 0).fx (3, "Time", time).fx (3, "Depth", depth).fx (3, "WetDry", mix).fx (3, "Lowpass", lowpass); }
        Patch& doubler (float time, float mix) { return fx (2, "Bypass", 0).fx (2, "Time", time).fx (2, "Depth", 0.5f).fx (2, "WetDry", mix); }
        Patch& room (float size, float mix, float damp = 6) { return fx (4, "Bypass", 0).fx (4, "Size", size).fx (4, "WetDry", mix).fx (4, "HighDamp", damp); }
        Patch& dry() { return fx (4, "Bypass", 1); }

        FactoryRecipe recipe;

        // Positions of the modulation lists used here.
        enum Source { none = 0, breath = 1, vibrato = 3, eg1 = 12, eg2 = 14, lfo1 = 21, lfo2 = 23, note = 7 };
        enum Destination { toNone = 0, masterPitch = 1, masterPwm = 2, osc2Pitch = 9, filter1Cutoff = 27, filter2Cutoff = 29, filter3Frequency = 31, ampMaster = 34 };
        // Labels of the waveform-2 list.
        static constexpr const char* triangle = "TRI";
        static constexpr const char* sine = "SIN";
        static constexpr const char* altoSax = "ASax";
        static constexpr const char* clarinet = "Clarinet";
        static constexpr const char* digitalSaw = "D50Saw";
        static constexpr const char* harmonica = "Harmonica";
        static constexpr const char* oboe = "Oboe";
        static constexpr const char* trombone = "Tb";
        static constexpr const char* trumpet = "Tp";
        static constexpr const char* brass1 = "Tp";
        static constexpr const char* brass2 = "Tb";
        static constexpr const char* flute1 = "VOX_U";
        static constexpr const char* flute2 = "VOX_O";
        static constexpr const char* reed1 = "VOX_E";
        static constexpr const char* reed2 = "RES3";
        static constexpr const char* strings1 = "STR1";
        static constexpr const char* strings2 = "STR2";
        static constexpr const char* voxA = "VOX_A";
        static constexpr const char* voxO = "VOX_O";
        static constexpr const char* organ1 = "ORG1";
        static constexpr const char* organ2 = "ORG3";
        static constexpr const char* bell = "FM3";
        static constexpr const char* formant = "RES0";
        static constexpr const char* formantHigh = "RES4";
        static constexpr const char* formantWide = "RES6";
        static constexpr const char* digital = "FM_R3";

    private:
        // Breath drives the amplifier (through the gate) and opens filter 1; the vibrato
        // controller bends the pitch; effects start bypassed except a small room.
        void windBase()
        {
            set ("Osc1SawLevel", 0).set ("Osc2SawLevel", 0).set ("Osc2Tune", 0);
            mod (1, none, none, toNone, 0);
            mod (2, vibrato, none, masterPitch, 0.3f);
            set ("Amp1Level", 10).set ("Amp1Breath", 10).set ("Amp2Level", 10).set ("Amp2Breath", 10);
            set ("Filter1Type", 1).set ("Filter1Frequency", 2.5f).set ("Filter1Resonance", 1).set ("Filter1Breath", 6).set ("Filter1KeyTrack", 3);
            set ("Filter3Enabled", 0);
            set ("MasterLevel", 7);
            fx (0, "Bypass", 1).fx (1, "Bypass", 1).fx (2, "Bypass", 1).fx (3, "Bypass", 1);
            fx (4, "Bypass", 0).fx (4, "Size", 4).fx (4, "Width", 6).fx (4, "HighDamp", 6).fx (4, "WetDry", 2);
        }
    };

    using P = Patch;

    // Saxophones: the ASax wave with a little detuned saw, breath noise, a 12 dB low-pass opened
    // by breath, an exciter for the edge and a breath-scaled LFO vibrato; registers by transpose.
    void saxophones (std::vector<FactoryRecipe>& out)
    {
        auto sax = [] (std::string name, float transpose, float cutoff, float breath)
        {
            P p (std::move (name));
            p.osc (1, 0, 10, P::altoSax).osc (2, 2, 0).pitch (2, 0, 6).breathNoise (0.8f)
             .filter (1, cutoff, 1.5f, breath).set ("Transpose", transpose)
             .set ("ExciterMix", 2).mod (3, P::lfo1, P::breath, P::masterPitch, 0.1f).lfo (1, 1, 2.3f);
            return p;
        };

        out.push_back (sax ("Alto Sax", 0, 3.0f, 6).recipe);
        out.push_back (sax ("Tenor Sax", -12, 2.6f, 6.5f).set ("EqLowGain", 3).recipe);
        out.push_back (sax ("Soprano Sax", 12, 3.6f, 5).set ("EqHighGain", 2).recipe);
        out.push_back (sax ("Baritone Sax", -24, 2.2f, 7).set ("EqLowGain", 4).recipe);
        out.push_back (sax ("Breathy Alto", 0, 2.7f, 6).breathNoise (3, 0.2f).recipe);
        out.push_back (sax ("Growl Tenor", -12, 2.8f, 7).mod (4, P::lfo2, P::breath, P::ampMaster, -1.5f).lfo (2, 2, 5.5f).recipe);
        out.push_back (sax ("Smooth Jazz Alto", 0, 3.2f, 5).chorus (0.3f, 4, 3).echo (0.35f, 2.5f, 1.5f).room (6, 3).recipe);
        out.push_back (sax ("Bright Soprano", 12, 4.2f, 6).set ("ExciterMix", 5).level (6).recipe);
        out.push_back (sax ("Honky Tenor", -12, 3.4f, 8).filter (0, 3.4f, 4, 8).recipe);
        out.push_back (sax ("Sub Alto", 0, 3.0f, 6).osc (3, 0, 6, P::sine).pitch (3, -12, 0).recipe);
        out.push_back (sax ("Dark Tenor", -12, 2.0f, 5).set ("EqHighGain", -4).recipe);
        out.push_back (sax ("Sax Section", 0, 3.0f, 6).osc (2, 0, 8, P::altoSax).pitch (2, -12, 7).doubler (0.02f, 4).chorus (0.5f, 5, 4).recipe);
    }

    // Clarinets: the Clarinet wave with a hollow square (pulse at 50 %) under a 24 dB low-pass
    // with strong key tracking, so the odd harmonics dominate.
    void clarinets (std::vector<FactoryRecipe>& out)
    {
        auto clarinet = [] (std::string name, float transpose, float cutoff)
        {
            P p (std::move (name));
            p.osc (1, 0, 10, P::clarinet).pulse (2, 3, 5).breathNoise (0.5f)
             .filter (0, cutoff, 1, 5, 4).set ("Transpose", transpose);
            return p;
        };

        out.push_back (clarinet ("Clarinet", 0, 3.2f).level (5.5f).recipe);
        out.push_back (clarinet ("Bass Clarinet", -12, 2.5f).set ("EqLowGain", 3).level (4.5f).recipe);
        out.push_back (clarinet ("Eb Clarinet", 12, 3.8f).level (5.5f).recipe);
        out.push_back (clarinet ("Woody Clarinet", 0, 2.6f).filter2 (3, 4.5f, 2).recipe);
        out.push_back (clarinet ("Chalumeau", -12, 2.0f).breathNoise (1.5f).level (5).recipe);
        out.push_back (clarinet ("Klezmer Clarinet", 0, 3.6f).mod (3, P::lfo1, P::none, P::masterPitch, 0.2f).lfo (1, 1, 2.5f).level (5).recipe);
        out.push_back (clarinet ("Hollow Reed", 0, 3.0f).osc (1, 0, 10, P::reed1).pulse (1, 5, 5).level (6).recipe);
        out.push_back (clarinet ("Clarinet Choir", 0, 3.0f).doubler (0.03f, 4).chorus (0.4f, 4, 4).room (7, 3).recipe);
    }

    // Flutes: a soft wave plus a sine an octave up, plenty of breath noise, a gentle low-pass and
    // breath-scaled tremolo on the amplifier.
    void flutes (std::vector<FactoryRecipe>& out)
    {
        auto flute = [] (std::string name, float transpose, float noise)
        {
            P p (std::move (name));
            p.osc (1, 0, 10, P::flute1).osc (2, 0, 4, P::sine).pitch (2, 12, 3).breathNoise (noise, 0)
             .filter (1, 4.5f, 0.5f, 4, 5).mod (3, P::lfo1, P::breath, P::ampMaster, 0.4f).lfo (1, 1, 2.2f)
             .set ("Transpose", transpose).room (5, 3);
            return p;
        };

        out.push_back (flute ("Concert Flute", 0, 2).recipe);
        out.push_back (flute ("Alto Flute", -12, 2.5f).set ("EqLowGain", 2).recipe);
        out.push_back (flute ("Piccolo", 12, 1.5f).set ("EqHighGain", 2).recipe);
        out.push_back (flute ("Breathy Flute", 0, 5).recipe);
        out.push_back (flute ("Pan Pipes", 0, 3.5f).osc (1, 0, 10, P::flute2).osc (2, 0, 0).echo (0.3f, 2, 1.5f).room (7, 4).level (9).recipe);
        out.push_back (flute ("Shakuhachi", -12, 6).filter (1, 3.5f, 3, 6).mod (4, P::lfo2, P::breath, P::masterPitch, 0.15f).lfo (2, 1, 2.0f).recipe);
        out.push_back (flute ("Recorder", 12, 1).osc (1, 0, 10, P::triangle).osc (2, 0, 3, P::sine).recipe);
        out.push_back (flute ("Ocarina", 0, 1).osc (1, 0, 10, P::sine).osc (2, 0, 2, P::triangle).filter (1, 3.5f, 0.5f, 3).recipe);
    }

    // Double reeds: reedy waves with a narrow pulse under a resonant low-pass (the nasal peak),
    // a high-shelf lift and breath-scaled vibrato.
    void doubleReeds (std::vector<FactoryRecipe>& out)
    {
        auto reed = [] (std::string name, float transpose, const char* wave, float cutoff)
        {
            P p (std::move (name));
            p.osc (1, 0, 10, wave).pulse (2, 2, 2).breathNoise (0.4f).filter (1, cutoff, 3.5f, 5, 4)
             .set ("Transpose", transpose).mod (3, P::lfo1, P::breath, P::masterPitch, 0.1f).lfo (1, 1, 2.4f).set ("EqHighGain", 3);
            return p;
        };

        out.push_back (reed ("Oboe", 0, P::oboe, 4.0f).recipe);
        out.push_back (reed ("English Horn", -12, P::oboe, 3.4f).recipe);
        out.push_back (reed ("Bassoon", -24, P::reed2, 3.0f).set ("EqLowGain", 3).recipe);
        out.push_back (reed ("Contrabassoon", -36, P::reed2, 2.6f).set ("EqLowGain", 5).recipe);
        out.push_back (reed ("Musette", 12, P::oboe, 4.6f).set ("ExciterMix", 3).level (6).recipe);
        out.push_back (reed ("Duduk", -12, P::reed1, 3.0f).glide (2).mod (4, P::lfo2, P::breath, P::filter1Cutoff, 0.3f).lfo (2, 1, 1.5f).room (6, 3).recipe);
        out.push_back (reed ("Shawm", 0, P::reed2, 4.4f).pulse (2, 5, 1.5f).recipe);
        out.push_back (reed ("Bagpipe Chanter", 0, P::reed1, 4.8f).osc (3, 0, 5, P::reed1).pitch (3, -12, 0).set ("GlideMidiEnabled", 0).recipe);
    }

    // Brass: Tp/Tb waves with a saw, a 24 dB low-pass that breath opens wide (brightness grows
    // with force) and a short downward pitch scoop from EG 1 at the attack.
    void brass (std::vector<FactoryRecipe>& out)
    {
        auto horn = [] (std::string name, float transpose, const char* wave, float cutoff, float breath)
        {
            P p (std::move (name));
            p.osc (1, 4, 10, wave).osc (2, 5, 0).pitch (2, 0, -5).filter (0, cutoff, 1, breath, 4)
             .eg (1, 1.5f, 2.5f, 0, 0).mod (1, P::eg1, P::none, P::masterPitch, -0.2f)
             .set ("Transpose", transpose);
            return p;
        };

        out.push_back (horn ("Trumpet", 0, P::trumpet, 3.0f, 8).recipe);
        out.push_back (horn ("Flugelhorn", 0, P::trumpet, 2.4f, 6).set ("EqHighGain", -3).room (6, 3).recipe);
        out.push_back (horn ("Trombone", -12, P::trombone, 2.6f, 8).recipe);
        out.push_back (horn ("Bass Trombone", -24, P::trombone, 2.2f, 8).set ("EqLowGain", 3).recipe);
        out.push_back (horn ("French Horn", -12, P::brass1, 2.0f, 5).set ("EqHighGain", -4).room (7, 4).level (8.5f).recipe);
        out.push_back (horn ("Tuba", -24, P::brass2, 1.8f, 6).set ("EqLowGain", 4).recipe);
        out.push_back (horn ("Harmon Mute", 0, P::trumpet, 3.0f, 5).filter2 (3, 5.5f, 4).level (9).recipe);
        out.push_back (horn ("Cup Mute", 0, P::trumpet, 2.6f, 5).filter2 (3, 5.5f, 3).level (10).recipe);
        out.push_back (horn ("Brass Section", 0, P::brass1, 3.0f, 8).osc (3, 4, 6, P::trombone).pitch (3, -12, 4).doubler (0.025f, 4).chorus (0.5f, 4, 3).level (9.5f).recipe);
        out.push_back (horn ("Fall Trumpet", 0, P::trumpet, 3.2f, 8).glide (3).set ("GlideMode", 1).recipe);
        out.push_back (horn ("Piccolo Trumpet", 12, P::trumpet, 3.8f, 7).set ("ExciterMix", 3).recipe);
        out.push_back (horn ("Cornet", 0, P::brass2, 2.8f, 7).recipe);
        out.push_back (horn ("Euphonium", -12, P::brass2, 2.2f, 6).room (6, 3).recipe);
        out.push_back (horn ("Synth Brass", 0, P::digitalSaw, 2.2f, 9).osc (1, 8, 0).osc (2, 8, 0).pitch (2, 0, 8).filter (0, 2.2f, 2, 9).chorus (0.4f, 5, 4).recipe);
        out.push_back (horn ("Stab Brass", 0, P::brass1, 2.0f, 9).eg (2, 0, 2.5f, 3, 0).mod (3, P::eg2, P::none, P::filter1Cutoff, 2.0f).recipe);
        out.push_back (horn ("Mellophone", 0, P::brass1, 2.6f, 6).level (8.5f).recipe);
    }

    // Free reeds: two detuned Harmonica waves under a resonant low-pass with breath noise; the
    // accordion adds a third, beating reed.
    void harmonicas (std::vector<FactoryRecipe>& out)
    {
        auto harp = [] (std::string name, float transpose, float cutoff)
        {
            P p (std::move (name));
            p.osc (1, 0, 10, P::harmonica).osc (2, 0, 6, P::harmonica).pitch (2, 0, 9)
             .filter (1, cutoff, 3.5f, 6, 3).breathNoise (0.6f).set ("Transpose", transpose);
            return p;
        };

        out.push_back (harp ("Blues Harp", 0, 4.0f).mod (3, P::lfo1, P::breath, P::ampMaster, -0.8f).lfo (1, 1, 2.4f).recipe);
        out.push_back (harp ("Chromatic Harmonica", 0, 4.4f).pitch (2, 0, 4).recipe);
        out.push_back (harp ("Amped Harp", 0, 3.6f).filter2 (1, 8, 4).set ("ExciterMix", 4).doubler (0.06f, 3).recipe);
        out.push_back (harp ("Bass Harmonica", -12, 3.2f).recipe);
        out.push_back (harp ("Accordion", 0, 4.6f).osc (3, 0, 6, P::reed1).pitch (3, 0, -11).set ("Filter1Resonance", 1).chorus (1.5f, 3, 3).recipe);
        out.push_back (harp ("Melodica", 0, 4.2f).osc (1, 0, 10, P::reed1).pulse (2, 4, 4).pitch (2, 0, 5).recipe);
    }

    // Bowed strings: string waves with saws, a soft low-pass, breath-scaled vibrato and a room;
    // ensembles add detuned voices, chorus and the short delay as a doubler.
    void strings (std::vector<FactoryRecipe>& out)
    {
        auto bow = [] (std::string name, float transpose, const char* wave, float cutoff)
        {
            P p (std::move (name));
            p.osc (1, 6, 8, wave).osc (2, 6, 0).pitch (2, 0, 7).filter (1, cutoff, 0.5f, 5, 4)
             .mod (3, P::lfo1, P::breath, P::masterPitch, 0.15f).lfo (1, 1, 2.3f)
             .set ("Transpose", transpose).room (6, 4);
            return p;
        };

        out.push_back (bow ("Solo Violin", 12, P::strings1, 3.6f).recipe);
        out.push_back (bow ("Viola", 0, P::strings1, 3.2f).recipe);
        out.push_back (bow ("Cello", -12, P::strings2, 2.8f).set ("EqLowGain", 2).level (6).recipe);
        out.push_back (bow ("Contrabass Bow", -24, P::strings2, 2.4f).set ("EqLowGain", 3).level (6).recipe);
        out.push_back (bow ("String Ensemble", 0, P::strings1, 3.0f).osc (3, 6, 0).pitch (3, 0, -9).chorus (0.4f, 6, 5).doubler (0.03f, 3).room (8, 5).recipe);
        out.push_back (bow ("Slow Strings", 0, P::strings2, 2.6f).set ("BreathSmoothTime", 25).chorus (0.3f, 6, 5).room (8, 5).recipe);
        out.push_back (bow ("Fiddle", 12, P::strings1, 4.2f).glide (1.5f).set ("ExciterMix", 2).level (6).recipe);
        out.push_back (bow ("Erhu", 0, P::strings2, 3.8f).glide (3).filter2 (3, 5, 2).recipe);
        out.push_back (bow ("Synth Strings", 0, P::digitalSaw, 3.0f).osc (1, 10, 0).osc (2, 10, 0).pitch (2, 0, 12).chorus (0.6f, 7, 6).recipe);
        out.push_back (bow ("Glass Strings", 0, P::bell, 3.4f).phaser (0.4f, 4, 4).room (8, 5).recipe);
        out.push_back (bow ("Octave Strings", 0, P::strings1, 3.2f).osc (3, 6, 0).pitch (3, -12, 3).chorus (0.4f, 5, 4).recipe);
        out.push_back (bow ("Tremolo Strings", 0, P::strings1, 3.2f).mod (4, P::lfo2, P::none, P::ampMaster, -1.5f).lfo (2, 2, 2.8f).recipe);
    }

    // Synth leads: saws, pulses and table waves with glide and a resonant 24 dB low-pass that
    // breath opens; each lead adds its own twist (sync, PWM, formants, echoes, detuning).
    void leads (std::vector<FactoryRecipe>& out)
    {
        auto lead = [] (std::string name)
        {
            P p (std::move (name));
            p.glide (1.2f).filter (0, 2.5f, 2.5f, 8, 4);
            return p;
        };

        out.push_back (lead ("Wind Lead").osc (1, 10, 0).osc (2, 10, 0).pitch (2, 0, 7).recipe);
        out.push_back (lead ("Square Lead").pulse (1, 10, 5).pulse (2, 6, 5).pitch (2, -12, 3).level (5.5f).recipe);
        out.push_back (lead ("Sync Lead").osc (1, 0, 0).osc (2, 10, 0).set ("Osc2Sync", 1).pitch (2, 7, 0).mod (3, P::breath, P::none, P::osc2Pitch, 1.0f).recipe);
        out.push_back (lead ("Resonant Lead").osc (1, 10, 0).filter (0, 2.0f, 7, 9, 5).recipe);
        out.push_back (lead ("PWM Lead").pulse (1, 10, 3).mod (3, P::lfo1, P::none, P::masterPwm, 1.5f).lfo (1, 1, 1.2f).chorus (0.3f, 4, 3).recipe);
        out.push_back (lead ("Soft Sine Lead").osc (1, 0, 10, P::sine).osc (2, 0, 4, P::triangle).pitch (2, 12, 0).filter (1, 5, 0, 3).echo (0.375f, 3, 2).recipe);
        out.push_back (lead ("Fat Lead").osc (1, 10, 0).osc (2, 10, 0).pitch (2, 0, -9).osc (3, 10, 0).pitch (3, -12, 4).chorus (0.5f, 5, 4).recipe);
        out.push_back (lead ("Screamer").osc (1, 10, 0).pulse (2, 8, 2).filter (0, 3.0f, 6, 10, 5).set ("ExciterMix", 6).doubler (0.08f, 3).level (5).recipe);
        out.push_back (lead ("Vox Lead").osc (1, 0, 10, P::voxA).osc (2, 0, 8, P::voxO).pitch (2, 0, 8).filter (1, 3.5f, 2, 5).chorus (0.4f, 4, 3).level (8).recipe);
        out.push_back (lead ("Formant Lead").osc (1, 2, 10, P::formant).filter (1, 3.0f, 3, 7).mod (3, P::breath, P::none, P::filter2Cutoff, 1.0f).level (9).recipe);
        out.push_back (lead ("Digital Lead").osc (1, 0, 10, P::digital).osc (2, 4, 0).pitch (2, 12, 0).set ("ExciterMix", 3).level (6).recipe);
        out.push_back (lead ("Echo Lead").osc (1, 10, 0).osc (2, 0, 6, P::triangle).pitch (2, 12, 0).echo (0.5f, 4, 3).room (7, 3).recipe);
        out.push_back (lead ("Phase Lead").osc (1, 10, 0).osc (2, 10, 0).pitch (2, 0, 4).phaser (0.5f, 6, 5).level (6).recipe);
        out.push_back (lead ("Lo-Fi Lead").pulse (1, 10, 5).breathNoise (3, 8).filter (1, 3.0f, 3, 7).recipe);
        out.push_back (lead ("Organ Lead").osc (1, 0, 10, P::organ1).osc (2, 0, 6, P::organ2).pitch (2, 12, 0).filter (1, 6, 0, 2).chorus (2.0f, 3, 4).recipe);
        out.push_back (lead ("Bell Lead").osc (1, 0, 10, P::bell).osc (2, 0, 5, P::sine).pitch (2, 19, 0).filter (1, 6, 0, 3).echo (0.3f, 3, 2).recipe);
        out.push_back (lead ("Hard Sync Sweep").osc (2, 10, 0).set ("Osc2Sync", 1).pitch (2, 12, 0).eg (2, 0, 5, 2, 0).mod (3, P::eg2, P::none, P::osc2Pitch, 2.0f).recipe);
        out.push_back (lead ("Breath Sweep Lead").osc (1, 10, 0).filter (0, 1.0f, 5, 10, 4).mod (3, P::breath, P::none, P::filter1Cutoff, 3.0f).recipe);
        out.push_back (lead ("Detuned Lead").osc (1, 10, 0).osc (2, 10, 0).pitch (2, 0, 20).osc (3, 10, 0).pitch (3, 0, -20).recipe);
        out.push_back (lead ("Fifth Lead").osc (1, 10, 0).osc (2, 8, 0).pitch (2, 7, 0).recipe);
        out.push_back (lead ("Whistle").osc (1, 0, 10, P::sine).breathNoise (1.5f).filter (1, 6, 3, 4).glide (0.8f).room (6, 3).recipe);
        out.push_back (lead ("Mono Pulse").pulse (1, 10, 2).eg (2, 0, 3, 4, 0).mod (3, P::eg2, P::none, P::filter1Cutoff, 1.5f).recipe);
        out.push_back (lead ("Ambient Lead").osc (1, 0, 10, P::triangle).osc (2, 4, 0).pitch (2, 0, 6).echo (0.6f, 5, 3).room (9, 5).recipe);
        out.push_back (lead ("Brass Lead").osc (1, 10, 0).osc (2, 0, 10, P::brass1).pitch (2, 0, 5).filter (0, 2.2f, 3, 9, 4).recipe);
        out.push_back (lead ("EWI Classic").osc (1, 10, 0).pulse (2, 6, 4).pitch (2, 0, 5).filter (1, 2.0f, 3, 9, 4).chorus (0.3f, 3, 2).recipe);
    }

    // Basses: two octaves down, dry, a low shelf lift and a low-pass with little key tracking.
    void basses (std::vector<FactoryRecipe>& out)
    {
        auto bass = [] (std::string name)
        {
            P p (std::move (name));
            p.set ("Transpose", -24).filter (0, 2.0f, 2, 7, 2).set ("EqLowGain", 3).dry();
            return p;
        };

        out.push_back (bass ("Breath Bass").osc (1, 10, 0).osc (2, 0, 8, P::sine).pitch (2, -12, 0).recipe);
        out.push_back (bass ("Sub Bass").osc (1, 0, 10, P::sine).osc (2, 0, 4, P::triangle).pitch (2, 12, 0).filter (1, 3.0f, 0, 3).recipe);
        out.push_back (bass ("Acid Bass").osc (1, 10, 0).filter (0, 1.5f, 7, 9, 3).eg (2, 0, 3, 0, 0).mod (3, P::eg2, P::none, P::filter1Cutoff, 2.5f).level (8.5f).recipe);
        out.push_back (bass ("Square Bass").pulse (1, 10, 5).osc (2, 0, 6, P::sine).pitch (2, -12, 0).recipe);
        out.push_back (bass ("Tuba Bass").osc (1, 3, 10, P::brass2).filter (0, 2.1f, 1, 6, 3).level (9.5f).recipe);
        out.push_back (bass ("Fretless Bass").osc (1, 0, 10, P::triangle).osc (2, 3, 0).glide (2).filter (1, 2.4f, 2, 5, 3).chorus (0.3f, 3, 2).recipe);
        out.push_back (bass ("Reed Bass").osc (1, 0, 10, P::reed2).filter (1, 2.4f, 3, 6, 3).level (8.5f).recipe);
        out.push_back (bass ("Growl Bass").osc (1, 10, 0).osc (2, 10, 0).pitch (2, 0, 10).mod (3, P::lfo2, P::breath, P::filter1Cutoff, 1.5f).lfo (2, 2, 3.0f).recipe);
        out.push_back (bass ("Pluck Bass").osc (1, 10, 0).eg (2, 0, 2.5f, 0, 0).mod (3, P::eg2, P::none, P::filter1Cutoff, 3.0f).filter (0, 1.2f, 3, 5, 3).recipe);
        out.push_back (bass ("Wah Bass").osc (1, 10, 0).filter (0, 1.5f, 6, 10, 3).level (8.5f).recipe);
        out.push_back (bass ("Octave Bass").osc (1, 10, 0).osc (2, 10, 0).pitch (2, 12, 0).pulse (3, 6, 5).pitch (3, -12, 0).recipe);
        out.push_back (bass ("Synth Bass").osc (1, 10, 0).pulse (2, 8, 3).pitch (2, 0, -6).filter (0, 1.8f, 3, 8, 3).recipe);
    }

    // Pads: slow breath smoothing, chorus, echo and a large room over wide, detuned sources.
    void pads (std::vector<FactoryRecipe>& out)
    {
        auto pad = [] (std::string name)
        {
            P p (std::move (name));
            p.set ("BreathSmoothTime", 25).filter (1, 2.5f, 1, 6, 3).chorus (0.3f, 6, 5).room (9, 6, 5).echo (0.5f, 4, 2);
            return p;
        };

        out.push_back (pad ("Warm Pad").osc (1, 10, 0).osc (2, 10, 0).pitch (2, 0, 9).recipe);
        out.push_back (pad ("Choir Pad").osc (1, 0, 10, P::voxA).osc (2, 0, 10, P::voxO).pitch (2, 0, -7).filter (1, 3.5f, 0.5f, 4).recipe);
        out.push_back (pad ("Glass Pad").osc (1, 0, 10, P::bell).osc (2, 0, 6, P::sine).pitch (2, 12, 5).filter (1, 5, 0, 3).recipe);
        out.push_back (pad ("Swell Pad").osc (1, 10, 0).osc (2, 10, 0).pitch (2, 7, 0).filter (0, 1.5f, 3, 10).recipe);
        out.push_back (pad ("Phaser Pad").osc (1, 10, 0).osc (2, 10, 0).pitch (2, 0, 12).phaser (0.2f, 6, 6).recipe);
        out.push_back (pad ("Organ Pad").osc (1, 0, 10, P::organ2).osc (2, 0, 8, P::organ1).pitch (2, -12, 0).filter (1, 6, 0, 2).recipe);
        out.push_back (pad ("Dark Pad").osc (1, 10, 0).osc (2, 0, 10, P::sine).pitch (2, -12, 0).filter (0, 1.6f, 2, 6).recipe);
        out.push_back (pad ("Pulse Pad").pulse (1, 10, 3).pulse (2, 10, 7).pitch (2, 0, 8).mod (3, P::lfo1, P::none, P::masterPwm, 0.3f).lfo (1, 1, 0.8f).level (6).recipe);
        out.push_back (pad ("Formant Pad").osc (1, 0, 10, P::formantHigh).osc (2, 0, 10, P::formantWide).pitch (2, 0, 10).recipe);
        out.push_back (pad ("Fifths Pad").osc (1, 10, 0).osc (2, 8, 0).pitch (2, 7, 0).osc (3, 6, 0).pitch (3, 12, 4).recipe);
        out.push_back (pad ("Shimmer Pad").osc (1, 0, 10, P::triangle).osc (2, 0, 8, P::triangle).pitch (2, 24, 0).set ("Filter3Enabled", 1).set ("Filter3Stage", 12).set ("Filter3Mix", 5)
                          .mod (4, P::lfo2, P::none, P::filter3Frequency, 3.0f).lfo (2, 1, 0.6f)
                          .waive (FactoryRecipe::VoicingRule::pitch, "LFO 2 sweeps Filter 3's all-pass stages, which bends the held "
                                                                     "note's pitch by over 10 cents for as long as the sweep moves one way")
                          .recipe);
        out.push_back (pad ("Breath Wash").breathNoise (6, 0).osc (1, 0, 6, P::sine).filter (1, 3, 3, 6).level (10).recipe);
    }

    // Colours: ethnic, toy and effect sounds, and the plain "Init Program" (its comment is empty).
    void colours (std::vector<FactoryRecipe>& out)
    {
        out.push_back (P ("Steel Drum Wind").osc (1, 0, 10, P::bell).osc (2, 0, 6, P::sine).pitch (2, 12, 0).filter (1, 5, 1, 4).room (6, 3).recipe);
        out.push_back (P ("Didgeridoo").osc (1, 10, 0).set ("Transpose", -24).filter (1, 2.3f, 3.5f, 3, 0).mod (3, P::lfo1, P::breath, P::filter1Cutoff, 1.0f).lfo (1, 1, 1.5f).recipe);
        out.push_back (P ("Theremin").osc (1, 0, 10, P::sine).glide (4).mod (3, P::lfo1, P::none, P::masterPitch, 0.15f).lfo (1, 1, 2.4f).room (7, 4).level (6).recipe);
        out.push_back (P ("Kazoo").pulse (1, 10, 4).filter (1, 3.4f, 5, 6.5f).recipe);
        out.push_back (P ("Blown Bottle").osc (1, 0, 10, P::sine).breathNoise (4, 0).filter (3, 3.0f, 4, 1, 5).room (5, 3).level (6).recipe);
        out.push_back (P ("Space Wind").breathNoise (5, 3).osc (1, 0, 5, P::triangle).filter (1, 3, 5, 8).phaser (0.2f, 7, 6).echo (0.6f, 5, 3).room (9, 6).recipe);
        out.push_back (P ("Calliope").osc (1, 0, 10, P::organ1).pulse (2, 6, 3).pitch (2, 12, 0).filter (1, 6, 0, 2)
                           .mod (3, P::lfo1, P::none, P::masterPitch, 0.2f).lfo (1, 1, 3.0f).recipe);
        out.push_back (P ("Bowed Glass").osc (1, 0, 10, P::bell).osc (2, 0, 8, P::strings2).pitch (2, 0, 6).filter (1, 3.0f, 2, 8)
                           .set ("BreathSmoothTime", 25).room (9, 6, 4).level (6).recipe);
        out.push_back (P ("Init Program").osc (1, 10, 0).comment ("").recipe);
    }
}

std::vector<FactoryRecipe> makeFactoryRecipes()
{
    std::vector<FactoryRecipe> recipes;

    for (auto family : { saxophones, clarinets, flutes, doubleReeds, brass, harmonicas, strings, leads, basses, pads, colours })
        family (recipes);

    return recipes;
}
