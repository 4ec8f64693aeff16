
#include "LinuxInstanceLock.h"
#include "LinuxMemoryHolders.h"
#include "LinuxMemoryServices.h"
#include "LinuxOomKills.h"
#include "LinuxOsInfo.h"
#include "Platform.h"

namespace tavlin {

Platform createSystemPlatform() {
    return Platform{std::make_unique<LinuxMemoryServices>(), std::make_unique<LinuxInstanceLock>(),
                    std::make_unique<LinuxOsInfo>(), std::make_unique<LinuxMemoryHolders>(),
                    std::make_unique<LinuxOomKills>()};
}

} // namespace tavlin
