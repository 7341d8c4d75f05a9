#include "processor/VeltAudioProcessor.h"

#include "effects/EffectChain.h"
#include "engine/LoadingThread.h"
#include "engine/VeltCore.h"
#include "processor/OutputLimiter.h"
#include "processor/ProgramChangeRelay.h"

#include <iostream>

void VeltAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // Outside this range the tables and the effects' lines cannot be sized (a rate of 0 or 1
    // overflows the reverb's buffers, a huge one the core's): such a host gets silence.
    const bool supported = sampleRate >= lowestSampleRate && sampleRate <= highestSampleRate;
    unsupportedRate.store (! supported);

    if (! supported)
    {
        if (! unsupportedRateReported.exchange (true))
            std::cout << "VELT3: a sample rate of " << sampleRate << " Hz is not supported ("
                      << lowestSampleRate << " to " << highestSampleRate << " Hz are); the output stays silent."
                      << std::endl;
        return;
    }

    core->prepare (sampleRate);
    core->reset();

    effects->prepare (sampleRate);
}

bool VeltAudioProcessor::isLoadingWaveTables() const
{
    return loadingThread->isThreadRunning();
}

bool VeltAudioProcessor::isAudioThread() const noexcept
{
    return audioThread.load (std::memory_order_relaxed) == juce::Thread::getCurrentThreadId();
}

void VeltAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    // Remembered so that notifications from this thread never wait for the listener lock.
    audioThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);

    const auto ins = getTotalNumInputChannels();
    const auto outs = getTotalNumOutputChannels();
    const auto numSamples = buffer.getNumSamples();

    if (isLoadingWaveTables() || unsupportedRate.load (std::memory_order_relaxed))
    {
        for (int channel = 0; channel < outs; ++channel)
            buffer.clear (channel, 0, numSamples);
        return;
    }

    for (int channel = ins; channel < outs; ++channel)
        buffer.clear (channel, 0, numSamples);

    if (outs == 0)
        return;

    // A single output renders its right channel into the scratch buffer, so a long
    // mono block goes through in scratch-sized spans rather than being dropped.
    const auto spanLength = outs == 1 ? scratchCapacity : juce::jmax (numSamples, 1);
    auto midiEvent = midi.cbegin();

    for (int start = 0; start < numSamples || start == 0; start += spanLength)
    {
        const auto length = juce::jmin (spanLength, numSamples - start);
        renderSpan (buffer, midiEvent, midi.cend(), start, length, start + length >= numSamples, ins, outs);
    }

    tapAudio (buffer);
}

void VeltAudioProcessor::renderSpan (juce::AudioBuffer<float>& buffer, juce::MidiBufferIterator& midiEvent,
                                     juce::MidiBufferIterator midiEnd, int start, int length, bool lastSpan,
                                     int ins, int outs)
{
    float* outputs[2] = { buffer.getWritePointer (0, start), nullptr };

    if (outs == 1)
    {
        std::fill_n (scratchBuffer.data(), length, 0.0f);
        outputs[1] = scratchBuffer.data();
    }
    else
    {
        outputs[1] = buffer.getWritePointer (1, start);
    }

    const float* inputs[2] = { outputs[0], outputs[1] };

    if (ins == 1)
        inputs[1] = inputs[0];
    else if (ins >= 2)
        inputs[1] = buffer.getReadPointer (1, start);

    // Events past the block's end belong to its last span: left in the core's
    // ring with a late time stamp they would hold back every later event.
    const auto spanEnd = start + length;

    for (; midiEvent != midiEnd; ++midiEvent)
    {
        const auto event = *midiEvent;

        if (! lastSpan && event.samplePosition >= spanEnd)
            break;

        const auto time = juce::jlimit (0, juce::jmax (length - 1, 0), event.samplePosition - start);
        handleBlockMidi (event, static_cast<uint32_t> (time));
    }

    core->render (inputs, outputs, length);

    effects->process (outputs[0], outputs[1], length);

    if (outs == 1)
        limitMonoFold (outputs[0], outputs[1], length);
    else
        limitStereo (outputs[0], outputs[1], length);
}

void VeltAudioProcessor::handleBlockMidi (const juce::MidiMessageMetadata& event, uint32_t time)
{
    if (event.numBytes < 1)
        return;

    const auto status = event.data[0];
    const auto data1 = event.numBytes > 1 ? event.data[1] : uint8_t (0);
    const auto data2 = event.numBytes > 2 ? event.data[2] : uint8_t (0);

    if ((status & 0xf0) == 0xc0)
    {
        if (! midiProgramChangeFilter.load (std::memory_order_relaxed))
            programChangeRelay->post (data1);
        return;
    }

    core->handleMidiMessage (status, data1, data2, time);
}

void VeltAudioProcessor::tapAudio (const juce::AudioBuffer<float>& buffer)
{
    const juce::ScopedTryLock tryLock (listenerLock);

    if (! tryLock.isLocked())
        return;

    for (int i = 0; i < listeners.size(); ++i)
        if (auto* listener = listeners.getUnchecked (i))
            listener->audioBlockProcessed (buffer);
}
