#include "platform/audio/MixCapture.h"

#include <cmath>
#include <span>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

void MixCapture::Present(Engine& engine) {
    mixer.Follow(engine);
    // Up to the end of the frame that just ran: what started in it is heard from its start.
    const double heard = engine.RunSeconds() - start;
    const auto due = static_cast<std::size_t>(std::llround(std::min(heard, most) * Mixer::Rate));
    if (heard > most && !truncated) {
        truncated = true;
        Log::Warning("audio", "the recorded sound stops at ", most, " s; the run goes on");
    }
    if (due <= samples.size())
        return;
    const std::size_t from = samples.size();
    samples.resize(due);
    mixer.Render(std::span<std::int16_t>(samples.data() + from, due - from));
}

Status MixCapture::Write(const std::string& path) const {
    const Status written = Files::AtomicReplace(path, WavBytes(samples, Mixer::Rate));
    if (!written)
        return Status::Fail(path + ": cannot write the sound: " + written.Error());
    return Status::Ok();
}

std::vector<std::uint8_t> WavBytes(const std::vector<std::int16_t>& samples, int rate) {
    std::vector<std::uint8_t> out;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.reserve(44 + dataBytes);
    auto text = [&out](const char* s) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(s[i]));
    };
    auto put = [&out](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xffu));
    };
    text("RIFF");
    put(36u + dataBytes, 4);
    text("WAVE");
    text("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(static_cast<std::uint32_t>(rate), 4);
    put(static_cast<std::uint32_t>(rate) * 2u, 4);
    put(2, 2);
    put(16, 2);
    text("data");
    put(dataBytes, 4);
    for (const std::int16_t s : samples)
        put(static_cast<std::uint16_t>(s), 2);
    return out;
}
