#include "timetrial/TimeTrialTypes.h"

#include "platform/scene/TypeRegistry.h"
#include "platform/ui/TextLabel.h"
#include "timetrial/CronometroMode.h"

void RegisterTimeTrialTypes(TypeRegistry& registry) {
    registry.Component<CronometroMode>("CronometroMode")
        .Field("timer", &CronometroMode::timer)
        .Field("bestTimer", &CronometroMode::bestTimer)
        .Field("canvas1", &CronometroMode::canvas1)
        .Field("canvas2", &CronometroMode::canvas2);
}
