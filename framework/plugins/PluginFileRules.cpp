/*
 * Decides whether a plug-in library, hook script or folder may be used, and hands back its
 * canonical path. Each check first resolves the path with canonical and then tests what it
 * resolved to, so callers must go on with the returned path, not the one they gave. A refusal
 * reaches the caller as nullopt and a log through the report callback. loadableLibrary looks into
 * the library's exports last, once place and ownership have passed.
 */
#include "framework/plugins/PluginFileRules.h"

#include "framework/app/VEKglobals.h"
#include "framework/log/Logger.h"
#include "framework/plugins/LibraryExports.h"
#include "platform/kqutils/StringUtils.h"

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace VEK::pluginFiles {

namespace fs = std::filesystem;

namespace {

bool ownedAndPrivate(const fs::path& path, bool wantFolder)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return false;
    if (wantFolder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))
        return false;
    if (info.st_uid != getuid() && info.st_uid != 0)
        return false;
    // Either bit refuses: modes 0644 and 0755 pass, 0664 and 0646 do not.
    return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::optional<fs::path> canonical(const std::wstring& path)
{
    std::error_code error;
    // The whole path must exist; the error_code overload turns a missing one into nullopt instead
    // of an exception.
    fs::path result = fs::canonical(fs::path(KQutils::wstringToString(path)), error);
    if (error)
        return std::nullopt;
    return result;
}

} // namespace

void reportToFrameworkLog(const std::wstring& path)
{
    gVEK.logger->log(Logger::Warn, L"PluginManager:: Refusing " + path + L": " + RuleText);
}

std::optional<std::wstring> trustedFile(const std::wstring& path, const RefusalReport& report)
{
    const auto file = canonical(path);
    if (!file || !ownedAndPrivate(*file, false) || !ownedAndPrivate(file->parent_path(), true)) {
        report(path);
        return std::nullopt;
    }
    return KQutils::stringToWstring(file->string());
}

std::optional<std::wstring> trustedFolder(const std::wstring& path, const RefusalReport& report)
{
    const auto folder = canonical(path);
    if (!folder || !ownedAndPrivate(*folder, true)) {
        report(path);
        return std::nullopt;
    }
    return KQutils::stringToWstring(folder->string());
}

std::optional<std::wstring> trustedFileInside(const std::wstring& folder, const std::wstring& name,
                                              const RefusalReport& report)
{
    const auto base = canonical(folder);
    const auto file = canonical(folder + L"/" + name);
    if (!base || !file)
        return std::nullopt; // no such file: nothing to run, nothing to report
    // The parent must match exactly, so a name like sub/a.lua is refused although it lies below
    // the folder.
    if (file->parent_path() != *base || !ownedAndPrivate(*file, false) || !ownedAndPrivate(*base, true)) {
        report(folder + L"/" + name);
        return std::nullopt;
    }
    return KQutils::stringToWstring(file->string());
}

std::optional<std::wstring> loadableLibrary(const std::wstring& path, const char* entryPoint,
                                            const LibraryRefusalReport& report)
{
    const fs::path given(KQutils::wstringToString(path));
    // A bare name such as x.so has no parent part and belongs to the current folder.
    const std::string parent = given.parent_path().empty() ? std::string(".") : given.parent_path().string();
    const auto folder = canonical(KQutils::stringToWstring(parent));
    const auto file = canonical(path);
    // Tested before the ownership rule so that a link leading out gets its own reason. With p/a.so
    // linked to p/b.so the parents agree; linked to q/b.so they differ.
    if (folder && file && file->parent_path() != *folder) {
        report(path, LibraryRefusal::LinkOut);
        return std::nullopt;
    }
    if (!folder || !file || !ownedAndPrivate(*file, false) || !ownedAndPrivate(*folder, true)) {
        report(path, LibraryRefusal::Rule);
        return std::nullopt;
    }
    const std::wstring resolved = KQutils::stringToWstring(file->string());
    switch (libraryExports::find(file->string(), entryPoint)) {
    case libraryExports::Answer::Defined:
        return resolved;
    case libraryExports::Answer::Missing:
        report(resolved, LibraryRefusal::NoEntryPoint);
        return std::nullopt;
    case libraryExports::Answer::NotLibrary:
        break;
    }
    report(resolved, LibraryRefusal::NotLibrary);
    return std::nullopt;
}

} // namespace VEK::pluginFiles
