#include "sounds/EventJingle.h"

#include "platform/audio/SoundSource.h"
#include "platform/core/EventLog.h"

void EventJingle::OnEnable() {
    heard = EventLog::All().size();
}

void EventJingle::OnFrame() {
    const std::vector<RunEvent>& events = EventLog::All();
    // The log may be cleared between runs; start again from its end then.
    if (heard > events.size())
        heard = events.size();
    for (; heard < events.size(); ++heard) {
        if (events[heard].kind == eventKind && sound != nullptr)
            sound->Play();
    }
}
