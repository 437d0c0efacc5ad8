#include "progress/ProgressTypes.h"

#include "platform/scene/TypeRegistry.h"
#include "platform/ui/TextLabel.h"
#include "progress/GData.h"
#include "progress/SaveNoticePanel.h"

// The store's fields are static and come from the save file, never from a scene.
void RegisterProgressTypes(TypeRegistry& registry) {
    registry.Component<GData>("GData").Operation("SaveGame", &GData::SaveGame);
    registry.Component<SaveNoticePanel>("SaveNoticePanel")
        .Field("panel", &SaveNoticePanel::panel)
        .Field("message", &SaveNoticePanel::message)
        .Field("shownOver", &SaveNoticePanel::shownOver)
        .Operation("Dismiss", &SaveNoticePanel::Dismiss);
}
