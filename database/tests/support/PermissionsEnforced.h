#pragma once
/// \file
/// Lets a test that runs as root meet file permissions as a user does: while
/// it lives, the calling thread works without the capability that lets root
/// write where the permission bits forbid it (CAP_DAC_OVERRIDE), and on ask
/// without the one that lets it read there (CAP_DAC_READ_SEARCH). An
/// ordinary user has no such capability, and nothing changes for them.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace db::test {

class PermissionsEnforced {
public:
    enum Reading { ReadingAsRoot, ReadingAsAUser };

    explicit PermissionsEnforced(Reading reading = ReadingAsRoot)
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        if (reading == ReadingAsAUser)
            lowered[0].effective &= ~(1u << CAP_DAC_READ_SEARCH);
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~PermissionsEnforced()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    PermissionsEnforced(const PermissionsEnforced&) = delete;
    PermissionsEnforced& operator=(const PermissionsEnforced&) = delete;
    bool lowered() const { return m_lowered; }

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

} // namespace db::test
