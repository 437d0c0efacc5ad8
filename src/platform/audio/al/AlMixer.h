#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/core/Result.h"
#include "platform/engine/Engine.h"

// Feeds the software mixer's samples to an OpenAL device through a short queue of buffers,
// topped up at the end of every frame. Without a device it stays silent.
class AlMixer final : public IFrameOutput {
public:
    AlMixer() = default;
    AlMixer(const AlMixer&) = delete;
    AlMixer& operator=(const AlMixer&) = delete;
    ~AlMixer() override;

    // Opens the default device; a failure leaves the mixer silent, never broken.
    [[nodiscard]] Status Open();
    [[nodiscard]] bool IsOpen() const { return context != nullptr; }
    void Present(Engine& engine) override;
    // Voices sounding now and not fading out.
    [[nodiscard]] int PlayingVoices() const { return mixer.PlayingVoices(); }
    [[nodiscard]] Mixer& Mix() { return mixer; }

private:
    // About a 60 Hz frame each: enough queued to ride out a slow frame, little enough
    // that a warning is heard when it is meant.
    static constexpr int BufferFrames = 512;
    static constexpr int QueuedBuffers = 4;

    void Fill(unsigned buffer);

    Mixer mixer;
    void* device = nullptr;
    void* context = nullptr;
    unsigned source = 0;
    std::array<unsigned, QueuedBuffers> buffers{};
    std::vector<std::int16_t> block;
};
