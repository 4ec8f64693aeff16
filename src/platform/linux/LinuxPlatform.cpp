#include "LinuxPlatform.h"

#include "LinuxInstanceLock.h"
#include "LinuxMemoryServices.h"
#include "LinuxOsInfo.h"
#include "Platform.h"

#include <cerrno>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace tavlin {

bool preferAsOomVictim(const std::string& procRoot) {
    const int fd = ::open((procRoot + "/self/oom_score_adj").c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    constexpr std::string_view score = "1000\n";
    ssize_t written = 0;
    do {
        written = ::write(fd, score.data(), score.size());
    } while (written < 0 && errno == EINTR);
    ::close(fd);
    return written == static_cast<ssize_t>(score.size());
}

Platform createSystemPlatform() {
    // Failure changes nothing for the program itself; it only loses that protection.
    preferAsOomVictim();
    return Platform{std::make_unique<LinuxMemoryServices>(), std::make_unique<LinuxInstanceLock>(),
                    std::make_unique<LinuxOsInfo>()};
}

} // namespace tavlin
