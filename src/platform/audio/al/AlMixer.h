#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Result.h"

class SoundSource;

// Plays the active scene's sound sources through OpenAL at the end of every frame. The
// sources keep their own time; this only follows them. Without a device it stays silent.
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
    // Voices the device is playing now.
    [[nodiscard]] int PlayingVoices() const;

private:
    struct Voice {
        const SoundSource* source = nullptr;
        unsigned alSource = 0;
        unsigned playCount = 0;
    };
    [[nodiscard]] unsigned Buffer(const std::string& clip);
    void Start(Voice& voice, const SoundSource& source);
    void HoldVoices(bool hold);

    void* device = nullptr;
    void* context = nullptr;
    std::vector<Voice> voices;
    std::map<std::string, unsigned> buffers;
    bool voicesHeld = false;  // paused with the engine; the sources' own time stands still too
};
