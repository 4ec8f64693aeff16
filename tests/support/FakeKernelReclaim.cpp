#include "FakeKernelReclaim.h"

#include <algorithm>
#include <cerrno>

namespace tavlin {

KernelReclaim::Result
FakeKernelReclaim::reclaim(std::int64_t bytes,
                           const std::function<void(std::int64_t done)>& progress) {
    m_requests.push_back(bytes);
    Result result;
    result.requested = bytes;
    result.usageDrop = m_script.usageDrop;
    while (result.completedBytes < bytes) {
        const std::int64_t chunk = std::min(m_script.chunk, bytes - result.completedBytes);
        if (result.completedBytes + chunk > m_script.kernelFrees) {
            if (m_script.stopError == 0 || m_script.stopError == EAGAIN)
                result.partial = true;
            else
                result.error = m_script.stopError;
            break;
        }
        result.completedBytes += chunk;
        if (progress)
            progress(result.completedBytes);
    }
    return result;
}

} // namespace tavlin
