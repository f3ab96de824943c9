#pragma once
/// \file
/// kalvora::KalvoraDocument: the program's document class, a dbui::Document
/// whose files are object-database XML (a file in the database's binary
/// form opens as well). The application owns two: one over
/// the active scene's database and one over the settings database, both
/// with the extension "kvx". New, open, save, the prompts, the title and the
/// recent files are the base's; this class decides how a file is read and
/// written, and asks for file names through the program's one file chooser
/// (KQX::FileChooser: the window system's dialog, or the chooser a test or
/// an unattended run installs).

#include "dbui/Document.h"

namespace kalvora {

class KalvoraDocument : public dbui::Document {
public:
    KalvoraDocument(db::Database& database, const std::wstring& fileExtension)
        : dbui::Document(database, fileExtension)
    {
    }

    /// Reads the file into the database; on success prints one "Load file
    /// took <ms> ms" line on standard output. False, printing nothing, when
    /// the file cannot be read or parsed (the base then empties the database).
    bool loadFile(const std::wstring& path) override;
    /// Writes the database without the attributes the scene graph keeps out
    /// of files (sg::Scene::excludeAttribute); the file is replaced only
    /// once the whole content was written.
    bool saveFile(const std::wstring& path) override;

    int showFileOpenDialog(std::wstring& path) const override;
    int showFileSaveAsDialog(std::wstring& path) const override;
    int showFileSaveCopyDialog(std::wstring& path) override;

private:
    int choose(const wchar_t* title, bool save, std::wstring& path) const;
    /// Reads a database binary stream into the database, as File > Open
    /// reads XML.
    bool readDatabaseBinary(const std::wstring& path);
};

} // namespace kalvora
