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
    Tell();
}

// A level's pause stops the frame hooks, and the pause is where a level shows its notices.
void SaveNoticePanel::OnPausedFrame() {
    Tell();
}

void SaveNoticePanel::Dismiss() {
    isTelling = false;
    if (panel != nullptr)
        panel->SetActive(false);
}

void SaveNoticePanel::Tell() {
    if (panel == nullptr || message == nullptr)
        return;
    const bool canShow = CanShow();
    if (canShow && SaveNotices::Pending()) {
        const std::string text = SaveNotices::TakeAll();
        message->SetText(isTelling ? message->Text() + "\n\n" + text : text);
        isTelling = true;
        EventLog::Record("notice", text);
    }
    const bool shown = isTelling && canShow;
    if (panel->IsActiveSelf() != shown)
        panel->SetActive(shown);
}

bool SaveNoticePanel::CanShow() const {
    if (shownOver.empty())
        return true;
    for (const SceneObject* screen : shownOver) {
        if (screen != nullptr && screen->IsActive())
            return true;
    }
    return false;
}
