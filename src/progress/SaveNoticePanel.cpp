#include "progress/SaveNoticePanel.h"

#include <string>

#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/TextLabel.h"
#include "progress/SaveNotices.h"

void SaveNoticePanel::OnCreate() {
    if (panel == nullptr || message == nullptr)
        Log::Error("progress", Object().Path(),
                   "#SaveNoticePanel: no panel or no message label; notices wait");
}

// Notices arise at loads and saves, in whichever scene; checking each frame shows one as soon
// as it is there, and costs one test while there is none.
void SaveNoticePanel::OnFrame() {
    if (!SaveNotices::Pending() || panel == nullptr || message == nullptr)
        return;
    const std::string text = SaveNotices::TakeAll();
    message->SetText(panel->IsActiveSelf() ? message->Text() + "\n\n" + text : text);
    panel->SetActive(true);
    EventLog::Record("notice", text);
}

void SaveNoticePanel::Dismiss() {
    if (panel != nullptr)
        panel->SetActive(false);
}
