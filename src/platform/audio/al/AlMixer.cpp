#include "platform/audio/al/AlMixer.h"

#include <AL/al.h>
#include <AL/alc.h>

AlMixer::~AlMixer() {
    if (context == nullptr)
        return;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
    alDeleteBuffers(QueuedBuffers, buffers.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context));
    alcCloseDevice(static_cast<ALCdevice*>(device));
}

Status AlMixer::Open() {
    ALCdevice* opened = alcOpenDevice(nullptr);
    if (opened == nullptr)
        return Status::Fail("no sound device; playing silently");
    ALCcontext* made = alcCreateContext(opened, nullptr);
    if (made == nullptr || alcMakeContextCurrent(made) == ALC_FALSE) {
        if (made != nullptr)
            alcDestroyContext(made);
        alcCloseDevice(opened);
        return Status::Fail("no sound context; playing silently");
    }
    device = opened;
    context = made;
    block.resize(BufferFrames);
    alGenSources(1, &source);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alGenBuffers(QueuedBuffers, buffers.data());
    for (const unsigned buffer : buffers)
        Fill(buffer);
    alSourceQueueBuffers(source, QueuedBuffers, buffers.data());
    alSourcePlay(source);
    return Status::Ok();
}

void AlMixer::Fill(unsigned buffer) {
    mixer.Render(std::span<std::int16_t>(block));
    alBufferData(buffer, AL_FORMAT_MONO16, block.data(),
                 static_cast<ALsizei>(block.size() * sizeof(std::int16_t)), Mixer::Rate);
}

void AlMixer::Present(Engine& engine) {
    if (context == nullptr)
        return;
    mixer.Follow(engine);
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        Fill(buffer);
        alSourceQueueBuffers(source, 1, &buffer);
    }
    // A stall longer than the queue starves the device, which then stops; start it again.
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING)
        alSourcePlay(source);
}
