#pragma once
/// \file
/// VEK::BuildStampInfo: when, where and from which revision the executable
/// was built, as read from its build-stamp block. A plain value type; each
/// member holds its "Unknown ..." default until a stamp supplies it.

#include <wx/string.h>

namespace VEK {

class BuildStampParser;

class BuildStampInfo {
public:
    const wchar_t* getBuildDate() const { return m_buildDate.wc_str(); }
    const wchar_t* getBuildTime() const { return m_buildTime.wc_str(); }
    const wchar_t* getCodeline() const { return m_codeline.wc_str(); }
    const wchar_t* getBuildHost() const { return m_buildHost.wc_str(); }
    const wchar_t* getBuildSpec() const { return m_buildSpec.wc_str(); }
    const wchar_t* getBuildID() const { return m_buildId.wc_str(); }
    const wchar_t* getSkuID() const { return m_skuId.wc_str(); }
    int getBuildStampVersion() const { return m_stampVersion; }
    int getRevisionNumber() const { return m_revision; }
    int getBuildNumber() const { return m_buildNumber; }
    bool isValid() const { return m_stampVersion > 0; }

private:
    friend class BuildStampParser;

    wxString m_buildDate = "Unknown date";
    wxString m_buildTime = "Unknown time";
    wxString m_codeline = "Unknown codeline";
    wxString m_buildHost = "Unknown build host";
    wxString m_buildSpec = "Untyped";
    wxString m_buildId;
    wxString m_skuId;
    int m_stampVersion = -1;
    int m_revision = -1;
    int m_buildNumber = -1;
};

} // namespace VEK
